// The user's shortcut file: the first opening copies the default file, the code test
// and the combo-box preselection.
#include <QComboBox>
#include <QDir>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "documents/LanguageTexts.h"
#include "documents/SummaryFile.h"
#include "platform/core/Codepage.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/ShortcutBytes.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/ShortcutCombo.h"
#include "userstate/core/Shortcuts.h"
#include "userstate/core/Users.h"

using testsupport::ReadFileBytes;
// Tests the user's shortcut file directly. The default file is copied into the user's folder only
// when no user file exists. An open that fails either throws EInOutError or shows an error box,
// and it creates or changes no file. The file also covers writing records by index, the code
// lookup and the combo-box lookup. The fixture loads the English texts and sets the user before
// each test, and it closes the shortcut file afterwards.
constexpr auto Record = testsupport::ShortcutRecordBytes;
using testsupport::TempProgramFolder;
using testsupport::WriteFileBytes;

namespace {

class ShortcutFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguageFile(folder.file("Language/English.lng"));
    CurrentUser.UserName = "anna";
    QDir().mkpath(QString::fromStdString(folder.file("anna")));
  }
  void TearDown() override {
    CloseShortcutFile();
    DoneLanguageLists();
  }
  std::string UserFile() const { return folder.file("anna/anna.skr"); }
  std::string DefaultFile() const { return folder.file("shortcuts-en.skr"); }
  // Hidden and system entries are listed too, so a leftover temporary file would show up in the
  // comparisons.
  QStringList UserFolder() const {
    return QDir(QString::fromStdString(folder.file("anna"))).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }

  TempProgramFolder folder;
};

}  // namespace

// The first open copies the default and starts at position 0. Once the user file exists, a changed
// default is ignored, and reopening reads the user's single record.
TEST_F(ShortcutFileTest, FirstOpeningCopiesTheDefaultFileAndLaterOpeningsUseTheCopy) {
  const std::string shipped = ReadFileBytes(DefaultFile());
  ASSERT_FALSE(shipped.empty());
  OpenShortcutFile();
  EXPECT_TRUE(ShortcutFile.IsOpen());
  EXPECT_EQ(ShortcutFile.Position(), 0);
  ASSERT_TRUE(CloseShortcutFile());
  EXPECT_EQ(ReadFileBytes(UserFile()), shipped);
  EXPECT_EQ(UserFolder(), QStringList{"anna.skr"}) << "nothing left beside the copy";

  // The user's own file is used from now on, whatever becomes of the default.
  const std::string own = Record("Books", "BOOK", "");
  ASSERT_TRUE(WriteFileBytes(UserFile(), own));
  ASSERT_TRUE(WriteFileBytes(DefaultFile(), Record("Other", "OTH", "")));
  OpenShortcutFile();
  ASSERT_EQ(ShortcutRecordCount(), 1);
  ReadShortcutRecord(0);
  EXPECT_EQ(ShortcutBuffer.Code.str(), "BOOK");
  EXPECT_EQ(ShortcutBuffer.Meaning.str(), "Books");
  ASSERT_TRUE(CloseShortcutFile());
  EXPECT_EQ(ReadFileBytes(UserFile()), own);
}

TEST_F(ShortcutFileTest, ADefaultThatCannotBeCopiedLeavesAnEmptyFile) {
  // A FIFO in place of the default file is refused at once, never waited on.
  ASSERT_EQ(::unlink(DefaultFile().c_str()), 0);
  // The copy fails, yet the user still gets an empty anna.skr and no other file.
  ASSERT_EQ(::mkfifo(DefaultFile().c_str(), 0644), 0);
  OpenShortcutFile();
  EXPECT_EQ(ShortcutRecordCount(), 0);
  ASSERT_TRUE(CloseShortcutFile());
  EXPECT_EQ(UserFolder(), QStringList{"anna.skr"});
  EXPECT_TRUE(ReadFileBytes(UserFile()).empty());
}

