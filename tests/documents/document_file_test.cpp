// The document engine on files built byte by byte: opening, counting, positioning,
// saving, creating, the balance, and what a failed save leaves on disk.
#include <gtest/gtest.h>

#include <QDir>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "documents/DocumentFile.h"
#include "documents/Folders.h"
#include "documents/widgets/OldVersionImport.h"
#include "documents/SummaryFile.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/TempProgramFolder.h"

using testsupport::PlainEntry;
using testsupport::Selectors;

namespace {

const Selectors kSelectors = {7, 0, 2, 9, 4, 4, 8, 1, 6, 5};

// Entry number i gets item name "Item i", a category cycling through C0, C1 and C2, and a note
// with the same number, so a read-back name shows which entry and which save it came from.
PlainEntry Numbered(int i, double income = 0, double expense = 0) {
  return {"0" + std::to_string(i % 10) + ".01.2026", "Item " + std::to_string(i), "C" + std::to_string(i % 3),
          "Note " + std::to_string(i), income, expense};
}

// Builds a whole file with a header and records 0 to records-1, each with zero amounts; magic,
// kind, password and password flag are passed through to the header unchanged.
std::string DocumentBytes(const std::string& magic, std::uint8_t kind, int records, const std::string& password = "",
                          std::uint8_t flag = 0) {
  // The 0 is passed straight to the header builder, the same argument every call in this file
  // gives.
  std::string bytes = testsupport::DocumentHeaderBytes(magic, kSelectors, password, 0, flag, kind);
  for (int i = 0; i < records; ++i) bytes += testsupport::DocumentRecordBytes(magic, kSelectors, kind, Numbered(i));
  return bytes;
}

// Opens a document and reads all its entries, as the account window loads one.
std::vector<std::string> LoadItemNames(const std::string& path, TDocumentHeader& header) {
  std::vector<std::string> names;
  platform::RecordFile file;
  // A failed open returns a one-element sentinel list rather than an empty one, so a comparison
  // against a document with no entries still fails.
  if (!OpenDocumentFile(file, path, header)) return {"<not opened>"};
  while (!file.Eof()) {
    TEntryRecord e;
    ReadDocumentRecord(file, e);
    names.push_back(e.ItemName.str());
  }
  // A load that only reads must also close successfully; a pending, unfinished save on the handle
  // would make this fail.
  EXPECT_TRUE(CloseDocumentFile(file));
  return names;
}

// Saves entries as the account window does: header, the records, close.
bool SaveDocument(const std::string& path, TDocumentHeader& header, int records) {
  platform::RecordFile file;
  file.Assign(path);
  WriteNewDocumentHeader(file, header);
  for (int i = 0; i < records; ++i) WriteDocumentRecord(file, testsupport::ToEntryRecord(Numbered(100 + i)));
  // The tests below show the document on disk is replaced only here, and the returned flag reports
  // whether that replacement happened.
  return CloseDocumentFile(file);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> out;
  // Hidden files are listed too, so a leftover temporary file from a save would show up next to
  // doc.qv3.
  for (const QString& n : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
    out.push_back(n.toStdString());
  return out;
}

class DocumentFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Both fault hooks are process-wide; disarming them after each test keeps a failed or aborted
    // test from making later writes or commits fail.
    platform::FailNthRecordFileWriteForTests(0);
    platform::FailNextRecordFileCommitForTests(false);
  }
  testsupport::TempProgramFolder folder_{false};
  // folder_ is declared first, so it already exists when this initializer calls folder_.file().
  std::string path_ = folder_.file("doc.qv3");
};

}  // namespace

TEST_F(DocumentFileTest, EmptyDocumentOpensReadsNothingAndCountsOne) {
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, DocumentBytes("FK3", 1, 0)));
  platform::RecordFile file;
  TDocumentHeader header;
  ASSERT_TRUE(OpenDocumentFile(file, path_, header));
  // With no records the count is still 1 and the index 0, the same values the layout-less cases in
  // the next test report.
  EXPECT_EQ(DocumentRecordCount(file), 1);
  EXPECT_EQ(DocumentRecordIndex(file), 0);
  EXPECT_TRUE(file.Eof());
  EXPECT_TRUE(CloseDocumentFile(file));
}

