// The new-document dialog: the header bytes it writes, the name checks, the
// existing-document question and what a failed write leaves.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QApplication>

#include "account/NewDocumentDialog.h"
#include "documents/DocumentFormat.h"
#include "platform/widgets/FileControls.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/core/RecordFile.h"
#include "tests/account/document_dialogs_fixture.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/Keyboard.h"
#include "userstate/core/SharedState.h"

using testsupport::ModalResponder;
using testsupport::ReadFileBytes;

namespace {

// Casts the dialog the responder hands over to the new-document dialog so its labels, lists, radio
// group and buttons can be read and pressed inside a scripted step.
TNovySubor& Dialog(QDialog& d) { return *qobject_cast<TNovySubor*>(&d); }

// Reads the ten header bytes at offsets 3 to 12, just after the three-byte "FK3" signature, so the
// expected header can be rebuilt with whatever selector bytes the dialog itself chose.
testsupport::Selectors SelectorsOf(const std::string& header) {
  testsupport::Selectors s{};
  for (std::size_t i = 0; i < 10; ++i) s[i] = std::uint8_t(header[3 + i]);
  return s;
}

// One pass through the dialog: the name typed, the radio item, the owner box, an optional
// password, and the record-size byte expected in the header.
struct NewDocumentCase {
  const char* name;
  int kind;          // radio item chosen, -1 to leave the start choice
  bool owner;
  const char* password;  // set through the password dialog, or null
  bool removePassword;
  std::uint8_t storedKind;
};

// With kind -1 the dialog keeps its starting item 1, so "Jan2024" stores 1. "big" sets a password
// and then removes it, so its header carries no password. " a " shows that the blanks are kept.
const NewDocumentCase cases[] = {
    {"Jan2024", -1, false, nullptr, false, 1},
    {"small", 0, true, "Tajne", false, 0},
    {"big", 2, false, "x", true, 2},
    {" a ", 1, true, nullptr, false, 1},  // a letter between blanks: the blanks stay in the file name
};

}  // namespace

using NewDocumentDialogTest = DocumentDialogsTest;

// For each case the dialog is scripted, the file is opened, and it must be exactly 32 bytes, equal
// to the header rebuilt from the choices. The owner key is StringKey("JANA") only when the owner
// box is ticked, else 0. The password flag is 1 only when a password was set and not removed.
TEST_F(NewDocumentDialogTest, WritesTheHeaderOfTheChoices) {
  for (const NewDocumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModalResponder responder;
    // The opening state: the user's name in Label2, the user's folder listed, item 1 chosen, and
    // the remove-password button off while no password exists.
    auto& answer = responder.expect("NovySubor").run([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), "New document");
      EXPECT_EQ(Dialog(d).Label2->text(), "JANA");
      EXPECT_EQ(Dialog(d).DirectoryListBox1->Directory(), Q(UserFolder()));
      EXPECT_EQ(Dialog(d).RadioGroup1->ItemIndex(), 1);
      EXPECT_FALSE(Dialog(d).Button5->isEnabled());
      if (c.kind >= 0) Dialog(d).RadioGroup1->Button(c.kind)->click();
    });
    answer.fill("Edit1", c.name).tick("CheckBox1", c.owner);
    // Button4 opens the password dialog; once it is confirmed with OK, Button5 (remove) turns on
    // and Button4 turns off.
    if (c.password) {
      answer.click("Button4");
      responder.expect("FilePass").fill("hesl", c.password).fill("Edit2", c.password).click("ok");
      answer.run([](QDialog& d) {
        EXPECT_TRUE(Dialog(d).Button5->isEnabled());
        EXPECT_FALSE(Dialog(d).Button4->isEnabled());
      });
    }
    // Button5 removes the password set just before, so the "big" case expects an empty password
    // and flag 0.
    if (c.removePassword) answer.click("Button5");
    answer.click("Button1");

    // On success the path of the new file in the user folder, built from Edit1 plus ".qv3", is
    // left in NewFileName.
    EXPECT_TRUE(ShowNewDocumentDialog());
    EXPECT_FALSE(DialogCancelled);
    const std::string path = UserFile(std::string(c.name) + ".qv3");
    EXPECT_EQ(NewFileName, path);
    const std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 32u);
    const auto selectors = SelectorsOf(bytes);
    // Each selector byte the dialog wrote must lie in 0 to 9.
    for (auto s : selectors) EXPECT_LE(s, 9);
    const bool hasPassword = c.password && !c.removePassword;
    EXPECT_EQ(bytes, testsupport::DocumentHeaderBytes("FK3", selectors, hasPassword ? c.password : "",
                                                      c.owner ? StringKey("JANA") : 0, hasPassword ? 1 : 0,
                                                      c.storedKind));
  }
}

