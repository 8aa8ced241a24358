// Record files: which operations raise, which answer by result, and how a rewrite
// replaces a file.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RecordFile.h"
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

class RecordFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::FailNthRecordFileWriteForTests(0);
    platform::FailNextRecordFileCommitForTests(false);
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

  // Reset of a file being rewritten commits it first and reopens it.
  f.Rewrite();
  f.Write("again", 5);
  f.Reset();
  char buf[5];
  f.Read(buf, 5);
  EXPECT_EQ(std::string(buf, 5), "again");
  EXPECT_TRUE(f.Close());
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
