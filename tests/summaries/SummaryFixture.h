#pragma once
// What the summary tests share: a fresh program folder with the shipped data and the
// English language loaded, and small helpers to show a window and read files.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TempProgramFolder.h"

namespace summarytest {

class LanguageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguageFile(platform::ProgramFolder() + "/Language/English.lng");
  }
  void TearDown() override { DoneLanguageLists(); }

  std::string Message(int i) const { return GetLangText(MessageTexts, i); }
  std::string Caption(int i) const { return GetLangText(CaptionTexts, i); }

  testsupport::TempProgramFolder folder;
};

// Shows a window off screen and waits until it has painted.
inline void ShowOffscreen(QWidget* w) {
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QApplication::processEvents();
}

}  // namespace summarytest