// A password set in the first dialog must not reach the second, which writes an empty password and
// flag 0. The first file keeps flag 1 at byte 28.
TEST_F(NewDocumentDialogTest, AnEarlierDialogsPasswordDoesNotCarryOver) {
  ModalResponder responder;
  responder.expect("NovySubor").fill("Edit1", "first").click("Button4").click("Button1");
  responder.expect("FilePass").fill("hesl", "abc").fill("Edit2", "abc").click("ok");
  responder.expect("NovySubor").fill("Edit1", "second").click("Button1");
  ASSERT_TRUE(ShowNewDocumentDialog());
  ASSERT_TRUE(ShowNewDocumentDialog());
  const std::string second = ReadFileBytes(UserFile("second.qv3"));
  ASSERT_EQ(second.size(), 32u);
  EXPECT_EQ(second, testsupport::DocumentHeaderBytes("FK3", SelectorsOf(second), "", 0, 0, 1));
  EXPECT_EQ(ReadFileBytes(UserFile("first.qv3"))[28], 1);
}

// A name of only blanks and a tab is refused with a message (shown()[1], after the dialog itself
// at [0]). Cancel then returns false, NewFileName keeps its earlier value, and no .qv3 file is
// created.
TEST_F(NewDocumentDialogTest, ABlankNameIsRefusedAndCancelCreatesNothing) {
  ModalResponder responder;
  responder.expect("NovySubor").fill("Edit1", "  \t ").click("Button1").click("Button2");
  responder.expect("msgForm").click("Button4");
  NewFileName = "earlier.qv3";
  EXPECT_FALSE(ShowNewDocumentDialog());
  EXPECT_TRUE(DialogCancelled);
  EXPECT_EQ(NewFileName, "earlier.qv3");
  EXPECT_EQ(responder.shown()[1].label("Label1").trimmed(), "Type a name for the new document.");
  EXPECT_TRUE(QDir(Q(UserFolder())).entryList({"*.qv3"}, QDir::Files).isEmpty());
}

// The old file is a 32-byte header plus 116 filler bytes, 148 in all, so a replacement shows as
// the size dropping to 32.
TEST_F(NewDocumentDialogTest, AnExistingDocumentIsReplacedOnlyAfterYes) {
  const std::string old = testsupport::DocumentHeaderBytes("FK3", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, "", 0, 0, 1) +
                          std::string(116, 'x');
  ASSERT_TRUE(testsupport::WriteFileBytes(UserFile("Book.qv3"), old));
  {
    // No keeps the old file and the dialog open.
    ModalResponder responder;
    // The list shows "Book.qv3" and the lower-case "book" is typed. No (Button2) on the question
    // keeps the 148 bytes, and the dialog is then closed by its frame, so the call returns false.
    responder.expect("NovySubor")
        .run([](QDialog& d) { EXPECT_EQ(Dialog(d).FileListBox1->Items(), QStringList{"Book.qv3"}); })
        .fill("Edit1", "book")
        .click("Button1")
        .closeByFrame();
    responder.expect("msgForm").click("Button2");
    EXPECT_FALSE(ShowNewDocumentDialog());
    EXPECT_EQ(responder.shown()[1].label("Label1").trimmed(),
              "The document book already exists. Replace it with a new empty document?");
    EXPECT_EQ(ReadFileBytes(UserFile("Book.qv3")), old);
  }
  // Yes replaces that document (whose name differs in case), not a second file beside it.
  ModalResponder responder;
  // Yes (Button1) overwrites the existing file under its own spelling "Book.qv3", and the folder
  // still holds that single .qv3 file.
  responder.expect("NovySubor").fill("Edit1", "book").click("Button1");
  responder.expect("msgForm").click("Button1");
  EXPECT_TRUE(ShowNewDocumentDialog());
  EXPECT_EQ(NewFileName, UserFile("Book.qv3"));
  EXPECT_EQ(ReadFileBytes(UserFile("Book.qv3")).size(), 32u);
  EXPECT_EQ(QDir(Q(UserFolder())).entryList({"*.qv3"}, QDir::Files), QStringList{"Book.qv3"});
}

