// Backups as gzip files: the member's bytes, the round trip through any gzip tool,
// the file-name rules, and restores that cannot destroy the document.
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include "account/core/Backup.h"
#include "platform/core/RecordFile.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/TempProgramFolder.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// Joins the temporary folder's path and a bare file name with a slash, giving the string form that
// GzipFile, GunzipFile and the byte helpers take.
std::string Path(const QTemporaryDir& dir, const std::string& name) { return dir.path().toStdString() + "/" + name; }

// Reads four bytes from position at as an unsigned little-endian number, first byte lowest: bytes
// 0x10 0x27 0x00 0x00 give 0x2710 = 10000. Each char goes through uint8_t first, so a byte above
// 0x7f is not sign-extended into the higher bits. Four bytes from at must exist.
std::uint32_t Le32(const std::string& b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

// A document of some size, with a header and records of varied bytes.
std::string SampleDocument(int records) {
  // The header and every record get the same magic and selectors, so the result reads as one
  // consistent document.
  std::string doc = testsupport::DocumentHeaderBytes("FK3", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3}, "heslo", 77, 1, 1);
  // i * 7919 % 1000 varies the item names without random input: i = 2 gives 15838 % 1000 = 838.
  // The amount grows by 1.5 per record.
  for (int i = 0; i < records; ++i)
    doc += testsupport::DocumentRecordBytes("FK3", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3}, 1,
                                            {"1.1.2024", "Item " + std::to_string(i * 7919 % 1000), "K1", "n", i * 1.5, 0});
  return doc;
}

