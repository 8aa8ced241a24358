#pragma once
// What the document dialogs need around them in a test: a program folder with the
// shipped data, the English texts, a logged-in user with his folder as the current
// folder, and the main window that owns the plug-in centre.
#include <QDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "shell/MainForm.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/Users.h"

class DocumentDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = QDir::currentPath();
    CurrentUser = TUserRecord{};
    CurrentUser.UserName = user;
    QDir().mkpath(Q(UserFolder()));
    QDir::setCurrent(Q(UserFolder()));
    mainWindow_.reset(platform::CreateForm<TForm1>());
    InitLanguageLists();
    LoadLanguageFile(program.file("Language/English.lng"));
  }
  void TearDown() override {
    mainWindow_.reset();
    DoneLanguageLists();
    QDir::setCurrent(previousFolder_);
    CurrentUser = TUserRecord{};
  }

  static QString Q(const std::string& fileName) { return platform::FileNameToQString(fileName); }
  std::string UserFolder() const { return program.file(user); }
  std::string UserFile(const std::string& name) const { return UserFolder() + "/" + name; }

  const std::string user = "JANA";
  testsupport::TempProgramFolder program;

 private:
  QString previousFolder_;
  std::unique_ptr<TForm1> mainWindow_;
};