// A header a caller copied in with a kind that has no layout, or with no known magic:
// the record operations neither read nor write, and the count stays 1.
TEST_F(DocumentFileTest, RecordOperationsDoNothingWithoutARecordLayout) {
  const std::string bytes = DocumentBytes("FK3", 1, 2);
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, bytes));
  struct Case {
    const char* magic;
    std::uint8_t kind;
  };
  // Cases are kind 3 and kind 200, neither of which has a layout, and a lowercase magic, which is
  // not recognised because magics are compared exactly.
  for (const Case& c : {Case{"FK3", 3}, Case{"QV3", 200}, Case{"fk3", 1}}) {
    SCOPED_TRACE(std::string(c.magic) + " kind " + std::to_string(c.kind));
    platform::RecordFile file;
    TDocumentHeader header;
    ASSERT_TRUE(OpenDocumentFile(file, path_, header));
    // The global header is changed after a good open, so only the record operations see the
    // unusable layout.
    CurrentDocumentHeader.SetMagic(c.magic);
    CurrentDocumentHeader.RecordSizeKind = c.kind;
    EXPECT_EQ(DocumentRecordCount(file), 1);
    EXPECT_EQ(DocumentRecordIndex(file), 0);
    TEntryRecord entry = testsupport::ToEntryRecord(Numbered(42));
    ReadDocumentRecord(file, entry);
    // The read leaves the entry as it was, which is why it still holds the name set two lines up.
    EXPECT_EQ(entry.ItemName.str(), "Item 42");
    // 32 is the header size, so the file never moves past the header.
    EXPECT_EQ(file.Position(), 32);
    WriteDocumentRecord(file, entry);
    SeekDocumentRecord(file, 1);
    EXPECT_EQ(file.Position(), 32);
    EXPECT_TRUE(CloseDocumentFile(file));
  }
  // The file on disk is byte-for-byte unchanged, proving WriteDocumentRecord wrote nothing in any
  // case.
  EXPECT_EQ(testsupport::ReadFileBytes(path_), bytes);
}

TEST_F(DocumentFileTest, MissingAndReadOnlyFilesAreNotOpened) {
  platform::RecordFile file;
  TDocumentHeader header;
  EXPECT_FALSE(OpenDocumentFile(file, folder_.file("missing.qv3"), header));
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, DocumentBytes("FK3", 1, 2)));
  // A read-only document is refused, so opening needs write access as well as read access.
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  EXPECT_FALSE(OpenDocumentFile(file, path_, header));
  EXPECT_EQ(DocumentBalance(path_), 0);
}

TEST_F(DocumentFileTest, StrayBytesCountAsOneMoreRecordAndRaiseWhenRead) {
  // 50 stray bytes after three full records are counted as a fourth record, but reading that
  // record raises ReadBeyondEnd instead of returning a partly filled entry.
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, DocumentBytes("FK3", 1, 3) + std::string(50, '\x7F')));
  platform::RecordFile file;
  TDocumentHeader header;
  ASSERT_TRUE(OpenDocumentFile(file, path_, header));
  EXPECT_EQ(DocumentRecordCount(file), 4);
  TEntryRecord e;
  for (int i = 0; i < 3; ++i) {
    ReadDocumentRecord(file, e);
    EXPECT_EQ(e.ItemName.str(), "Item " + std::to_string(i));
  }
  try {
    ReadDocumentRecord(file, e);
    FAIL() << "a partial record was read";
  } catch (const platform::EInOutError& error) {
    EXPECT_EQ(error.ErrorCode, platform::ioerror::ReadBeyondEnd);
  }
}

TEST_F(DocumentFileTest, SeekMovesForwardRewindsThroughTheHeaderAndIgnoresIndexesBeyondTheCount) {
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, DocumentBytes("FK3", 0, 8)));
  platform::RecordFile file;
  TDocumentHeader header;
  ASSERT_TRUE(OpenDocumentFile(file, path_, header));
  TEntryRecord e;
  SeekDocumentRecord(file, 5);
  EXPECT_EQ(DocumentRecordIndex(file), 5);
  // A caller's other document changed the current header in between: going back
  // reloads it from this file.
  CurrentDocumentHeader.KeySelectors[0] = 0;
  SeekDocumentRecord(file, 0);
  EXPECT_EQ(DocumentRecordIndex(file), 0);
  EXPECT_EQ(CurrentDocumentHeader.KeySelectors[0], kSelectors[0]);
  ReadDocumentRecord(file, e);
  EXPECT_EQ(e.ItemName.str(), "Item 0");
  // With 8 records, indexes 8 and 50 are not below the count and are ignored, so the index stays
  // at 1, just after the record read from index 0.
  SeekDocumentRecord(file, 8);
  SeekDocumentRecord(file, 50);
  EXPECT_EQ(DocumentRecordIndex(file), 1);
  SeekDocumentRecord(file, 7);
  ReadDocumentRecord(file, e);
  EXPECT_EQ(e.ItemName.str(), "Item 7");
}

