#pragma once
// A program folder with the shipped data and a main window made as the program makes
// it, for the main window's suites, and the caption of a menu item as the tests
// compare it. Suites that include this link the shell library.
#include <QAction>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "shell/MainForm.h"
#include "tests/support/TempProgramFolder.h"

namespace testsupport {

inline std::string Caption(const QAction* action) { return platform::QStringToAnsi(action->text()); }

class MainFormTest : public ::testing::Test {
 protected:
  // An empty users file: showing the window runs no login dialog.
  void Start() {
    if (!QFile::exists(QString::fromStdString(folder.file("program.usr"))))
      WriteFileBytes(folder.file("program.usr"), "");
    form.reset(platform::CreateForm<TForm1>());
  }
  void TearDown() override {
    form.reset();
    DoneLanguageLists();
  }

  QAction* Item(const char* name) const {
    QAction* action = form->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }

  TempProgramFolder folder;
  std::unique_ptr<TForm1> form;
};

}  // namespace testsupport
