#pragma once
// A test run once in each shipped language: a fresh program folder, the user
// "JANA MAXIMILIANOVA" logged in with her folder as the current one, and the main
// window shown, active and switched to the test's language (the parameter, a
// language file name) through its own Language menu. Suites that include this link
// the shell library.
//
//   class MyTest : public testsupport::LanguageWindowTest {};
//   INSTANTIATE_TEST_SUITE_P(Languages, MyTest, ::testing::Values("English.lng", "Slovak.lng"));
#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/widgets/Form.h"
#include "platform/core/ProgramFolder.h"
#include "shell/MainForm.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace testsupport {

class LanguageWindowTest : public ::testing::TestWithParam<const char*> {
 protected:
  static constexpr const char* UserName = "JANA MAXIMILIANOVA";

  void SetUp() override {
    InitLanguageLists();
    LoadLanguageFile(platform::ProgramFolder() + "/Language/English.lng");
    CurrentUser = TUserRecord{};
    CurrentUser.UserName = UserName;
    QDir().mkpath(QString::fromStdString(UserFolder()));
    QDir::setCurrent(QString::fromStdString(UserFolder()));
    DefaultUserSettings(UserSettings);
    UserSettings.FileAutomaton = 0;
    form.reset(platform::CreateForm<TForm1>());
    StartupDocument.clear();
    SkipLoginOnShow = true;
    LoggedIn = true;
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (QAction* a : form->Jazyk1->actions())
      if (a->text() == QString::fromLatin1(GetParam())) a->trigger();
    ASSERT_EQ(LanguageFileName, GetParam());
  }
  void TearDown() override {
    for (QMdiSubWindow* child : form->MdiArea->subWindowList()) delete child;
    form.reset();
    LoggedIn = false;
    QDir::setCurrent(QDir::tempPath());
    DoneLanguageLists();
  }

  std::string UserFolder() const { return folder.file(UserName); }

  TempProgramFolder folder;
  std::unique_ptr<TForm1> form;
};

}  // namespace testsupport
