#pragma once
// What the summary tests share: a fresh program folder with the shipped data and the
// English language loaded, and small helpers to show a window and read files.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <memory>
#include <vector>

#include "documents/LanguageTexts.h"
#include "platform/core/ProgramFolder.h"
#include "shell/MainForm.h"
#include "tests/support/DocumentBytes.h"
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

// A shortcut as the user's shortcut file holds it.
struct Shortcut {
  std::string Meaning, Code, Link;
};

// A document written byte by byte: header (magic FK3, fixed key selectors) and records.
struct DocumentSpec {
  DocumentSpec(std::vector<testsupport::PlainEntry> entries = {}, std::uint8_t kind = 1, std::int32_t ownerKey = 0,
               std::string password = {}, std::string trailing = {})
      : Entries(std::move(entries)), Kind(kind), OwnerKey(ownerKey), Password(std::move(password)),
        Trailing(std::move(trailing)) {}
  std::vector<testsupport::PlainEntry> Entries;
  std::uint8_t Kind;
  std::int32_t OwnerKey;
  std::string Password;  // set: the document asks for it
  std::string Trailing;  // bytes after the last whole record
};

// The bytes of a user's shortcut file: 43-byte records, strings scrambled.
std::string ShortcutFileBytes(const std::vector<Shortcut>& shortcuts);
std::string DocumentFileBytes(const DocumentSpec& spec);

// The main window made as the program makes it, shown without a login, with the
// user JANA logged in (her folder made) and default settings.
class MainWindowFixture : public LanguageFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The user's shortcut file.
  void WriteShortcuts(const std::vector<Shortcut>& shortcuts);
  std::string UserFile(const std::string& name) const { return folder.file("JANA/" + name); }

  std::unique_ptr<TForm1> form;
};

// Shows a window off screen and waits until it has painted.
inline void ShowOffscreen(QWidget* w) {
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QApplication::processEvents();
}

}  // namespace summarytest