TEST_F(DocumentFileTest, SavingAnOldFormatDocumentWritesTheCurrentFormatAndKeepsThePassword) {
  // An old-format QV3 file with a password and password flag 1.
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, DocumentBytes("QV3", 1, 3, "Heslo", 1)));
  TDocumentHeader header;
  ASSERT_EQ(LoadItemNames(path_, header), (std::vector<std::string>{"Item 0", "Item 1", "Item 2"}));
  // Two records replace the three old ones, so the expected bytes below come only from the save.
  ASSERT_TRUE(SaveDocument(path_, header, 2));
  EXPECT_TRUE(header.HasMagic("FK3"));
  EXPECT_EQ(header.Password.str(), "Heslo");
  // Every string is re-encoded with the current scrambler.
  std::string expected = testsupport::DocumentHeaderBytes("FK3", kSelectors, "Heslo", 0, 1, 1);
  for (int i = 0; i < 2; ++i) expected += testsupport::DocumentRecordBytes("FK3", kSelectors, 1, Numbered(100 + i));
  EXPECT_EQ(testsupport::ReadFileBytes(path_), expected);
  TDocumentHeader reread;
  EXPECT_EQ(LoadItemNames(path_, reread), (std::vector<std::string>{"Item 100", "Item 101"}));
  EXPECT_EQ(reread.Password.str(), "Heslo");
}

TEST_F(DocumentFileTest, ProtectedDocumentSavedTwiceStillOpensWithItsPassword) {
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, DocumentBytes("FK3", 2, 1, "abc", 1)));
  for (int round = 0; round < 2; ++round) {
    TDocumentHeader header;
    // The load and save are repeated so a password written by this code is itself read back and
    // written again, not only the one built by the test helper.
    LoadItemNames(path_, header);
    ASSERT_EQ(header.Password.str(), "abc");
    ASSERT_TRUE(SaveDocument(path_, header, 1));
  }
  TDocumentHeader header;
  LoadItemNames(path_, header);
  EXPECT_EQ(header.Password.str(), "abc");
  EXPECT_EQ(header.PasswordFlag, 1);
}

TEST_F(DocumentFileTest, BlankStoredPasswordReadsAsEmpty) {
  std::string bytes = DocumentBytes("FK3", 1, 0);
  // The 3 raw bytes shown are written into the 10-byte password field at offset 13; the header
  // must come back with a zero-length password.
  testsupport::PutShortString(bytes, 13, 10, std::string("\x20\x01\x00", 3));
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, bytes));
  TDocumentHeader header;
  LoadItemNames(path_, header);
  EXPECT_EQ(header.Password.Length, 0);
}

TEST_F(DocumentFileTest, CreateDocumentFileSetsOwnerKindAndRandomSelectors) {
  for (bool ownerOnly : {false, true}) {
    platform::RecordFile file;
    // Both passes write to the same path, so the second pass replaces the first file.
    CreateDocumentFile(file, path_, "Jana", TRecordSizeKind::BigBase, ownerOnly);
    WriteDocumentRecord(file, testsupport::ToEntryRecord(Numbered(1, 5, 1)));
    ASSERT_TRUE(CloseDocumentFile(file));
    const std::string bytes = testsupport::ReadFileBytes(path_);
    // 32 header bytes plus one 216-byte record of kind BigBase.
    ASSERT_EQ(bytes.size(), 32u + 216u);
    EXPECT_EQ(bytes.substr(0, 3), "FK3");
    for (int i = 3; i < 13; ++i) EXPECT_LE(std::uint8_t(bytes[i]), 9);
    EXPECT_EQ(bytes[13], '\0');  // no password
    std::int32_t owner;
    std::memcpy(&owner, bytes.data() + 24, 4);
    // The owner key is stored at bytes 24 to 27 only when the document is limited to its owner;
    // otherwise those bytes are 0.
    EXPECT_EQ(owner, ownerOnly ? StringKey("Jana") : 0);
    EXPECT_EQ(bytes[28], 0);
    // Byte 29 holds the record size kind, 2 for BigBase.
    EXPECT_EQ(bytes[29], 2);
    // The balance is income minus expense, here 5 - 1.
    EXPECT_EQ(DocumentBalance(path_), 4);
  }
}

