// Record files: which operations raise, which answer by result, and how a rewrite
// replaces a file.
#include <gtest/gtest.h>

#include <QDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/core/RecordFile.h"
#include "tests/support/TempProgramFolder.h"

namespace {

int CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::EInOutError& e) {
    EXPECT_FALSE(std::string(e.what()).empty());
    return e.ErrorCode;
  }
  return 0;
}

// Record i of a file of numbered records: its number, then filler that differs per record.
std::string RecordOf(int i, std::size_t size) {
  std::string r = std::to_string(i) + ":";
  while (r.size() < size) r.push_back(char('A' + (i + r.size()) % 26));
  return r;
}

class RecordFileTest : public ::testing::Test {
 protected:
  // Every entry of the folder, hidden ones included.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> out;
    for (const QString& n : QDir(QString::fromStdString(folder_.path()))
                                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      out.push_back(n.toStdString());
    return out;
  }

  void TearDown() override {
    platform::FailNthRecordFileWriteForTests(0);
    platform::FailNextRecordFileCommitForTests(false);
    platform::FailNextRecordFileFolderSyncForTests(false);
    platform::UseNamedTemporaryFilesForTests(false);
  }
  testsupport::TempProgramFolder folder_{false};
  std::string path_ = folder_.file("f.bin");
};

}  // namespace

TEST_F(RecordFileTest, OpeningMissingReadOnlyAndFolderFiles) {
  platform::RecordFile f;
  f.Assign(path_);
  EXPECT_EQ(CodeOf([&] { f.Reset(); }), platform::ioerror::FileNotFound);
  EXPECT_FALSE(f.TryReset());
  EXPECT_EQ(f.LastError(), platform::ioerror::FileNotFound);
  f.Assign(folder_.file("no/such/f.bin"));
  EXPECT_FALSE(f.TryReset());

  ASSERT_TRUE(testsupport::WriteFileBytes(path_, "abc"));
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  f.Assign(path_);
  EXPECT_EQ(CodeOf([&] { f.Reset(platform::OpenMode::ReadWrite); }), platform::ioerror::AccessDenied);
  EXPECT_EQ(CodeOf([&] { f.Rewrite(); }), platform::ioerror::AccessDenied);
  EXPECT_FALSE(f.Close());  // the save that could not start is not reported as done
  EXPECT_TRUE(f.TryReset(platform::OpenMode::ReadOnly));
  EXPECT_EQ(f.Size(), 3);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(testsupport::ReadFileBytes(path_), "abc");

  f.Assign(folder_.path());
  EXPECT_FALSE(f.TryReset(platform::OpenMode::ReadOnly));
  platform::RecordFile closed;
  EXPECT_EQ(CodeOf([&] { closed.Position(); }), platform::ioerror::FileNotOpen);
  EXPECT_FALSE(closed.Close());
  EXPECT_EQ(closed.LastError(), platform::ioerror::FileNotOpen);
}

TEST_F(RecordFileTest, ReadWriteSeekTruncate) {
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, "0123456789"));
  platform::RecordFile f;
  f.Assign(path_);
  f.Reset();
  char buf[8] = {};
  f.Read(buf, 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(f.Position(), 4);
  f.Seek(8);
  EXPECT_EQ(f.ReadUpTo(buf, 8), 2u);
  EXPECT_TRUE(f.Eof());
  f.Seek(7);
  EXPECT_EQ(CodeOf([&] { f.Read(buf, 4); }), platform::ioerror::ReadBeyondEnd);
  EXPECT_EQ(f.Position(), 10);
  f.Seek(2);
  f.Write("xy", 2);
  f.Truncate();
  EXPECT_EQ(f.Size(), 4);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(testsupport::ReadFileBytes(path_), "01xy");
}

