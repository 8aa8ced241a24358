// The new-password dialog: what it refuses, what it accepts and keeps.
#include <QLineEdit>
#include <QTest>

#include "account/DocumentPassword.h"
#include "tests/account/document_dialogs_fixture.h"

using testsupport::ModalResponder;

namespace {

// One try at the dialog: the text typed in each field, the refusal message or null, and the
// password the caller should end up with.
struct Attempt {
  const char* first;
  const char* second;
  const char* refusal;  // the message text shown, or null when the password is taken
  const char* kept;
};

// In the last case the first entry is cut to the same ten characters as the second, so the two
// match and are accepted.
const Attempt attempts[] = {
    {"Tajne", "Tajne", nullptr, "Tajne"},
    {"a b ", "a b ", nullptr, "a b "},           // blanks inside and at the end stay
    {" x", " x", nullptr, " x"},
    {"Tajne", "tajne", "The two passwords differ.", nullptr},
    {"   ", "   ", "The password must not be empty.", nullptr},
    {"", "", "The password must not be empty.", nullptr},
    {"\t", "\t", "The password must not be empty.", nullptr},
    {"0123456789AB", "0123456789", nullptr, "0123456789"},  // eleven characters never reach a field
};

}  // namespace

using DocumentPasswordTest = DocumentDialogsTest;

TEST_F(DocumentPasswordTest, RefusesBlankAndDifferingEntriesAndKeepsWhatWasTyped) {
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.first);
    ModalResponder responder;
    // The answer fills both fields and presses OK. For a refusal the same answer continues after
    // the message box.
    auto& answer = responder.expect("FilePass").fill("hesl", a.first).fill("Edit2", a.second).click("ok");
    if (a.refusal) {
      // The refusal's message box is dismissed, then the dialog is still open for the next steps.
      responder.expect("msgForm").click("Button4");
      // The refused entries stay for correction; Cancel then gives up.
      answer.run([&](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("hesl")->text(), QString::fromLatin1(a.first));
      }).click("cancel");
    }
    std::string password = "old";
    // AskNewPassword returns true only for an accepted password, and FilePassCancelled is always
    // its opposite.
    EXPECT_EQ(AskNewPassword(password), a.refusal == nullptr);
    EXPECT_EQ(FilePassCancelled, a.refusal != nullptr);
    // On a refusal followed by Cancel, the caller's string stays untouched.
    EXPECT_EQ(password, a.kept ? a.kept : "old");
    if (a.refusal) {
      // A refusal shows two windows in order: the password dialog, then the message whose Label1
      // holds the refusal.
      ASSERT_EQ(responder.shown().size(), 2u);
      EXPECT_EQ(responder.shown()[1].label("Label1").trimmed(), a.refusal);
    } else {
      EXPECT_EQ(responder.shown()[0].title, "Document password");
    }
  }
}

TEST_F(DocumentPasswordTest, TheFrameCancelsAndCharactersOutsideTheCodePageCannotBeTyped) {
  ModalResponder responder;
  responder.expect("FilePass")
      .run([](QDialog& d) {
        auto* first = d.findChild<QLineEdit*>("hesl");
        // Each character is sent as its own key event. The CJK character lies outside the code
        // page and is dropped, while the others, ľ included, arrive.
        for (const QChar c : QString::fromUtf8("ľa\u4e2db"))
          QTest::sendKeyEvent(QTest::Click, first, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(first->text(), QString::fromUtf8("ľab"));
        EXPECT_EQ(first->echoMode(), QLineEdit::Password);
      })
      .closeByFrame();
  std::string password;
  // Closing by the frame counts as a cancel and leaves the caller's string empty.
  EXPECT_FALSE(AskNewPassword(password));
  EXPECT_TRUE(FilePassCancelled);
  EXPECT_EQ(password, "");
}