// The first record-file write is made to fail. Yes is answered on the replace question, the error
// box is acknowledged, and Cancel closes the dialog. The call returns false, NewFileName stays
// empty and the old bytes remain.
TEST_F(NewDocumentDialogTest, AFailedWriteIsReportedAndSetsNothing) {
  ASSERT_TRUE(testsupport::WriteFileBytes(UserFile("keep.qv3"), "old bytes"));
  ModalResponder responder;
  responder.expect("NovySubor")
      .fill("Edit1", "keep")
      .run([](QDialog&) { platform::FailNthRecordFileWriteForTests(1); })
      .click("Button1")
      .click("Button2");
  responder.expect("msgForm").click("Button1");
  responder.expect("ErrorBox").click("OK");
  NewFileName.clear();
  EXPECT_FALSE(ShowNewDocumentDialog());
  // The injected write failure is reset right after the dialog, before the checks.
  platform::FailNthRecordFileWriteForTests(0);
  EXPECT_TRUE(NewFileName.empty());
  EXPECT_EQ(ReadFileBytes(UserFile("keep.qv3")), "old bytes");
}

// "Safe" types the name before the password, so focus must land on Button1 and Enter creates the
// file. "Later" gets focus back in Edit1 and types the name there. "OnRemove" presses Enter while
// Button5 has focus, and the password must still be kept.
TEST_F(NewDocumentDialogTest, APasswordSetFromTheKeyboardIsKeptByEnter) {
  // Space on "set password", the password typed twice with Tab between and Enter;
  // then the name (when it was not typed before) and Enter: the document is created
  // with its password.
  using testsupport::PressKey;
  using testsupport::TypeKeys;
  struct Case {
    const char* name;
    bool nameFirst;
    bool enterOnRemove;  // Enter pressed while the remove button has the focus
  };
  for (const Case& c : {Case{"Safe", true, false}, Case{"Later", false, false}, Case{"OnRemove", true, true}}) {
    SCOPED_TRACE(c.name);
    const bool nameFirst = c.nameFirst;
    const QString name = QString::fromLatin1(c.name);
    ModalResponder responder;
    responder.expect("FilePass").run([](QDialog& d) {
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      TypeKeys(d, "Tajne1");
      PressKey(d, Qt::Key_Tab);
      TypeKeys(d, "Tajne1");
      PressKey(d, Qt::Key_Return);
    });
    responder.expect("NovySubor").run([&](QDialog& d) {
      TNovySubor& dialog = Dialog(d);
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      ASSERT_EQ(QApplication::focusWidget(), dialog.Edit1) << "the dialog opens in the name";
      if (nameFirst) TypeKeys(d, name);
      dialog.Button4->setFocus();
      PressKey(d, Qt::Key_Space);
      ASSERT_TRUE(dialog.Button5->isEnabled()) << "the password is set";
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      EXPECT_EQ(QApplication::focusWidget(), nameFirst ? static_cast<QWidget*>(dialog.Button1) : dialog.Edit1);
      if (!nameFirst) TypeKeys(d, name);
      if (c.enterOnRemove) dialog.Button5->setFocus();
      PressKey(d, Qt::Key_Return);
      // If two Enters leave the dialog open, Cancel closes it, the call returns false and the
      // assertion below fails.
      if (d.isVisible()) PressKey(d, Qt::Key_Return);  // a second try, as a user would
      if (d.isVisible()) dialog.Button2->click();
    });
    ASSERT_TRUE(ShowNewDocumentDialog());
    const std::string bytes = ReadFileBytes(UserFile(name.toStdString() + ".qv3"));
    ASSERT_EQ(bytes.size(), 32u);
    // Byte 28 is the password flag; the rest must match a header with password "Tajne1", no owner,
    // flag 1 and record kind 1.
    EXPECT_EQ(bytes[28], 1) << "password flag";
    EXPECT_EQ(bytes, testsupport::DocumentHeaderBytes("FK3", SelectorsOf(bytes), "Tajne1", 0, 1, 1));
  }
}