// A rewrite works on a new file beside the old one; only Close puts it in place.
TEST_F(RecordFileTest, RewriteReplacesTheFileAtCloseOnlyAndKeepsItsPermissions) {
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, "old content"));
  ASSERT_EQ(chmod(path_.c_str(), 0600), 0);
  platform::RecordFile f;
  f.Assign(path_);
  f.Rewrite();
  EXPECT_TRUE(f.IsRewriting());
  f.Write("new", 3);
  EXPECT_EQ(f.Size(), 3);
  EXPECT_EQ(testsupport::ReadFileBytes(path_), "old content");
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(testsupport::ReadFileBytes(path_), "new");
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A save abandoned half-way (an exception between the writes, the handle reused for
// something else) must not put its first records in place of the file.
TEST_F(RecordFileTest, OnlyAnExplicitCloseCommitsARewrite) {
  struct Case {
    const char* name;
    std::function<void(platform::RecordFile&)> implicitClose;
    bool reopened;  // the handle then holds the old file, open
  };
  const Case cases[] = {
      {"Assign", [](platform::RecordFile& f) { f.Assign(f.Name()); }, false},
      {"Reset", [](platform::RecordFile& f) { f.Reset(); }, true},
      {"TryReset", [](platform::RecordFile& f) { EXPECT_TRUE(f.TryReset(platform::OpenMode::ReadOnly)); }, true},
      {"Rewrite", [](platform::RecordFile& f) { f.Rewrite(); }, false},
      {"destructor", [](platform::RecordFile&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testsupport::WriteFileBytes(path_, "old content"));
    {
      platform::RecordFile f;
      f.Assign(path_);
      f.Rewrite();
      f.Write("first rows", 10);
      c.implicitClose(f);
      EXPECT_EQ(testsupport::ReadFileBytes(path_), "old content");
      if (c.reopened) {
        char buf[11];
        f.Read(buf, 11);
        EXPECT_EQ(std::string(buf, 11), "old content");
      }
    }
    EXPECT_EQ(testsupport::ReadFileBytes(path_), "old content");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"f.bin"});
  }
}

// While a rewrite is under way nothing but the old file has a name in the folder, so
// a program killed at that moment leaves no temporary file behind.
TEST_F(RecordFileTest, ARewriteUnderWayNamesNoFileInTheFolder) {
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, "old"));
  platform::RecordFile f;
  f.Assign(path_);
  f.Rewrite();
  const std::string big(200000, 'n');
  f.Write(big.data(), big.size());
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"f.bin"});
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"f.bin"});
  EXPECT_EQ(testsupport::ReadFileBytes(path_), big);
}

// Records read through the buffer across its 64 KiB boundaries: every record whole
// and in place, and a record cut off at the end still raises at that record.
TEST_F(RecordFileTest, BufferedReadsKeepEveryRecordAndRaiseAtAPartialLastOne) {
  constexpr int kRecords = 1500;
  constexpr std::size_t kSize = 116;
  std::string bytes;
  for (int i = 0; i < kRecords; ++i) bytes += RecordOf(i, kSize);
  bytes += std::string(50, 'z');
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, bytes));
  platform::RecordFile f;
  f.Assign(path_);
  f.Reset();
  EXPECT_EQ(f.Size(), std::int64_t(bytes.size()));
  char record[kSize];
  int read = 0;
  EXPECT_EQ(CodeOf([&] {
              while (!f.Eof()) {
                f.Read(record, kSize);
                ASSERT_EQ(std::string(record, kSize), RecordOf(read, kSize)) << read;
                ++read;
              }
            }),
            platform::ioerror::ReadBeyondEnd);
  EXPECT_EQ(read, kRecords);
  EXPECT_EQ(f.Position(), std::int64_t(bytes.size()));
  // Back to a record in an earlier buffer, and one read larger than the buffer.
  f.Seek(700 * kSize);
  f.Read(record, kSize);
  EXPECT_EQ(std::string(record, kSize), RecordOf(700, kSize));
  std::string large(100000, '\0');
  f.Seek(3);
  f.Read(large.data(), large.size());
  EXPECT_EQ(large, bytes.substr(3, large.size()));
  EXPECT_TRUE(f.Close());
}

