#pragma once
// A test with a fresh program folder, a main window and the user "anna", whose folder
// exists: the frame the dialogs that read her shortcut file are driven in. Suites that
// include this link the shell library.
#include <QDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/widgets/Form.h"
#include "shell/MainForm.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/Users.h"

namespace testsupport {

class UserWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.reset(platform::CreateForm<TForm1>());
    CurrentUser.UserName = "anna";
    QDir().mkpath(QString::fromStdString(folder.file("anna")));
  }
  void TearDown() override {
    form.reset();
    DoneLanguageLists();
  }
  // The user's shortcut file.
  std::string UserFile() const { return folder.file("anna/anna.skr"); }

  TempProgramFolder folder;
  std::unique_ptr<TForm1> form;
  ModalResponder responder;
};

}  // namespace testsupport
