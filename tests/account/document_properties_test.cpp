// The document-properties command on a document on disk: the header written in
// place, password and owner changes, and record-size conversion.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <sys/stat.h>

#include "account/DocumentProperties.h"
#include "documents/DocumentFile.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/core/RecordFile.h"
#include "platform/core/ShortDate.h"
#include "tests/account/document_dialogs_fixture.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/Keyboard.h"

using testsupport::ModalResponder;
using testsupport::PlainEntry;
using testsupport::ReadFileBytes;

namespace {

// Fixed selectors for every document made here, so the expected header and record bytes can be
// rebuilt in each test.
const testsupport::Selectors kSel = {7, 0, 3, 9, 1, 4, 4, 8, 2, 6};
// Two entries with texts of different lengths, one empty note, and income on one and expense on
// the other, so conversions meet both full and empty fields.
const std::vector<PlainEntry> kEntries = {
    {"1.1.2024", "A rather long item name of thirty-six", "K1", "and a note longer than twenty", 10.5, 0},
    {"2.1.2024", "Short", "K2", "", 0, 3.25},
};

// Casts the shown dialog to the properties form so its labels, buttons and radio group can be
// reached by member.
TSuborVL& Dialog(QDialog& d) { return *qobject_cast<TSuborVL*>(&d); }

class DocumentPropertiesTest : public DocumentDialogsTest {
 protected:
  std::string Make(const std::string& name, const std::string& magic, const std::string& password, std::int32_t owner,
                   std::uint8_t kind) {
    // The password flag is 1 only for a non-empty password. The file goes into the user's folder
    // and its path is returned.
    std::string bytes = testsupport::DocumentHeaderBytes(magic, kSel, password, owner, password.empty() ? 0 : 1, kind);
    for (const auto& e : kEntries) bytes += testsupport::DocumentRecordBytes(magic, kSel, kind, e);
    const std::string path = UserFile(name);
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
    return path;
  }
  // What the window holds after opening the document.
  TDocumentHeader Opened(const std::string& path) {
    // Opens and closes the file, returning the header it read, as the main window would hand it to
    // the properties command.
    TDocumentHeader header;
    platform::RecordFile file;
    EXPECT_TRUE(OpenDocumentFile(file, path, header));
    CloseDocumentFile(file);
    return header;
  }
  void Run(const std::string& path, TDocumentHeader& header) {
    platform::RecordFile file;
    // The entry count is passed as the record count, and the main window's progress bar is used.
    // The command must always leave the file closed.
    RunDocumentProperties(file, path, header, int(kEntries.size()), nullptr, Form1->ProgressBar1);
    EXPECT_FALSE(file.IsOpen());
  }
};

}  // namespace

TEST_F(DocumentPropertiesTest, ClosingWithoutAChangeRewritesTheSameBytes) {
  // Both closing buttons are tried on a fresh file. Neither may change a byte when nothing was
  // changed.
  for (const char* button : {"Button4", "Button1"}) {
    const std::string path = Make("Jan2024.qv3", "FK3", "tajne", StringKey("JANA"), 1);
    const std::string before = ReadFileBytes(path);
    TDocumentHeader header = Opened(path);
    ModalResponder responder;
    responder.expect("SuborVL")
        .run([&](QDialog& d) {
          auto& f = Dialog(d);
          EXPECT_EQ(d.windowTitle(), "Document properties");
          // The labels show the folder with a trailing slash, the name, the record count and the
          // owner's name. The radio group shows kind 1, and the check box is ticked because an
          // owner is set.
          EXPECT_EQ(f.Label1->text(), "Folder: " + Q(UserFolder()) + "/");
          EXPECT_EQ(f.Label2->text(), "Jan2024.qv3");
          EXPECT_EQ(f.Label4->text(), "2");
          EXPECT_EQ(f.Label3->text(), "JANA");
          EXPECT_FALSE(f.Label6->text().isEmpty());
          EXPECT_EQ(f.RadioGroup1->ItemIndex(), 1);
          EXPECT_TRUE(f.CheckBox1->isChecked());
          // With a password present, removing it (Button2) is enabled and setting one (Button3) is
          // not.
          EXPECT_TRUE(f.Button2->isEnabled());
          EXPECT_FALSE(f.Button3->isEnabled());
        })
        .click(button);
    Run(path, header);
    EXPECT_EQ(ReadFileBytes(path), before);
  }
}

