#pragma once
// The main window of the document command suites: a fresh program folder, a main
// window made as the program makes it, a login of a user whose month's document
// stays closed, and the documents the suites open (three entries, one summary row).
// Suites that include this link the shell library.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "account/AccountWindow.h"
#include "documents/Folders.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/Form.h"
#include "shell/Login.h"
#include "shell/MainForm.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"
#include "summaries/SummaryWindow.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"

namespace testsupport {

inline const Selectors kSelectors = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};

// A NormalBase document of these entries, as the program writes one.
inline std::string AccountBytes(const std::vector<PlainEntry>& entries) {
  std::string bytes = DocumentHeaderBytes("FK3", kSelectors, "", 0, 0, 1);
  for (const auto& e : entries) bytes += DocumentRecordBytes("FK3", kSelectors, 1, e);
  return bytes;
}

inline const std::vector<PlainEntry> kEntries = {{"01.05.2024", "Salary", "PLAT", "May", 1000, 0},
                                                {"02.05.2024", "Bread", "JED", "", 0, 2.5},
                                                {"03.05.2024", "Fuel", "AUTO", "full tank", 0, 40}};

// A summary document of one row.
inline std::string SummaryBytes() {
  std::string bytes(56 + 60, '\0');
  bytes.replace(0, 4, "SUM3");
  PutShortString(bytes, 4, 12, "01.06.2024");
  PutShortString(bytes, 18, 30, "May/2024");
  PutLe16(bytes, 50, 1);
  PutShortString(bytes, 56, 37, "");
  PutDouble(bytes, 56 + 40, 1000);
  PutLe32(bytes, 56 + 56, 1);
  return bytes;
}

// A main window over a fresh program folder, nobody logged in yet; the tip of the
// day that follows each login is passed by.
class DocumentCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tip.answer().click("Button3");  // shown after each login; these tests pass it by
    WriteFileBytes(folder.file("program.usr"), "");
    form.reset(platform::CreateForm<TForm1>());
  }
  void TearDown() override {
    // The document windows go without their close questions.
    if (form) {
      for (QMdiSubWindow* child : form->MdiArea->subWindowList()) {
        if (auto* account = qobject_cast<TfQEV*>(child)) account->Document.Modified = false;
        if (auto* summary = qobject_cast<TfSum*>(child)) summary->Modified = false;
      }
      form->MdiArea->closeAllSubWindows();
      QCoreApplication::processEvents();
    }
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DoneLanguageLists();
    LoggedIn = false;
  }
  void LogIn(const std::string& name) {
    CurrentUser = MakeUserRecord(name, "", false);
    // These tests open their own documents: the month's document stays closed.
    QDir().mkpath(QString::fromStdString(ProgramFolderPath(name)));
    DefaultUserSettings(UserSettings);
    UserSettings.FileAutomaton = 0;
    SaveUserSettings(name);
    LogInUser(name);
    QFile::remove(QString::fromStdString(UserSettingsFileName(name)));
  }
  // Writes a file into the program folder and answers its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder.file(name);
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
  bool Exists(const std::string& name) const { return QFileInfo::exists(QString::fromStdString(folder.file(name))); }

  StandingAnswer tip{"fTip"};
  TempProgramFolder folder;
  std::unique_ptr<TForm1> form;
};

}  // namespace testsupport
