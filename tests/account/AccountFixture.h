#pragma once
// A logged-in user Eva, the main window on screen (offscreen) with the shipped
// English texts, and documents written byte by byte into the program folder.
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "account/AccountWindow.h"
#include "account/core/History.h"
#include "documents/DocumentFormat.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StringGrid.h"
#include "shell/MainForm.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace accounttest {

inline const testsupport::Selectors kSelectors = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};

using testsupport::PlainEntry;

// The bytes of a current-format document of the kind with these entries.
inline std::string DocumentBytes(const std::vector<PlainEntry>& entries, std::uint8_t kind = 1,
                                 std::int32_t ownerKey = 0, const std::string& password = "",
                                 const testsupport::Selectors& selectors = kSelectors) {
  std::string bytes = testsupport::DocumentHeaderBytes("FK3", selectors, password, ownerKey,
                                                       password.empty() ? 0 : 1, kind);
  for (const PlainEntry& e : entries) bytes += testsupport::DocumentRecordBytes("FK3", selectors, kind, e);
  return bytes;
}

// The records of an undo or redo file, read from its bytes.
inline std::vector<THistoryRecord> HistoryRecords(const std::string& path) {
  const std::string bytes = testsupport::ReadFileBytes(path);
  std::vector<THistoryRecord> records(bytes.size() / HistoryRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    std::memcpy(&records[i], bytes.data() + i * HistoryRecordSize, HistoryRecordSize);
  return records;
}

inline std::vector<PlainEntry> ThreeEntries() {
  return {{"01.05.2024", "Salary", "PLAT", "May", 1000, 0},
          {"02.05.2024", "Bread", "JED", "", 0, 2.5},
          {"03.05.2024", "Fuel, garage", "AUTO", "full tank", 0, 40}};
}

class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentUser = TUserRecord{};
    CurrentUser.UserName = "Eva";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("Eva"))));
    DefaultUserSettings(UserSettings);
    UserSettings.ShowStandardToolbar = 1;
    UserSettings.ShowUserToolbar = 1;
    UserSettings.ShowDocumentToolbar = 1;
    UserSettings.OpenDocumentsMaximized = 0;
    main.reset(platform::CreateForm<TForm1>());
    // A user is logged in already: showing the main window runs no login.
    LoggedIn = true;
    SkipLoginOnShow = true;
    main->resize(1000, 700);
    main->show();
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    // The windows go without their close questions.
    for (QMdiSubWindow* child : main->MdiArea->subWindowList())
      if (auto* window = qobject_cast<TfQEV*>(child)) window->Document.Modified = false;
    main->MdiArea->closeAllSubWindows();
    QCoreApplication::processEvents();
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DoneLanguageLists();
    LoggedIn = false;
  }

  // Writes a document into the program folder (or the path given) and answers its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = name.find('/') == std::string::npos ? folder.file(name) : name;
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
    return path;
  }

  // Opens the document in an account window; fails the test when it does not open.
  TfQEV* Open(const std::string& path) {
    TfQEV* window = OpenAccountWindow(path);
    EXPECT_NE(window, nullptr) << path;
    QCoreApplication::processEvents();
    return window;
  }

  static std::vector<std::string> Row(const TfQEV& w, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < DocumentColumns; ++c) cells.push_back(w.dTab->Cells(c, row));
    return cells;
  }

  // The account windows still open.
  std::size_t OpenWindows() const {
    std::size_t n = 0;
    for (QMdiSubWindow* child : main->MDIChildren())
      if (qobject_cast<TfQEV*>(child)) ++n;
    return n;
  }

  testsupport::TempProgramFolder folder;
  std::unique_ptr<TForm1> main;
};

}  // namespace accounttest