TEST_F(DocumentPropertiesTest, ASetPasswordIsScrambledWithThisDocumentsSelectors) {
  for (const char* magic : {"FK3", "QV3"}) {
    SCOPED_TRACE(magic);
    const std::string path = Make("doc.qv3", magic, "", 0, 1);
    // Everything after the 32-byte header is the records, which no header change may touch.
    const std::string records = ReadFileBytes(path).substr(32);
    TDocumentHeader header = Opened(path);
    // Another document was read last: its selectors must play no part.
    CurrentDocumentHeader = TDocumentHeader{};
    CurrentDocumentHeader.SetMagic("FK3");
    for (auto& s : CurrentDocumentHeader.KeySelectors) s = 5;
    ModalResponder responder;
    // Set a password, tick the owner check box, then close; the next answer fills the password
    // dialog that Button3 opens.
    responder.expect("SuborVL").click("Button3").tick("CheckBox1").click("Button1");
    responder.expect("FilePass").fill("hesl", "Nove heslo").fill("Edit2", "Nove heslo").click("ok");
    Run(path, header);
    const std::string bytes = ReadFileBytes(path);
    // The header must be scrambled with this document's kSel, carry the new password and flag, and
    // have the current user as owner.
    EXPECT_EQ(bytes.substr(0, 32), testsupport::DocumentHeaderBytes(magic, kSel, "Nove heslo", StringKey("JANA"), 1, 1));
    EXPECT_EQ(bytes.substr(32), records);
    EXPECT_EQ(header.Password.str(), "Nove heslo");
    EXPECT_EQ(header.PasswordFlag, 1);
  }
}

TEST_F(DocumentPropertiesTest, RemovingThePasswordAsksForItAndUntickingUnlocks) {
  const std::string path = Make("locked.qv3", "FK3", "tajne", StringKey("JANA"), 1);
  const std::string records = ReadFileBytes(path).substr(32);
  TDocumentHeader header = Opened(path);
  {
    // A wrong entry, then giving up: the password stays.
    ModalResponder responder;
    // After the failed removal, the remove button is still enabled, since the password stays.
    responder.expect("SuborVL").click("Button2").run([](QDialog& d) {
      EXPECT_TRUE(Dialog(d).Button2->isEnabled());
    }).click("Button4");
    // The password prompt gets a wrong entry and OK, then Button2 gives up. The prompt, second in
    // the list, names the file in Label2.
    responder.expect("fheslo").fill("Edit1", "zle").click("Button1").click("Button2");
    Run(path, header);
    EXPECT_EQ(responder.shown()[1].label("Label2"), "locked.qv3");
    EXPECT_EQ(ReadFileBytes(path).substr(0, 32),
              testsupport::DocumentHeaderBytes("FK3", kSel, "tajne", StringKey("JANA"), 1, 1));
  }
  ModalResponder responder;
  responder.expect("SuborVL").click("Button2").tick("CheckBox1", false).click("Button4");
  // TAJNE unlocks a document whose password is tajne, so the check here ignores case.
  responder.expect("fheslo").fill("Edit1", "TAJNE").click("Button1");
  Run(path, header);
  // Without the password and the owner tick, the header carries no password, owner 0 and flag 0,
  // while the records stay as they were.
  EXPECT_EQ(ReadFileBytes(path), testsupport::DocumentHeaderBytes("FK3", kSel, "", 0, 0, 1) + records);
  EXPECT_EQ(header.PasswordFlag, 0);
  EXPECT_EQ(header.OwnerKey, 0);
}

