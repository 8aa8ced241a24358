// Back up and Restore from backup as the account window runs them: the file
// dialogs, the three answers before a restore, and a broken backup.
#include <QFileDialog>
#include <QFileInfo>
#include <functional>
#include <memory>

#include "account/core/Backup.h"
#include "account/BackupCommands.h"
#include "platform/core/RecordFile.h"
#include "tests/account/document_dialogs_fixture.h"
#include "tests/support/DocumentBytes.h"

using testsupport::ModalResponder;
using testsupport::ReadFileBytes;

namespace {

// SetUp writes a one-record document, gzips it into older.zal under the stored name Jan2024.qv3,
// and then rewrites the document with a second record, so the file on disk is newer and the backup
// holds older.
class BackupCommandsTest : public DocumentDialogsTest {
 protected:
  void SetUp() override {
    DocumentDialogsTest::SetUp();
    path = UserFile("Jan2024.qv3");
    older = testsupport::DocumentHeaderBytes("FK3", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, "", 0, 0, 1) +
            testsupport::DocumentRecordBytes("FK3", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, 1, {"1.1.2024", "Old", "K", "", 1, 0});
    newer = older + testsupport::DocumentRecordBytes("FK3", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, 1,
                                                     {"2.1.2024", "New", "K", "", 2, 0});
    ASSERT_TRUE(testsupport::WriteFileBytes(path, older));
    GzipFile(path, UserFile("older.zal"), "Jan2024.qv3");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, newer));
    save.reset(MakeBackupSaveDialog(nullptr));
    open.reset(MakeRestoreOpenDialog(nullptr));
  }
  // Bundles the record file, path, header and both dialogs for the commands; the callback counts
  // how often a command reloads the document.
  TBackupWindow Window() { return {file, path, header, save.get(), open.get(), [this] { ++loads; }}; }

  std::string path, older, newer;
  platform::RecordFile file;
  TDocumentHeader header;
  std::unique_ptr<QFileDialog> save, open;
  int loads = 0;
};

}  // namespace

// The chosen name copy.bak is written as copy.zal, and unpacking it must give back the current
// document.
TEST_F(BackupCommandsTest, BackUpWritesTheChosenNameWithItsExtensionMadeZal) {
  ModalResponder responder;
  responder.expect("SaveDialog2")
      .run([](QDialog& d) { EXPECT_EQ(d.windowTitle(), "Create backup"); })
      .chooseFile(Q(UserFile("copy.bak")));
  auto w = Window();
  BackUpDocument(w);
  const std::string copy = UserFile("copy.zal");
  const std::string restored = UserFile("check.qv3");
  GunzipFile(copy, restored);
  EXPECT_EQ(ReadFileBytes(restored), newer);
  // In gzip the fixed header takes 10 bytes, and the zero-terminated original name follows it, so
  // bytes 10 to 21 hold "Jan2024.qv3\0".
  EXPECT_EQ(ReadFileBytes(copy).substr(10, 12), std::string("Jan2024.qv3\0", 12));
  EXPECT_EQ(header.RecordSizeKind, 1);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(Form1->StatusText(0), "Ready");
}

// Cancel leaves the document and loads nothing; No restores older at once; Yes first saves the
// current document to before.zal and then restores. Each restore reloads the document once.
TEST_F(BackupCommandsTest, RestoreAsksFirstAndCancelNoAndYesDoWhatTheySay) {
  const struct {
    int button;  // of the question: 1 Yes, 2 No, 3 Cancel
    bool restored;
  } answers[] = {{3, false}, {2, true}, {1, true}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.button);
    // Each pass starts from newer again, since an earlier pass may have restored older.
    ASSERT_TRUE(testsupport::WriteFileBytes(path, newer));
    loads = 0;
    ModalResponder responder;
    responder.expect("OpenDialog1").chooseFile(Q(UserFile("older.zal")));
    responder.expect("msgForm").click(QString("Button%1").arg(a.button));
    if (a.button == 1) responder.expect("SaveDialog2").chooseFile(Q(UserFile("before.zal")));
    auto w = Window();
    RestoreDocumentFromBackup(w);
    EXPECT_EQ(ReadFileBytes(path), a.restored ? older : newer);
    EXPECT_EQ(loads, a.restored ? 1 : 0);
    if (a.button == 1) {
      GunzipFile(UserFile("before.zal"), UserFile("check.qv3"));
      EXPECT_EQ(ReadFileBytes(UserFile("check.qv3")), newer);
    }
  }
}

// AnyFile mode lets the dialog return the name "text", which does not exist; the command reads
// text.zal, reports it as not gzip in the third dialog, and leaves the document unchanged.
TEST_F(BackupCommandsTest, ABrokenBackupIsReportedAndTheDocumentStays) {
  ASSERT_TRUE(testsupport::WriteFileBytes(UserFile("text.zal"), "just some text\n"));
  ModalResponder responder;
  // A name without extension reads the .zal of that name.
  responder.expect("OpenDialog1").run([&](QDialog& d) {
    auto* f = qobject_cast<QFileDialog*>(&d);
    f->setFileMode(QFileDialog::AnyFile);
  }).chooseFile(Q(UserFile("text")));
  responder.expect("msgForm").click("Button2");
  responder.expect("msgForm").click("Button4");
  auto w = Window();
  RestoreDocumentFromBackup(w);
  EXPECT_EQ(ReadFileBytes(path), newer);
  EXPECT_EQ(responder.shown()[2].label("Label1").trimmed(), Q("Not a gzip file: " + UserFile("text.zal")));
  // One reload is expected here even though the document's bytes stay newer.
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(Form1->StatusText(0), "Ready");
}