TEST_F(DocumentFileTest, BalanceOfEntriesAndOfMissingOrForeignFiles) {
  std::string bytes = testsupport::DocumentHeaderBytes("FK3", kSelectors, "", 0, 0, 1);
  bytes += testsupport::DocumentRecordBytes("FK3", kSelectors, 1, Numbered(0, 100, 0));
  bytes += testsupport::DocumentRecordBytes("FK3", kSelectors, 1, Numbered(1, 0, 30.5));
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, bytes));
  // 100 - 30.5 = 69.5.
  EXPECT_EQ(DocumentBalance(path_), 69.5);
  EXPECT_EQ(DocumentBalance(folder_.file("missing.qv3")), 0);
  ASSERT_TRUE(testsupport::WriteFileBytes(folder_.file("text.qv3"), std::string(64, 'z')));
  // 64 bytes with no known magic count as balance 0, just like a missing file.
  EXPECT_EQ(DocumentBalance(folder_.file("text.qv3")), 0);
}

// A save that fails part way, by a write error after the header or a failed commit,
// leaves the previous document byte for byte, with no temporary file beside it.
TEST_F(DocumentFileTest, FailedSaveLeavesThePreviousDocumentIntact) {
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, DocumentBytes("FK3", 1, 4, "pw", 1)));
  // A non-default mode, so the check at the end proves the save preserved it instead of applying a
  // default.
  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  const std::string before = testsupport::ReadFileBytes(path_);
  struct Case {
    const char* what;
    int failingWrite;  // 1 is the header, 2 the first record
    bool failCommit;
  };
  // With write 1 as the header, write 3 is the second record; the commit case fails no write, so
  // no exception is raised and only the close fails.
  const Case cases[] = {{"header", 1, false}, {"second record", 3, false}, {"commit", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDocumentHeader header;
    // The header is reloaded on every pass, so each save starts from the document as it is on
    // disk.
    LoadItemNames(path_, header);
    platform::RecordFile file;
    file.Assign(path_);
    platform::FailNthRecordFileWriteForTests(c.failingWrite);
    platform::FailNextRecordFileCommitForTests(c.failCommit);
    bool raised = false;
    try {
      WriteNewDocumentHeader(file, header);
      for (int i = 0; i < 3; ++i) WriteDocumentRecord(file, testsupport::ToEntryRecord(Numbered(i)));
    } catch (const platform::EInOutError&) {
      raised = true;
    }
    EXPECT_EQ(raised, c.failingWrite != 0);
    // Close reports failure in all three cases, including those where the write exception was
    // already caught.
    EXPECT_FALSE(CloseDocumentFile(file));
    EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
    EXPECT_EQ(FolderEntries(folder_.path()), std::vector<std::string>{"doc.qv3"});
  }
  // A successful save keeps the document's permissions.
  TDocumentHeader header;
  LoadItemNames(path_, header);
  ASSERT_TRUE(SaveDocument(path_, header, 1));
  // This runs after the failing cases, whose hooks were consumed or set to 0 or false in the last
  // pass.
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderEntries(folder_.path()), std::vector<std::string>{"doc.qv3"});
}

// Until the close, a save does not touch the document: a reader still sees the old one.
TEST_F(DocumentFileTest, SaveReplacesTheDocumentOnlyAtClose) {
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, DocumentBytes("FK3", 1, 2)));
  const std::string before = testsupport::ReadFileBytes(path_);
  TDocumentHeader header;
  LoadItemNames(path_, header);
  platform::RecordFile file;
  file.Assign(path_);
  WriteNewDocumentHeader(file, header);
  WriteDocumentRecord(file, testsupport::ToEntryRecord(Numbered(9)));
  // A full header and a record have been written, yet the file on disk still holds the old bytes.
  EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
  ASSERT_TRUE(CloseDocumentFile(file));
  TDocumentHeader reread;
  EXPECT_EQ(LoadItemNames(path_, reread), std::vector<std::string>{"Item 9"});
}