// Reads, writes, seeks and truncations in any order give the bytes and answers of
// the same operations on a plain string: in place on an existing file and in a
// rewrite, with pieces smaller and larger than the buffer.
TEST_F(RecordFileTest, BufferedOperationsMatchAPlainModel) {
  for (const bool rewrite : {false, true}) {
    SCOPED_TRACE(rewrite ? "rewrite" : "in place");
    std::string model = rewrite ? std::string() : std::string(150000, 'o');
    ASSERT_TRUE(testsupport::WriteFileBytes(path_, std::string(150000, 'o')));
    platform::RecordFile f;
    f.Assign(path_);
    if (rewrite)
      f.Rewrite();
    else
      f.Reset();
    std::mt19937 random(rewrite ? 7 : 11);
    std::size_t pos = 0;
    const std::size_t sizes[] = {1, 60, 116, 4000, 65535, 65536, 70000, 200000, 1 << 20, 3000000};
    for (int step = 0; step < 3000; ++step) {
      const std::size_t n = sizes[random() % std::size(sizes)] / (1 + random() % 3);
      switch (random() % 5) {
        case 0:
        case 1: {
          std::string piece(n, char('a' + step % 26));
          f.Write(piece.data(), piece.size());
          // Writing nothing past the end leaves the file as long as it was.
          if (n > 0 && model.size() < pos + n) model.resize(pos + n, '\0');
          if (n > 0) model.replace(pos, n, piece);
          pos += n;
          break;
        }
        case 2: {
          std::string got(n, '\0');
          const std::size_t r = f.ReadUpTo(got.data(), n);
          const std::string expected = pos < model.size() ? model.substr(pos, n) : std::string();
          ASSERT_EQ(got.substr(0, r), expected) << step;
          pos += r;
          break;
        }
        case 3:
          pos = random() % (model.size() + 100);
          f.Seek(std::int64_t(pos));
          break;
        case 4:
          if (random() % 8 == 0) {
            f.Truncate();
            model.resize(pos, '\0');
          }
          break;
      }
      ASSERT_EQ(f.Position(), std::int64_t(pos)) << step;
      ASSERT_EQ(f.Size(), std::int64_t(model.size())) << step;
    }
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(testsupport::ReadFileBytes(path_), model);
  }
}

// A FIFO, a socket or a device where a file is expected is refused at once, in every
// open mode, as a file that is not there; nothing waits for a writer.
TEST_F(RecordFileTest, SpecialFilesAreRefusedWithoutWaiting) {
  const std::string fifo = folder_.file("fifo"), socketPath = folder_.file("socket");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  alarm(20);  // a regression would hang in open(); the alarm ends the test instead
  for (const std::string& special : {fifo, socketPath, std::string("/dev/null"), std::string("/dev/zero")}) {
    for (const auto mode : {platform::OpenMode::ReadOnly, platform::OpenMode::WriteOnly, platform::OpenMode::ReadWrite}) {
      SCOPED_TRACE(special + " mode " + std::to_string(int(mode)));
      platform::RecordFile f;
      f.Assign(special);
      EXPECT_FALSE(f.TryReset(mode));
      EXPECT_FALSE(f.IsOpen());
      EXPECT_NE(CodeOf([&] { f.Reset(mode); }), 0);
    }
  }
  platform::RecordFile f;
  f.Assign(fifo);
  EXPECT_EQ(CodeOf([&] { f.Rewrite(); }), platform::ioerror::AccessDenied);
  alarm(0);
  close(s);
}

TEST_F(RecordFileTest, AbandonedOrFailedRewritesLeaveTheOldFile) {
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, "keep me"));
  {
    platform::RecordFile f;
    f.Assign(path_);
    f.Rewrite();
    f.Write("lost", 4);
  }  // destroyed without Close
  {
    platform::RecordFile f;
    f.Assign(path_);
    f.Rewrite();
    f.Write("lost", 4);
    f.Discard();
  }
  {
    platform::RecordFile f;
    f.Assign(path_);
    f.Rewrite();
    platform::FailNthRecordFileWriteForTests(2);
    f.Write("a", 1);
    EXPECT_EQ(CodeOf([&] { f.Write("b", 1); }), platform::ioerror::DiskWrite);
    f.Write("c", 1);  // later writes do not make the content whole again
    EXPECT_FALSE(f.Close());
  }
  EXPECT_EQ(testsupport::ReadFileBytes(path_), "keep me");
  // A new file gets the usual permissions of a created file.
  platform::RecordFile f;
  f.Assign(folder_.file("new.bin"));
  f.Rewrite();
  EXPECT_TRUE(f.Close());
  struct stat st {};
  ASSERT_EQ(stat(folder_.file("new.bin").c_str(), &st), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
  EXPECT_EQ(testsupport::ReadFileBytes(folder_.file("new.bin")), "");
}

