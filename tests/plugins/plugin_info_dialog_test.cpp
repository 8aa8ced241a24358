// The plug-in information dialog: its captions from the language lists, its
// layout, and closing on its button.
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Modal.h"
#include "plugins/PluginInfoDialog.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"

namespace {

TEST(PluginInfoDialog, CaptionsFromTheLanguageListsAndClosesOnItsButton) {
  testsupport::TempProgramFolder program;
  // The language lists are set up before the file is loaded into them and are freed again at the
  // end of the test.
  InitLanguageLists();
  LoadLanguageFile(program.file("Language/English.lng"));
  // Turns caption item `item` of `CaptionTexts` from the program's ANSI text into a `QString`, so
  // it can be compared with the widgets' texts.
  auto text = [](int item) { return platform::AnsiToQString(GetLangText(CaptionTexts, item)); };
  // Stops at once if item 92 reads back as the text "NULL", so the caption checks below compare
  // only against a loaded list.
  ASSERT_NE(text(92), "NULL");

  std::unique_ptr<TfPluginInfo> dialog(platform::CreateForm<TfPluginInfo>());
  EXPECT_EQ(dialog->objectName(), "fPluginInfo");
  EXPECT_EQ(dialog->size(), QSize(309, 212));
  EXPECT_EQ(dialog->windowTitle(), text(92));
  EXPECT_EQ(dialog->Button1->text(), text(9));
  // Each static text is paired with its caption item, 84 to 91. A failure prints the widget's
  // object name, so the wrong one can be found.
  const std::pair<QLabel*, int> captions[] = {
      {dialog->StaticText1, 84},  {dialog->StaticText2, 85}, {dialog->StaticText8, 86},
      {dialog->StaticText12, 87}, {dialog->StaticText10, 88}, {dialog->StaticText7, 89},
      {dialog->StaticText11, 90}, {dialog->StaticText5, 91}};
  for (const auto& [box, item] : captions) EXPECT_EQ(box->text(), text(item)) << box->objectName().toStdString();
  EXPECT_EQ(dialog->Image1->geometry(), QRect(264, 96, 33, 33));
  EXPECT_EQ(dialog->Button1->geometry(), QRect(232, 184, 75, 25));
  EXPECT_TRUE(dialog->Label1->font().bold());
  EXPECT_EQ(dialog->Label3->x(), 136);
  EXPECT_EQ(dialog->Label7->x(), 208);

  // The settings window fills the values and shows it.
  dialog->Label6->setText(text(83));
  // The answer is queued before `ShowModal`, which runs the dialog and returns only after the
  // responder has clicked `Button1` on `fPluginInfo`.
  testsupport::ModalResponder responder;
  responder.expect("fPluginInfo").click("Button1");
  platform::ShowModal(dialog.get());
  EXPECT_FALSE(dialog->isVisible());
  // `last()` keeps the labels as they were while the dialog was shown, so the text set into
  // `Label6` beforehand is what was displayed.
  EXPECT_EQ(responder.last().label("Label6"), text(83));
  DoneLanguageLists();
}

}  // namespace
