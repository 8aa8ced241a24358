// The tip of the day driven headless over tips files written by the test and over
// the shipped files of both languages.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/widgets/Form.h"
#include "shell/Login.h"
#include "shell/LanguageOption.h"
#include "shell/MainForm.h"
#include "shell/TipOfTheDay.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

using testsupport::ModalResponder;
using testsupport::TempProgramFolder;

namespace {

class TipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguageFile(LanguageFolder() + "/English.lng");
    DefaultUserSettings(UserSettings);
  }
  void TearDown() override { DoneLanguageLists(); }

  // Replaces the language's tips file.
  void WriteTips(const std::string& ini) {
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.file(GetLangText(OptionTexts, 15)), ini));
  }
  std::unique_ptr<TfTip> Open() { return std::unique_ptr<TfTip>(platform::CreateForm<TfTip>()); }

  static QString Heading(const TfTip& tip) { return tip.Label1->text(); }
  static QStringList Lines(const TfTip& tip) { return tip.Memo1->toPlainText().split('\n'); }

  TempProgramFolder folder;
};

std::string FiveTips() {
  std::string ini;
  for (int i = 0; i < 5; ++i)
    ini += "[" + std::to_string(i) + "]\nNADPIS=\"Tip " + std::to_string(i) + "\"\nTIP=\"line " +
           std::to_string(i) + "|second|\"\n";
  return ini;
}

}  // namespace

TEST_F(TipTest, StartsAtOneOfTheTipsAndBothButtonsWrapAround) {
  WriteTips(FiveTips());
  QSet<int> firstShown;
  for (int run = 0; run < 40; ++run) {
    auto tip = Open();
    ASSERT_GE(tip->CurrentTip, 0);
    ASSERT_LE(tip->CurrentTip, 4);
    EXPECT_EQ(Heading(*tip), QString("Tip %1").arg(tip->CurrentTip));
    firstShown << tip->CurrentTip;
  }
  EXPECT_GT(firstShown.size(), 1) << "the first tip is drawn at random";

  auto tip = Open();
  tip->CurrentTip = 4;
  tip->Button1->click();
  EXPECT_EQ(tip->CurrentTip, 0);
  EXPECT_EQ(Heading(*tip), "Tip 0");
  EXPECT_EQ(Lines(*tip), QStringList({"line 0", "second"}));
  tip->Button2->click();
  EXPECT_EQ(Heading(*tip), "Tip 4");
  tip->Button2->click();
  EXPECT_EQ(Heading(*tip), "Tip 3");
}

TEST_F(TipTest, TheTextIsCutIntoLinesAtEachBar) {
  struct Case {
    const char* tip;  // the TIP line of section 0; null: none
    QStringList lines;
  };
  const Case cases[] = {
      {"TIP=\"one|two|\"", {"one", "two"}},
      {"TIP=\"||x|\"", {"", "", "x"}},  // leading empty lines stay
      {"TIP=\"one|two\"", {"one", ""}},   // a rest of two or more: an empty line instead
      {"TIP=\"one|t\"", {"one"}},         // a rest of one character: nothing
      {"TIP=\"no bar at all\"", {""}},
      {"TIP=\"commas, and = stay|\"", {"commas, and = stay"}},
      {nullptr, {""}},                    // missing: "error", which has no bar
  };
  for (const Case& c : cases) {
    WriteTips(std::string("[0]\nNADPIS=Heading\n") + (c.tip ? c.tip : "") + "\n");
    auto tip = Open();
    EXPECT_EQ(Heading(*tip), "Heading");
    EXPECT_EQ(Lines(*tip), c.lines) << (c.tip ? c.tip : "(none)");
  }
}

TEST_F(TipTest, SectionsNamedOtherwiseCountButReadAsError) {
  WriteTips("[first]\nNADPIS=A\nTIP=\"a|\"\n[second]\nNADPIS=B\nTIP=\"b|\"\n");
  auto tip = Open();
  ASSERT_GE(tip->CurrentTip, 0);
  ASSERT_LE(tip->CurrentTip, 1);
  EXPECT_EQ(Heading(*tip), "error");
  EXPECT_EQ(Lines(*tip), QStringList({""}));
  tip->Button1->click();
  EXPECT_EQ(Heading(*tip), "error");
}