TEST_F(DocumentPropertiesTest, ANewRecordSizeConvertsEveryRecordAndTheSameSizeNothing) {
  const std::string path = Make("conv.qv3", "FK3", "", 0, 1);
  TDocumentHeader header = Opened(path);
  {
    ModalResponder responder;
    // Button(0) chooses record kind 0 for this kind-1 document.
    responder.expect("SuborVL").run([](QDialog& d) { Dialog(d).RadioGroup1->Button(0)->click(); }).click("Button4");
    Run(path, header);
  }
  std::string expected = testsupport::DocumentHeaderBytes("FK3", kSel, "", 0, 0, 0);
  for (const auto& e : kEntries) expected += testsupport::DocumentRecordBytes("FK3", kSel, 0, e);
  EXPECT_EQ(ReadFileBytes(path), expected);
  // A 32-byte header plus two records of 76 bytes each at kind 0.
  EXPECT_EQ(ReadFileBytes(path).size(), 32u + 2 * 76);
  EXPECT_EQ(header.RecordSizeKind, 0);
  // The progress bar shown during the conversion is hidden again afterwards.
  EXPECT_FALSE(Form1->ProgressBar1->isVisible());

  // The size it has now: nothing converted, even when a BigBase document was read last.
  CurrentDocumentHeader.RecordSizeKind = 2;
  ModalResponder responder;
  responder.expect("SuborVL").run([](QDialog& d) { Dialog(d).RadioGroup1->Button(0)->click(); }).click("Button4");
  Run(path, header);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST_F(DocumentPropertiesTest, AFailedHeaderWriteRaisesWithTheDialogsValuesKept) {
  const std::string path = Make("gone.qv3", "FK3", "", 0, 1);
  TDocumentHeader header = Opened(path);
  ModalResponder responder;
  // The check box is ticked, and the file is made read-only while the dialog is open, so the
  // header write that follows must fail.
  responder.expect("SuborVL")
      .tick("CheckBox1")
      .run([&](QDialog&) { ASSERT_EQ(::chmod(path.c_str(), 0444), 0); })
      .click("Button4");
  platform::RecordFile file;
  // The failure surfaces as EInOutError, and the file is closed even so.
  EXPECT_THROW(RunDocumentProperties(file, path, header, 2, nullptr, nullptr), platform::EInOutError);
  EXPECT_FALSE(file.IsOpen());
  // The header in memory keeps the dialog's values although the disk write failed.
  EXPECT_EQ(header.OwnerKey, StringKey("JANA"));
  // The four bytes at offset 24 stay zero, as Make wrote them with owner 0.
  EXPECT_EQ(ReadFileBytes(path).substr(24, 4), std::string(4, '\0'));
}

// The focus widget by its name, a radio button by its text.
std::string Focused() {
  // Returns the name of the focused widget, or its text property when it has no name, as the radio
  // buttons here do; it returns nothing when no widget has focus.
  QWidget* w = QApplication::focusWidget();
  if (!w) return "nothing";
  return (w->objectName().isEmpty() ? w->property("text").toString() : w->objectName()).toStdString();
}

TEST_F(DocumentPropertiesTest, FromTheKeyboardTabGoesInOrderAndTheArrowsChooseTheRecordSize) {
  using testsupport::PressKey;
  const std::string path = Make("keys.qv3", "FK3", "", 0, 1);
  TDocumentHeader header = Opened(path);
  ModalResponder responder;
  responder.expect("SuborVL").run([](QDialog& d) {
    // Keys are sent only after the dialog has keyboard focus; otherwise they would be lost.
    ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
    std::string order = Focused();
    // Six Tabs from the first stop wrap round to it again, checking the whole order and its cycle.
    for (int i = 0; i < 6; ++i) {
      PressKey(d, Qt::Key_Tab);
      order += " " + Focused();
    }
    EXPECT_EQ(order, "NormalBase CheckBox1 Button3 Button4 Button1 Button5 NormalBase")
        << "the chosen size first, the buttons last; the disabled remove button is passed over";
    // Down moves the choice from NormalBase, index 1, to BigBase, index 2, and the focus follows
    // it.
    PressKey(d, Qt::Key_Down);
    EXPECT_EQ(Dialog(d).RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(Focused(), "BigBase");
    PressKey(d, Qt::Key_Return);  // Cancel, the default button: the change still applies
  });
  Run(path, header);
  std::string expected = testsupport::DocumentHeaderBytes("FK3", kSel, "", 0, 0, 2);
  for (PlainEntry e : kEntries) {
    QDate day;
    // Kind 2 stores a two-digit year, so each expected date is parsed and written again with that
    // kind's date capacity before the record bytes are built.
    ASSERT_TRUE(platform::ShortTextToDate(e.Date, day));
    e.Date = platform::DateToShortText(day, DateCapacityOf(2));  // a two-digit year
    expected += testsupport::DocumentRecordBytes("FK3", kSel, 2, e);
  }
  EXPECT_EQ(ReadFileBytes(path), expected);
  EXPECT_EQ(header.RecordSizeKind, 2);
}

TEST_F(DocumentPropertiesTest, APasswordSetFromTheKeyboardIsKeptByEnter) {
  // Space on "set password", the password twice, Enter; then Enter, from where the
  // focus went and from the remove button: the dialog closes with the password set.
  using testsupport::PressKey;
  using testsupport::TypeKeys;
  for (const bool onRemove : {false, true}) {
    SCOPED_TRACE(onRemove ? "Enter on the remove button" : "Enter where the focus went");
    const std::string path = Make("pass.qv3", "FK3", "", 0, 1);
    const std::string records = ReadFileBytes(path).substr(32);
    TDocumentHeader header = Opened(path);
    ModalResponder responder;
    responder.expect("FilePass").run([](QDialog& d) {
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      // The password, Tab to the second field, the password again, and Enter accepts.
      TypeKeys(d, "Heslo");
      PressKey(d, Qt::Key_Tab);
      TypeKeys(d, "Heslo");
      PressKey(d, Qt::Key_Return);
    });
    responder.expect("SuborVL").run([&](QDialog& d) {
      TSuborVL& dialog = Dialog(d);
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      // Focus is put on the set-password button directly, so Space activates it.
      dialog.Button3->setFocus();
      PressKey(d, Qt::Key_Space);
      ASSERT_TRUE(dialog.Button2->isEnabled()) << "the password is set";
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      // After the password dialog, focus lands on Button4.
      EXPECT_EQ(Focused(), "Button4");
      if (onRemove) dialog.Button2->setFocus();
      PressKey(d, Qt::Key_Return);
      // If Enter did not close the dialog, it is closed here, so the test can go on to its checks.
      if (d.isVisible()) dialog.Button4->click();
    });
    Run(path, header);
    // Only two windows appear: setting a password on an unprotected document asks for no old
    // password.
    EXPECT_EQ(responder.shown().size(), 2u) << "no password prompt";
    EXPECT_EQ(ReadFileBytes(path), testsupport::DocumentHeaderBytes("FK3", kSel, "Heslo", 0, 1, 1) + records);
  }
}