// Yes before a restore asks for a copy of the document as it is; when that copy
// cannot be written, whatever the reason, nothing is replaced.
TEST_F(BackupCommandsTest, ARestoreStopsWhenTheBackupAskedForFirstFails) {
  // The fault is injected while the save dialog is up, so it hits the copy asked for by Yes; the
  // four dialogs are the open dialog, the question, the save dialog and the error.
  const struct {
    const char* what;
    std::string destination;
    std::function<void()> fault;
    std::string message;
  } cases[] = {
      {"missing folder", UserFile("gone/before.zal"), [] {}, "Can't open: " + UserFile("gone/before.zal")},
      {"write fails", UserFile("before.zal"), [] { platform::FailNthRecordFileWriteForTests(1); },
       "Can't write: " + UserFile("before.zal")},
      {"commit fails", UserFile("before.zal"), [] { platform::FailNextRecordFileCommitForTests(true); },
       "Can't close file " + UserFile("before.zal")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loads = 0;
    ModalResponder responder;
    responder.expect("OpenDialog1").chooseFile(Q(UserFile("older.zal")));
    responder.expect("msgForm").click("Button1");
    responder.expect("SaveDialog2").run([&](QDialog&) { c.fault(); }).chooseFile(Q(c.destination));
    responder.expect("msgForm").click("Button4");
    auto w = Window();
    RestoreDocumentFromBackup(w);
    // The injected write and commit failures are reset after each case so that they cannot reach
    // later cases or tests.
    platform::FailNthRecordFileWriteForTests(0);
    platform::FailNextRecordFileCommitForTests(false);
    ASSERT_EQ(responder.shown().size(), 4u);
    EXPECT_EQ(responder.shown()[3].label("Label1").trimmed(), Q(c.message));
    EXPECT_EQ(ReadFileBytes(path), newer);
    EXPECT_EQ(loads, 0);
    // In no case may a partial before.zal be left behind.
    EXPECT_FALSE(QFileInfo::exists(Q(UserFile("before.zal"))));
  }
}

// Only a document is restored: a gzip file of anything else, or of a document cut
// inside a record, leaves the document byte for byte. Documents of each record
// size, an empty one among them, are restored.
TEST_F(BackupCommandsTest, OnlyABackupHoldingADocumentReplacesTheDocument) {
  // Fixed selectors and an entry with accented text serve to build documents with each record-size
  // kind.
  const testsupport::Selectors keys{3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
  const testsupport::PlainEntry entry{"16.12.26", "Nákup ŽĽČŤ ďáäéíĺľňóôŕšťúýž", "K", "Poznámka", 12.5, 0};
  // Builds a header of the given kind followed by records copies of the same entry.
  auto document = [&](std::uint8_t kind, int records) {
    std::string bytes = testsupport::DocumentHeaderBytes("FK3", keys, "", 0, 0, kind);
    for (int i = 0; i < records; ++i) bytes += testsupport::DocumentRecordBytes("FK3", keys, kind, entry);
    return bytes;
  };
  // Kind 3 has no record layout, so this header is rejected whatever bytes follow it.
  const std::string wrongKind = testsupport::DocumentHeaderBytes("FK3", keys, "", 0, 0, 3) + std::string(116, '\0');
  const struct {
    const char* what;
    std::string content;
    bool restored;
  } cases[] = {
      {"text", "a text file of thirty-six bytes ...\n", false},
      {"empty", "", false},
      {"short header", document(1, 0).substr(0, 31), false},
      {"unknown magic", "XY3" + document(1, 1).substr(3), false},
      {"no record layout", wrongKind, false},
      {"cut record", document(2, 2).substr(0, 32 + 216 + 100), false},
      {"empty document", document(0, 0), true},
      {"SmartBase", document(0, 3), true},
      {"NormalBase", document(1, 2), true},
      {"BigBase", document(2, 2), true},
      {"older magic", "QV3" + document(1, 1).substr(3), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(testsupport::WriteFileBytes(UserFile("content.bin"), c.content));
    GzipFile(UserFile("content.bin"), UserFile("candidate.zal"), "content.bin");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, newer));
    ModalResponder responder;
    responder.expect("OpenDialog1").chooseFile(Q(UserFile("candidate.zal")));
    // No skips the copy before the restore; a rejected backup adds a message box, answered with
    // Button4.
    responder.expect("msgForm").click("Button2");
    if (!c.restored) responder.expect("msgForm").click("Button4");
    auto w = Window();
    RestoreDocumentFromBackup(w);
    EXPECT_EQ(ReadFileBytes(path), c.restored ? c.content : newer);
    // The damaged-backup text is checked only when exactly three dialogs were shown.
    if (!c.restored && responder.shown().size() == 3) {
      EXPECT_EQ(responder.shown()[2].label("Label1").trimmed(), Q("Damaged backup file: " + UserFile("candidate.zal")));
    }
  }
}
