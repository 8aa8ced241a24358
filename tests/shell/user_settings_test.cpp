// The per-user settings record on disk: defaults, loading by file length, saving.
#include <QDate>
#include <QDir>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "platform/core/ProgramFolder.h"
#include "platform/core/RecordFile.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/UserSettings.h"

using testsupport::ReadFileBytes;
using testsupport::TempProgramFolder;
using testsupport::WriteFileBytes;

namespace {

// Copies the raw object bytes, padding included, so a record can be compared byte for byte with
// file contents and with hand-built layouts.
std::string Bytes(const TUserSettings& settings) {
  return std::string(reinterpret_cast<const char*>(&settings), sizeof settings);
}

// A record in which every byte differs from the defaults' byte at its place.
std::string PatternRecord() {
  TUserSettings defaults;
  DefaultUserSettings(defaults);
  std::string bytes = Bytes(defaults);
  // The masks cycle through 0x5A to 0x60 (i = 0 gives 0x5A, i = 8 gives 0x5B). All of them are
  // nonzero, so XOR changes every byte. A load that fell back to the defaults can therefore never
  // match this pattern.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ (0x5A + i % 7));
  return bytes;
}

// Makes the user's folder under the temporary program folder and returns the path of the
// user-named .opt file inside it. The file itself is not created.
std::string MakeUserFolder(const TempProgramFolder& folder, const std::string& user) {
  QDir().mkpath(QString::fromStdString(folder.file(user)));
  return folder.file(user + "/" + user + ".opt");
}

}  // namespace

TEST(UserSettings, DefaultsAreTheDocumentedBytes) {
  TempProgramFolder folder;
  // Built byte by byte from the record's layout, independently of the struct.
  std::string expected(394, '\0');
  // These are the offsets whose default byte is 1. Every offset not set here or below stays zero.
  const int ones[] = {0, 2, 3, 4, 5, 6, 9, 162, 163, 164, 165, 166, 230, 231, 234, 235, 239};
  for (int offset : ones) expected[offset] = 1;
  const std::string carried = " Last mounth";
  expected[168] = static_cast<char>(carried.size());
  expected.replace(169, carried.size(), carried);
  expected[219] = 4;
  expected.replace(220, 4, "ZOST");
  expected[226] = 1;
  const QDate today = QDate::currentDate();
  // The default month and year come from today's date. The year is stored as two bytes, low byte
  // first.
  expected[227] = static_cast<char>(today.month());
  expected[228] = static_cast<char>(today.year() & 0xFF);
  expected[229] = static_cast<char>(today.year() >> 8);
  // The plugin folder default follows the temporary program folder and is cut to 150 characters.
  // Byte 240 holds its length, as for the other length-prefixed strings.
  const std::string plugins = (folder.path() + "/Plugins").substr(0, 150);
  expected[240] = static_cast<char>(plugins.size());
  expected.replace(241, plugins.size(), plugins);
  expected[392] = 1;

  TUserSettings settings;
  // Filling with 0xEE first shows that DefaultUserSettings writes every byte, padding included,
  // since any byte it skipped would still read 0xEE.
  std::memset(static_cast<void*>(&settings), 0xEE, sizeof settings);
  DefaultUserSettings(settings);
  EXPECT_EQ(Bytes(settings), expected);
}

TEST(UserSettings, PluginFolderDefaultIsCutTo150Characters) {
  TempProgramFolder folder;
  const std::string longFolder = folder.path() + "/" + std::string(200, 'p');
  QDir().mkpath(QString::fromStdString(longFolder));
  // Points the program folder at a path of over 150 characters, so the default plugin folder must
  // be cut.
  platform::SetProgramFolderForTests(longFolder);
  TUserSettings settings;
  DefaultUserSettings(settings);
  EXPECT_EQ(settings.PluginFolder.str(), (longFolder + "/Plugins").substr(0, 150));
  EXPECT_EQ(settings.PluginFolder.Length, 150);
}