// Only the named files are in the folder (no temporary file left beside them).
QStringList Files(const QTemporaryDir& dir) {
  // Hidden and System are included so a dot-named temporary file left behind, or the fifo made in
  // a later test, still shows up. Sorting by name lets the lists be compared directly.
  return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

TEST(Backup, WritesOneGzipMemberThatAnyGzipToolTurnsBackIntoTheDocument) {
  QTemporaryDir dir;
  // 3000 records give a document large enough that the check that the backup is under half its
  // size means something.
  const std::string doc = SampleDocument(3000);
  ASSERT_TRUE(WriteFileBytes(Path(dir, "Jan2024.qv3"), doc));
  std::vector<std::int64_t> progress;
  // Every report must carry the source size as its total; each done value is kept to check the
  // last one.
  GzipFile(Path(dir, "Jan2024.qv3"), Path(dir, "Jan2024.zal"), BackupStoredName(Path(dir, "Jan2024.qv3")),
           [&](std::int64_t done, std::int64_t total) {
             EXPECT_EQ(total, std::int64_t(doc.size()));
             progress.push_back(done);
           });
  ASSERT_FALSE(progress.empty());
  // The last report must equal the whole size, so the copy reports its completion.
  EXPECT_EQ(progress.back(), std::int64_t(doc.size()));

  const std::string zal = ReadFileBytes(Path(dir, "Jan2024.zal"));
  // The expected start of the backup: ten fixed header bytes, then the stored name and its
  // terminating zero, 22 bytes in all. The explicit length is needed because the literal holds
  // zero bytes and would otherwise end at the first one.
  const std::string head("\x1f\x8b\x08\x08\0\0\0\0\0\0Jan2024.qv3\0", 22);
  // The backup must be longer than the header plus eight trailer bytes, so the reads at size - 8
  // and size - 4 stay inside the string.
  ASSERT_GT(zal.size(), head.size() + 8);
  EXPECT_EQ(zal.substr(0, head.size()), head);
  // The eight trailing bytes hold, little-endian, the CRC-32 of the whole uncompressed document
  // and then its length.
  EXPECT_EQ(Le32(zal, zal.size() - 8), crc32(0, reinterpret_cast<const Bytef*>(doc.data()), uInt(doc.size())));
  EXPECT_EQ(Le32(zal, zal.size() - 4), doc.size());
  // The repetitive document must at least halve, so the data is really compressed and not just
  // stored.
  EXPECT_LT(zal.size(), doc.size() / 2);

  // The path is single-quoted for the shell. An outside gzip tool must decompress the backup to
  // exactly the document's bytes.
  EXPECT_EQ(testsupport::CommandOutput("gzip -dc '" + Path(dir, "Jan2024.zal") + "'"), doc);
  // gzip -lN lists the name stored in the header, so the stored name is visible to other tools.
  EXPECT_NE(testsupport::CommandOutput("gzip -lN '" + Path(dir, "Jan2024.zal") + "'").find("Jan2024.qv3"), std::string::npos);
  // Only the source and the backup remain, so no temporary file is left beside them.
  EXPECT_EQ(Files(dir), (QStringList{"Jan2024.qv3", "Jan2024.zal"}));
  // The source stays.
  EXPECT_EQ(ReadFileBytes(Path(dir, "Jan2024.qv3")), doc);
}

TEST(Backup, RestoresItsOwnBackupsAndThoseOfOtherGzipTools) {
  QTemporaryDir dir;
  const std::string doc = SampleDocument(500);
  ASSERT_TRUE(WriteFileBytes(Path(dir, "a.qv3"), doc));
  // The progress callback may be left out.
  GzipFile(Path(dir, "a.qv3"), Path(dir, "a.zal"), "a.qv3");
  // An empty document file has a backup too.
  ASSERT_TRUE(WriteFileBytes(Path(dir, "empty.qv3"), ""));
  GzipFile(Path(dir, "empty.qv3"), Path(dir, "empty.zal"), "empty.qv3");
  // gzip(1) stores a time and may be several members long.
  testsupport::CommandOutput("cd '" + dir.path().toStdString() + "' && gzip -c a.qv3 > tool.zal && gzip -c a.qv3 >> tool.zal");

  ASSERT_TRUE(WriteFileBytes(Path(dir, "doc.qv3"), "newer content"));
  ::chmod(Path(dir, "doc.qv3").c_str(), 0640);
  GunzipFile(Path(dir, "a.zal"), Path(dir, "doc.qv3"));
  EXPECT_EQ(ReadFileBytes(Path(dir, "doc.qv3")), doc);
  struct stat st {};
  ASSERT_EQ(::stat(Path(dir, "doc.qv3").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  GunzipFile(Path(dir, "tool.zal"), Path(dir, "doc.qv3"));
  // Both members are restored one after the other, so the document holds its bytes twice.
  EXPECT_EQ(ReadFileBytes(Path(dir, "doc.qv3")), doc + doc);
  GunzipFile(Path(dir, "empty.zal"), Path(dir, "doc.qv3"));
  // The backup of an empty file restores to an empty file, not to an error.
  EXPECT_EQ(ReadFileBytes(Path(dir, "doc.qv3")), "");
}

TEST(Backup, ARestoreFromABrokenFileLeavesTheDocumentAsItWas) {
  QTemporaryDir dir;
  const std::string doc = SampleDocument(800);
  // The backup comes from a 1200-record source while doc.qv3 holds an 800-record document, so any
  // partial restore would show as changed bytes.
  ASSERT_TRUE(WriteFileBytes(Path(dir, "src.qv3"), SampleDocument(1200)));
  GzipFile(Path(dir, "src.qv3"), Path(dir, "good.zal"), "src.qv3");
  const std::string good = ReadFileBytes(Path(dir, "good.zal"));

  std::string crc = good;
  // Byte size - 6 lies inside the CRC field, which takes the trailer's first four bytes, size - 8
  // to size - 5.
  crc[crc.size() - 6] ^= 0x01;
  std::string length = good;
  // Byte size - 3 lies inside the length field, the last four bytes.
  length[length.size() - 3] ^= 0x01;
  std::string body = good;
  // Flipping the middle byte corrupts the compressed data itself rather than the header or the
  // trailer.
  body[body.size() / 2] ^= 0x55;
  // Each case gives a label for the trace, the backup's bytes and the expected message prefix; the
  // backup's path is appended to the prefix. Bytes cut inside the header count as not gzip, while
  // cuts or damage after it count as a damaged backup.
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } broken[] = {
      {"truncated", good.substr(0, good.size() - 10), "Damaged backup file: "},
      {"cut in the middle", good.substr(0, good.size() / 2), "Damaged backup file: "},
      {"CRC mismatch", crc, "Damaged backup file: "},
      {"length mismatch", length, "Damaged backup file: "},
      {"damaged data", body, "Damaged backup file: "},
      {"foreign bytes after the member", good + "trailing", "Damaged backup file: "},
      {"plain text", "Not a backup at all\n", "Not a gzip file: "},
      {"empty", "", "Not a gzip file: "},
      {"header only", good.substr(0, 15), "Not a gzip file: "},
  };
  for (const auto& b : broken) {
    SCOPED_TRACE(b.what);
    // The document is rewritten in every round, so each case starts from the same bytes.
    ASSERT_TRUE(WriteFileBytes(Path(dir, "doc.qv3"), doc));
    ASSERT_TRUE(WriteFileBytes(Path(dir, "bad.zal"), b.bytes));
    try {
      GunzipFile(Path(dir, "bad.zal"), Path(dir, "doc.qv3"));
      // Reached only when GunzipFile returned without throwing.
      ADD_FAILURE() << "restored";
    } catch (const EGzipError& e) {
      EXPECT_EQ(std::string(e.what()), b.message + Path(dir, "bad.zal"));
    }
    // Whatever the failure, the document keeps its former bytes, and no temporary file stays in
    // the folder.
    EXPECT_EQ(ReadFileBytes(Path(dir, "doc.qv3")), doc);
    EXPECT_EQ(Files(dir), (QStringList{"bad.zal", "doc.qv3", "good.zal", "src.qv3"}));
  }
}

TEST(Backup, FailuresNameTheirFileAndReplaceNothing) {
  QTemporaryDir dir;
  const std::string doc = SampleDocument(100);
  ASSERT_TRUE(WriteFileBytes(Path(dir, "doc.qv3"), doc));
  ASSERT_TRUE(WriteFileBytes(Path(dir, "old.zal"), "an older backup"));
  // A named pipe: opening it for reading must fail at once with the open message rather than
  // block.
  ASSERT_EQ(::mkfifo(Path(dir, "pipe.zal").c_str(), 0600), 0);
  QDir(dir.path()).mkdir("folder.zal");

  // Runs f and expects an EGzipError whose text equals text exactly; a normal return counts as a
  // failure.
  const auto fails = [](const std::function<void()>& f, const std::string& text) {
    try {
      f();
      ADD_FAILURE() << "no error";
    } catch (const EGzipError& e) {
      EXPECT_EQ(std::string(e.what()), text);
    }
  };
  // Nothing to read: a missing file, a pipe (never waited on), a folder.
  fails([&] { GzipFile(Path(dir, "gone.qv3"), Path(dir, "old.zal"), "gone.qv3"); }, "Can't open: " + Path(dir, "gone.qv3"));
  fails([&] { GunzipFile(Path(dir, "pipe.zal"), Path(dir, "doc.qv3")); }, "Can't open: " + Path(dir, "pipe.zal"));
  fails([&] { GunzipFile(Path(dir, "folder.zal"), Path(dir, "doc.qv3")); }, "Can't open: " + Path(dir, "folder.zal"));
  // Nowhere to write.
  fails([&] { GzipFile(Path(dir, "doc.qv3"), Path(dir, "no/such/x.zal"), "doc.qv3"); },
        "Can't open: " + Path(dir, "no/such/x.zal"));
  // A valid backup is needed so that the restore side can fail only at its target.
  GzipFile(Path(dir, "doc.qv3"), Path(dir, "good.zal"), "doc.qv3");
  fails([&] { GunzipFile(Path(dir, "good.zal"), Path(dir, "no/such/doc.qv3")); },
        "Can't create: " + Path(dir, "no/such/doc.qv3"));
  // A write or the final rename fails: the older backup and the document stay.
  platform::FailNthRecordFileWriteForTests(1);
  // The first write of the new backup is made to fail; old.zal must keep its former bytes.
  fails([&] { GzipFile(Path(dir, "doc.qv3"), Path(dir, "old.zal"), "doc.qv3"); }, "Can't write: " + Path(dir, "old.zal"));
  platform::FailNthRecordFileWriteForTests(0);
  // Here every write succeeds but the final commit fails; the message then names the target with
  // the close wording.
  platform::FailNextRecordFileCommitForTests(true);
  fails([&] { GzipFile(Path(dir, "doc.qv3"), Path(dir, "old.zal"), "doc.qv3"); },
        "Can't close file " + Path(dir, "old.zal"));
  // Neither failed backup touched the older backup's bytes.
  EXPECT_EQ(ReadFileBytes(Path(dir, "old.zal")), "an older backup");
  ASSERT_TRUE(WriteFileBytes(Path(dir, "other.qv3"), "other"));
  platform::FailNextRecordFileCommitForTests(true);
  // A restore whose commit fails must leave the existing document as it was.
  fails([&] { GunzipFile(Path(dir, "good.zal"), Path(dir, "other.qv3")); },
        "Can't close file " + Path(dir, "other.qv3"));
  platform::FailNextRecordFileCommitForTests(false);
  EXPECT_EQ(ReadFileBytes(Path(dir, "other.qv3")), "other");
  // good.zal stays; nothing was created under no/such and no temporary file is left. folder.zal is
  // absent only because directories are not listed.
  EXPECT_EQ(Files(dir), (QStringList{"doc.qv3", "good.zal", "old.zal", "other.qv3", "pipe.zal"}));
}

TEST(Backup, FileNameRules) {
  const struct {
    std::string chosen, backup, restore;
  } names[] = {
      {"/f/copy.bak", "/f/copy.zal", "/f/copy.zal"},
      {"/f/copy", "/f/copy", "/f/copy.zal"},
      {"/f/copy.zal", "/f/copy.zal", "/f/copy.zal"},
      {"/f.d/copy", "/f.d/copy", "/f.d/copy.zal"},
      {"/f/x.c", "/f/x.zal", "/f/x.zal"},  // stays in its folder whatever the extension's length
      {"/f/a.tar.gz", "/f/a.tar.zal", "/f/a.tar.zal"},
  };
  // The cases show the rules. A final extension becomes .zal, and only the last one does: a.tar.gz
  // gives a.tar.zal. A name without an extension is kept for the backup but gets .zal for the
  // restore. A dot in the folder name, as in /f.d, is not an extension.
  for (const auto& n : names) {
    EXPECT_EQ(BackupDestinationName(n.chosen), n.backup) << n.chosen;
    EXPECT_EQ(RestoreSourceName(n.chosen), n.restore) << n.chosen;
  }
  // The proposed name drops the folder and swaps the extension; the stored name is the bare file
  // name with its own extension.
  EXPECT_EQ(ProposedBackupName("/home/JANA/Jan2024.qv3"), "Jan2024.zal");
  EXPECT_EQ(BackupStoredName("/home/JANA/Jan2024.qv3"), "Jan2024.qv3");
  // The stored name is in the code page of the documents' texts.
  EXPECT_EQ(BackupStoredName("/home/JANA/J\xc3\xa1n.qv3"), "J\xe1n.qv3");
}