TEST_F(TipTest, WithoutATipsFileTheWindowKeepsItsDesignAndTheButtonsChangeNothing) {
  ASSERT_EQ(std::remove(folder.file(GetLangText(OptionTexts, 15)).c_str()), 0);
  auto tip = Open();
  EXPECT_EQ(tip->CurrentTip, -1);
  tip->Button1->click();
  tip->Button2->click();
  EXPECT_EQ(Heading(*tip), "Label1");
  EXPECT_TRUE(tip->Memo1->toPlainText().isEmpty());
  EXPECT_EQ(tip->windowTitle(), "Tip of the day");
}

TEST_F(TipTest, TheBoxTurnsTheTipAtLoginOnAndOffAndTheCloseButtonCloses) {
  WriteTips(FiveTips());
  UserSettings.TipsAtStart = 1;
  ModalResponder responder;
  responder.expect("fTip").click("Button1").tick("CheckBox1", false).click("Button3");
  ShowTipWindow();
  EXPECT_EQ(UserSettings.TipsAtStart, 0);
  EXPECT_EQ(responder.last().buttons.at("Button3"), "Close");

  responder.expect("fTip").tick("CheckBox1", true).closeByFrame();
  ShowTipWindow();
  EXPECT_EQ(UserSettings.TipsAtStart, 1);
}

// The tip after a login, and the box that switches it off for the next one.
TEST(TipAtLogin, ClearingTheBoxStopsTheTipAtTheNextLogin) {
  TempProgramFolder folder;
  ASSERT_TRUE(testsupport::WriteFileBytes(folder.file("program.usr"), [] {
    const TUserRecord record = EncodeUserRecord(MakeUserRecord("ANNA", "", false));
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
  }()));
  std::unique_ptr<TForm1> form(platform::CreateForm<TForm1>());
  {
    ModalResponder responder;
    responder.expect("fTip").tick("CheckBox1", false).click("Button3");
    CurrentUser = MakeUserRecord("ANNA", "", false);
    LogInUser("ANNA");
    EXPECT_EQ(UserSettings.TipsAtStart, 0);
  }
  {
    // Log in again (which saves his settings first): no tip follows.
    ModalResponder responder;
    responder.expect("prihl")
        .run([](QDialog& d) { d.findChild<QListWidget*>("ListBox1")->setCurrentRow(0); })
        .click("Button1");
    form->Prihlsiuvatea1Click(form->Prihlsiuvatea1);
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(responder.shown().size(), 1u) << "only the login dialog";
  }
  form.reset();
  DoneLanguageLists();
}

// Every shipped tip has a heading and whole lines: no missing key, no text without
// its final bar, no line that is empty.
TEST(ShippedTips, EveryTipOfBothLanguagesReadsWhole) {
  TempProgramFolder folder;
  for (const char* language : {"English.lng", "Slovak.lng"}) {
    SCOPED_TRACE(language);
    InitLanguageLists();
    LoadLanguageFile(LanguageFolder() + "/" + language);
    std::unique_ptr<TfTip> tip(platform::CreateForm<TfTip>());
    QSet<QString> headings;
    tip->CurrentTip = -1;  // Next starts at tip 0 and comes back to it after the last
    for (int shown = 0; shown < 100; ++shown) {
      tip->Button1->click();
      if (shown > 0 && tip->CurrentTip == 0) break;
      headings << tip->Label1->text();
      EXPECT_NE(tip->Label1->text(), "error") << tip->CurrentTip;
      for (const QString& line : tip->Memo1->toPlainText().split('\n'))
        EXPECT_FALSE(line.trimmed().isEmpty()) << tip->CurrentTip;
    }
    EXPECT_GE(headings.size(), 10) << "a tip for each part of the program";
    DoneLanguageLists();
  }
}