TEST_F(ShortcutFileTest, AnExistingFileThatCannotBeOpenedIsNeverReplacedOrEmptied) {
  const std::string own = Record("Books", "BOOK", "") + Record("Rent", "RENT", "");
  ASSERT_TRUE(WriteFileBytes(UserFile(), own));
  // Read-only, so the open throws, and both records stay as they were.
  ASSERT_EQ(::chmod(UserFile().c_str(), 0444), 0);
  EXPECT_THROW(OpenShortcutFile(), platform::EInOutError);
  EXPECT_FALSE(ShortcutFile.IsOpen());
  EXPECT_EQ(ReadFileBytes(UserFile()), own);
  EXPECT_EQ(UserFolder(), QStringList{"anna.skr"});
}

TEST_F(ShortcutFileTest, NoUserFileAndNoDefaultIsReportedOnceAndWritesNothing) {
  ASSERT_EQ(::unlink(DefaultFile().c_str()), 0);
  EXPECT_THROW(OpenShortcutFile(), platform::EInOutError);
  EXPECT_TRUE(UserFolder().isEmpty());

  testsupport::ModalResponder responder;
  responder.expect("ErrorBox").click("OK");
  // This wrapper catches the same failure, shows one error box naming anna.skr and returns false;
  // closing when nothing is open still returns true.
  EXPECT_FALSE(TryOpenShortcutFile());
  EXPECT_TRUE(responder.last().describe().contains("anna.skr")) << responder.last().describe().toStdString();
  EXPECT_FALSE(ShortcutFile.IsOpen());
  EXPECT_TRUE(CloseShortcutFile());
  EXPECT_TRUE(UserFolder().isEmpty());
}

TEST_F(ShortcutFileTest, RecordsAreWrittenWithPlainLengthsAndScrambledCharacters) {
  ASSERT_TRUE(WriteFileBytes(UserFile(), ""));
  OpenShortcutFile();
  // The buffer is reset before each record so that no field of the previous record carries over.
  ShortcutBuffer = TShortcutRecord{};
  ShortcutBuffer.Meaning = "Fuel";
  ShortcutBuffer.Code = "FUEL";
  ShortcutBuffer.Link = "TRAN";
  WriteShortcutRecord(0);
  ShortcutBuffer = TShortcutRecord{};
  ShortcutBuffer.Meaning = "Savings";
  ShortcutBuffer.Code = "SAVE";
  ShortcutBuffer.Link = ExcludeMarker;
  WriteShortcutRecord(1);
  ASSERT_TRUE(CloseShortcutFile());
  EXPECT_EQ(ReadFileBytes(UserFile()), Record("Fuel", "FUEL", "TRAN") + Record("Savings", "SAVE", "!$@#!"));
}

TEST_F(ShortcutFileTest, CodeTestIgnoresCaseAndBlanksAnywhere) {
  // 'F UEL' is stored with a blank yet matches FUEL; a prefix, a longer code and the empty code do
  // not match.
  ASSERT_TRUE(WriteFileBytes(UserFile(), Record("Food", "FOOD", "") + Record("Fuel", "F UEL", "")));
  OpenShortcutFile();
  struct Case {
    const char* code;
    bool exists;
  } cases[] = {
      {"FOOD", true}, {"food", true}, {" fo od ", true}, {"FUEL", true}, {"fuel", true},
      {"FOO", false}, {"FOODS", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortcutCodeExists(c.code), c.exists) << '"' << c.code << '"';
  // "Čaj" and "ČAJ" are one code: the upper case follows the locale, not ASCII only.
  ASSERT_TRUE(WriteFileBytes(UserFile(), Record("Tea", platform::QStringToAnsi(QString::fromUtf8("Čaj")), "")));
  EXPECT_TRUE(ShortcutCodeExists(platform::QStringToAnsi(QString::fromUtf8("ČAJ"))));
  EXPECT_TRUE(ShortcutFile.IsOpen()) << "the file stays open for the dialog";
}

TEST(FindComboItem, PicksTheExactItemTheFirstOrNone) {
  QComboBox combo;
  combo.addItems({"FOOD", "food", "TRAN"});
  struct Case {
    const char* text;
    int index;
  } cases[] = {{"FOOD", 0}, {"food", 1}, {"TRAN", 2}, {"TRA", 0}, {"XYZ", 0}, {"", 3}};
  for (const Case& c : cases) EXPECT_EQ(FindComboItem(&combo, c.text), c.index) << '"' << c.text << '"';
  QComboBox empty;
  EXPECT_EQ(FindComboItem(&empty, ""), 0);
  EXPECT_EQ(FindComboItem(&empty, "FOOD"), 0);
}
