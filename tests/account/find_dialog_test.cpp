// The find dialog: presets from the settings, the refusals and the outcome flag.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

#include "account/FindDialog.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Modal.h"
#include "shell/MainForm.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/UserSettings.h"

using testsupport::ModalAnswer;
using testsupport::ModalResponder;

namespace {

class FindDialogTest : public ::testing::Test {
 protected:
  // Resets the user settings to their defaults before each test, so the Find settings that a case
  // writes never carry into the next test.
  void SetUp() override {
    form.reset(platform::CreateForm<TForm1>());
    DefaultUserSettings(UserSettings);
  }
  // Destroys the dialog first and then the main form, the reverse of the order they were made in,
  // and then releases the language lists.
  void TearDown() override {
    dialog.reset();
    form.reset();
    DoneLanguageLists();
  }
  // Makes a fresh dialog and sets FindCancelled to true beforehand, so a test sees false only if
  // the dialog cleared it. The answer for "FindForm" is queued before ShowModal blocks.
  void Run(const std::function<void(ModalAnswer&)>& steps) {
    dialog.reset(platform::CreateForm<TFindForm>());
    FindCancelled = true;
    steps(responder.expect("FindForm"));
    platform::ShowModal(dialog.get());
  }
  // Index 0 of the shown boxes is the find dialog itself, so the message boxes it raises begin at
  // 1.
  QString Message(std::size_t i) const { return responder.shown().at(i).label("Label1").trimmed(); }
  static QString Text(int item) { return platform::AnsiToQString(GetLangText(MessageTexts, item)); }

  testsupport::TempProgramFolder folder;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TFindForm> dialog;
  ModalResponder responder;
};

}  // namespace

TEST_F(FindDialogTest, BoxesStartAsTheSettingsSay) {
  struct Case {
    std::uint8_t item, note, similar, caseSensitive;
  } cases[] = {{1, 0, 0, 1}, {0, 1, 1, 0}};
  for (const Case& c : cases) {
    UserSettings.FindInItem = c.item;
    UserSettings.FindInNote = c.note;
    UserSettings.FindSimilar = c.similar;
    UserSettings.FindCaseSensitive = c.caseSensitive;
    dialog.reset(platform::CreateForm<TFindForm>());
    EXPECT_EQ(dialog->CheckBox3->isChecked(), c.item != 0);
    EXPECT_EQ(dialog->CheckBox4->isChecked(), c.note != 0);
    EXPECT_EQ(dialog->CheckBox1->isChecked(), c.similar != 0);
    EXPECT_EQ(dialog->CheckBox2->isChecked(), c.caseSensitive != 0);
    EXPECT_TRUE(dialog->RadioButton1->isChecked());
    EXPECT_TRUE(dialog->Edit1->text().isEmpty());
  }
}

TEST_F(FindDialogTest, ABlankIsAcceptedAndTheControlsAreTheRequest) {
  // A single space counts as text, so the request is accepted even though it is blank.
  Run([](ModalAnswer& a) { a.fill("Edit1", " ").tick("CheckBox3", false).tick("CheckBox4").tick("RadioButton2").click("BitBtn1"); });
  EXPECT_FALSE(FindCancelled);
  EXPECT_EQ(dialog->Edit1->text(), " ");
  EXPECT_FALSE(dialog->CheckBox3->isChecked());
  EXPECT_TRUE(dialog->CheckBox4->isChecked());
  EXPECT_TRUE(dialog->RadioButton2->isChecked());
}

TEST_F(FindDialogTest, RefusalsKeepTheDialogAndCancelSearchesNothing) {
  // Each refusal raises its own message box, and the boxes are answered in this order.
  responder.expect("msgForm").click("Button4");
  responder.expect("msgForm").click("Button4");
  Run([](ModalAnswer& a) {
    a.click("BitBtn1");  // no text
    a.fill("Edit1", "bread").tick("CheckBox3", false).tick("CheckBox4", false).click("BitBtn1");  // no column
    a.run([](QDialog& d) {
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text(), "bread");
    });
    a.click("Button1");
  });
  EXPECT_TRUE(FindCancelled);
  // The first refusal is for the missing text (item 19) and the second is for having no column
  // ticked (item 20).
  EXPECT_EQ(Message(1), Text(19));
  EXPECT_EQ(Message(2), Text(20));

  // Closed by the frame after a good request was typed: still nothing to search.
  Run([](ModalAnswer& a) { a.fill("Edit1", "bread").closeByFrame(); });
  // Run set the flag to true, and closing through the frame leaves it that way.
  EXPECT_TRUE(FindCancelled);
}