// The rename is made durable by flushing the folder; when that fails, the new
// content already has its name, but the save is not reported as done.
TEST_F(RecordFileTest, AFailedFolderFlushAfterTheRenameFailsTheClose) {
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, "old"));
  platform::RecordFile f;
  f.Assign(path_);
  f.Rewrite();
  f.Write("new", 3);
  platform::FailNextRecordFileFolderSyncForTests(true);
  EXPECT_FALSE(f.Close());
  EXPECT_EQ(f.LastError(), 1000 + EIO);
  EXPECT_EQ(testsupport::ReadFileBytes(path_), "new");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"f.bin"});
  f.Rewrite();
  f.Write("again", 5);
  EXPECT_TRUE(f.Close());
}

TEST_F(RecordFileTest, RewriteThroughASymbolicLinkReplacesTheLinkedFile) {
  const std::string real = folder_.file("real.bin");
  ASSERT_TRUE(testsupport::WriteFileBytes(real, "old"));
  ASSERT_EQ(symlink(real.c_str(), path_.c_str()), 0);
  platform::RecordFile f;
  f.Assign(path_);
  f.Rewrite();
  f.Write("new", 3);
  ASSERT_TRUE(f.Close());
  struct stat st {};
  ASSERT_EQ(lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(testsupport::ReadFileBytes(real), "new");
}

// A name of the longest length the file system takes (255 bytes, Slovak letters
// two bytes each) is rewritten both with an unnamed temporary file and with a named
// one: the temporary name does not grow with the target's.
TEST_F(RecordFileTest, ATargetWithTheLongestNameIsRewritten) {
  std::string name = "Účtovníctvo ľudí ďaleko ťažké šťastie žltý kôň úľ ŕ äňô ";
  while (name.size() < 251) name += "é";
  name.resize(251);
  name += ".qv3";
  ASSERT_EQ(name.size(), 255u);
  const std::string path = folder_.file(name);
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "old"));
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named);
    platform::UseNamedTemporaryFilesForTests(named);
    const std::string content = named ? "named" : "unnamed";
    platform::RecordFile f;
    f.Assign(path);
    ASSERT_EQ(CodeOf([&] { f.Rewrite(); }), 0);
    f.Write(content.data(), content.size());
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(testsupport::ReadFileBytes(path), content);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{name});
  }
}

// A small rewrite (the users file, one shortcut) touches memory for what it writes,
// not for a buffer of the largest piece: the pages the process faults in over many
// such rewrites stay few. A rewrite that cleared a fresh 1 MiB buffer faulted in 256
// pages every time.
TEST_F(RecordFileTest, ASmallRewriteTouchesLittleFreshMemory) {
  constexpr int kRewrites = 20;
  const std::string content(300, 's');
  auto minorFaults = [] {
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
  };
  {
    platform::RecordFile warm;  // the first use sets up what every use shares
    warm.Assign(path_);
    warm.Rewrite();
    warm.Write(content.data(), content.size());
    ASSERT_TRUE(warm.Close());
  }
  const long before = minorFaults();
  for (int i = 0; i < kRewrites; ++i) {
    platform::RecordFile f;
    f.Assign(path_);
    f.Rewrite();
    f.Write(content.data(), content.size());
    ASSERT_TRUE(f.Close());
  }
  const long faults = minorFaults() - before;
  EXPECT_LT(faults, kRewrites * 32) << "pages faulted in by " << kRewrites << " rewrites of 300 bytes";
  EXPECT_EQ(testsupport::ReadFileBytes(path_), content);
}

// A rewrite larger than the first piece of its buffer keeps every byte in order,
// across the buffer's growth and the pieces written out.
TEST_F(RecordFileTest, ARewriteKeepsItsBytesAcrossTheGrowthOfItsBuffer) {
  std::string content;
  for (int i = 0; content.size() < 3u * 1024 * 1024; ++i) content += RecordOf(i, 116);
  platform::RecordFile f;
  f.Assign(path_);
  f.Rewrite();
  for (std::size_t at = 0; at < content.size(); at += 116) f.Write(content.data() + at, std::min<std::size_t>(116, content.size() - at));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(testsupport::ReadFileBytes(path_), content);
}