// A save abandoned by an exception half-way (a grid cell that is no amount, say) is
// discarded when its handle is opened or rewound again: the document keeps all its
// entries instead of being replaced by the rows written so far.
TEST_F(DocumentFileTest, AnAbandonedSaveIsDiscardedWhenItsHandleIsReused) {
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, DocumentBytes("FK3", 1, 4)));
  const std::string before = testsupport::ReadFileBytes(path_);
  struct Case {
    const char* name;
    void (*reuse)(platform::RecordFile&, const std::string&);
  };
  // The handle can be reused in two ways: opening it again, or reading the header, which rewinds
  // it.
  const Case cases[] = {
      {"OpenDocumentFile",
       [](platform::RecordFile& f, const std::string& p) {
         TDocumentHeader h;
         // ASSERT inside a lambda is allowed because the lambda returns void.
         ASSERT_TRUE(OpenDocumentFile(f, p, h));
       }},
      {"ReadDocumentHeader", [](platform::RecordFile& f, const std::string&) { ReadDocumentHeader(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDocumentHeader header;
    LoadItemNames(path_, header);
    platform::RecordFile file;
    file.Assign(path_);
    WriteNewDocumentHeader(file, header);
    WriteDocumentRecord(file, testsupport::ToEntryRecord(Numbered(100)));
    c.reuse(file, path_);
    // The pending save is discarded at reuse, not when the file is later closed.
    EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
    std::vector<std::string> names;
    while (!file.Eof()) {
      TEntryRecord e;
      ReadDocumentRecord(file, e);
      names.push_back(e.ItemName.str());
    }
    // The reused handle reads all four original entries, not the one record of the abandoned save.
    EXPECT_EQ(names, (std::vector<std::string>{"Item 0", "Item 1", "Item 2", "Item 3"}));
    EXPECT_TRUE(CloseDocumentFile(file));
    EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
    EXPECT_EQ(FolderEntries(folder_.path()), std::vector<std::string>{"doc.qv3"});
  }
}

// A kind without record layout (a damaged settings byte can hand one over) would
// give a file that never opens again: it is refused before anything is written.
TEST_F(DocumentFileTest, AKindWithoutRecordLayoutIsRefusedBeforeAnythingIsWritten) {
  platform::RecordFile file;
  // Kind 7 has no layout and is rejected before the file is opened or created, so the folder stays
  // empty.
  EXPECT_THROW(CreateDocumentFile(file, path_, "Jana", static_cast<TRecordSizeKind>(7), false),
               std::invalid_argument);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(FolderEntries(folder_.path()).empty());

  ASSERT_TRUE(testsupport::WriteFileBytes(path_, DocumentBytes("FK3", 1, 2)));
  const std::string before = testsupport::ReadFileBytes(path_);
  // Kind 3 is refused too, and the existing document at the same path is left alone.
  EXPECT_THROW(CreateDocumentFile(file, path_, "Jana", static_cast<TRecordSizeKind>(3), true), std::invalid_argument);
  TDocumentHeader header;
  LoadItemNames(path_, header);
  // The same check applies when a loaded header is written back with a changed kind.
  header.RecordSizeKind = 7;
  file.Assign(path_);
  EXPECT_THROW(WriteNewDocumentHeader(file, header), std::invalid_argument);
  // Close fails because nothing was written, and the document keeps its old bytes.
  EXPECT_FALSE(CloseDocumentFile(file));
  EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
}

// A FIFO where a document, a summary or an import source is expected is refused as
// a missing file is, and nothing waits for a writer.
TEST_F(DocumentFileTest, AFifoIsNoDocumentAndIsNeverWaitedOn) {
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  // SIGALRM's default action ends the process, so a blocking open fails the run instead of hanging
  // it.
  alarm(20);  // a regression would hang in open(); the alarm ends the test instead
  platform::RecordFile file;
  TDocumentHeader header;
  EXPECT_FALSE(OpenDocumentFile(file, path_, header));
  EXPECT_EQ(DocumentBalance(path_), 0);
  EXPECT_FALSE(FileAvailable(path_));
  TSummaryHeader summary;
  EXPECT_FALSE(OpenSummaryFile(file, path_, summary));
  // This opens the shared import target, so the exception below comes from the FIFO source; the
  // target must still close successfully afterwards.
  CreateDocumentFile(ImportTargetFile, folder_.file("import.qv3"), "jana", TRecordSizeKind::NormalBase, false);
  EXPECT_THROW(ImportOldVersionFile(path_), platform::EInOutError);
  EXPECT_TRUE(CloseDocumentFile(ImportTargetFile));
  // Cancels the pending alarm so it cannot fire during a later test.
  alarm(0);
}