TEST(UserSettings, LoadTakesTheFirstWholeRecordOrTheDefaults) {
  struct Case {
    const char* name;
    int fileBytes;  // -1: no file
    bool stored;
  };
  const Case cases[] = {
      {"missing file", -1, false},
      {"empty file", 0, false},
      {"one byte short", 393, false},
      {"exactly one record", 394, true},
      {"longer file", 500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramFolder folder;
    const std::string file = MakeUserFolder(folder, "anna");
    std::string content = PatternRecord();
    // For a missing file the content is emptied but never written. For 393, resize drops the
    // pattern's last byte. For 500, 106 bytes of 0x77 follow the record.
    content.resize(c.fileBytes < 0 ? 0 : static_cast<std::size_t>(c.fileBytes), '\x77');
    if (c.fileBytes >= 0) {
      ASSERT_TRUE(WriteFileBytes(file, content));
    }
    // Poisons the global, so the check shows what the load wrote rather than leftover bytes.
    std::memset(static_cast<void*>(&UserSettings), 0xEE, sizeof UserSettings);

    LoadUserSettings("anna");

    TUserSettings defaults;
    DefaultUserSettings(defaults);
    // Only a file of at least 394 bytes yields the stored record; shorter or absent files yield
    // the defaults.
    EXPECT_EQ(Bytes(UserSettings), c.stored ? PatternRecord() : Bytes(defaults));
  }
}

TEST(UserSettings, SaveThenLoadGivesTheSame394Bytes) {
  TempProgramFolder folder;
  const std::string file = MakeUserFolder(folder, "anna");
  // A longer file's first record is the settings; the next save writes one record.
  ASSERT_TRUE(WriteFileBytes(file, PatternRecord() + std::string(20, 'x')));
  LoadUserSettings("anna");
  // The save writes just the one record, dropping the 20 bytes that followed it.
  SaveUserSettings("anna");
  EXPECT_EQ(ReadFileBytes(file), PatternRecord());

  // Zeroing the global makes the reloaded bytes come from the file alone.
  std::memset(static_cast<void*>(&UserSettings), 0, sizeof UserSettings);
  LoadUserSettings("anna");
  EXPECT_EQ(Bytes(UserSettings), PatternRecord());
  EXPECT_EQ(UserSettingsFileName("anna"), file);
}

TEST(UserSettings, FailedSaveKeepsThePreviousFile) {
  TempProgramFolder folder;
  const std::string file = MakeUserFolder(folder, "anna");
  ASSERT_TRUE(WriteFileBytes(file, PatternRecord()));
  DefaultUserSettings(UserSettings);

  // Makes the next record-file commit fail, so the save throws. The checks below show the old file
  // unchanged and no extra file in the folder.
  platform::FailNextRecordFileCommitForTests(true);
  EXPECT_THROW(SaveUserSettings("anna"), platform::EInOutError);
  // Resets the hook so the forced failure cannot reach later saves.
  platform::FailNextRecordFileCommitForTests(false);
  EXPECT_EQ(ReadFileBytes(file), PatternRecord());
  EXPECT_EQ(QDir(QString::fromStdString(folder.file("anna"))).entryList(QDir::Files | QDir::Hidden).size(), 1)
      << "no temporary file is left behind";

  // Without the user's folder nothing can be written.
  EXPECT_THROW(SaveUserSettings("bob"), platform::EInOutError);
  // The save does not create the missing user folder.
  EXPECT_FALSE(QDir(QString::fromStdString(folder.file("bob"))).exists());
}

TEST(UserSettings, NamesThatCannotNameAFileAreRefused) {
  TempProgramFolder folder;
  MakeUserFolder(folder, "anna");
  // This is the file a path-like name such as "anna/x" would reach. It must stay unchanged through
  // every refused save.
  ASSERT_TRUE(WriteFileBytes(folder.file("anna/x.opt"), PatternRecord()));
  DefaultUserSettings(UserSettings);
  // The NUL name is built with an explicit length of 3, since the literal alone would stop at the
  // NUL.
  const std::string names[] = {"", ".", "..", "anna/x", "a\nb", std::string("a\0b", 3)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_THROW(SaveUserSettings(name), platform::EInOutError);
    std::memset(static_cast<void*>(&UserSettings), 0xEE, sizeof UserSettings);
    LoadUserSettings(name);
    // For a refused name the load leaves the defaults, checked through the carried balance code's
    // default.
    EXPECT_EQ(UserSettings.CarriedBalanceCode.str(), "ZOST") << "the defaults";
  }
  EXPECT_EQ(ReadFileBytes(folder.file("anna/x.opt")), PatternRecord());
}
