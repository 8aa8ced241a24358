// The file automaton at login, with the real main window: which month's document it
// opens or makes, the carried-balance entry read back from the file, the automatic
// summary of the previous month, and LastMonth / LastYear.
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "account/AccountWindow.h"
#include "documents/DocumentFile.h"
#include "documents/LanguageTexts.h"
#include "platform/core/ShortDate.h"
#include "platform/widgets/StringGrid.h"
#include "shell/FileAutomaton.h"
#include "shell/Login.h"
#include "summaries/SummaryWindow.h"
#include "tests/summaries/SummaryFixture.h"
#include "tests/support/ModalResponder.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

using summarytest::DocumentSpec;
using testsupport::ModalResponder;
using testsupport::PlainEntry;

namespace {

// Pairs an entry's income and expense, compared exactly with ==.
struct Amounts {
  double income, expense;
  bool operator==(const Amounts& o) const { return income == o.income && expense == o.expense; }
};

// A main window with a single FOOD shortcut, the automaton and the carried balance switched on,
// and no automatic summary or error list. Individual tests switch these back on.
class FileAutomatonTest : public summarytest::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    WriteShortcuts({{"Food", "FOOD", ""}});
    UserSettings.FileAutomaton = 1;
    UserSettings.CarryBalance = 1;
    UserSettings.AutoSummaryPreviousMonth = 0;
    UserSettings.ShowSummaryErrors = 0;
  }
  // For example, month 4 of 2025 gives the user-folder path of MonthNames[4] followed by
  // "2025.qv3".
  std::string Monthly(int month, int year) const { return UserFile(MonthNames[std::size_t(month)] + std::to_string(year) + ".qv3"); }
  // A document whose entries sum to the balance.
  void Document(const std::string& path, double balance, int entries = 2) {
    DocumentSpec spec;
    for (int i = 0; i < entries; ++i) spec.Entries.push_back(PlainEntry{platform::DateToShortText(QDate(2025, 3, 1)), "x", "FOOD", "", 0, 0});
    if (entries > 0) {
      spec.Entries[0].Income = balance + 50;
      spec.Entries.back().Expense += 50;
    }
    ASSERT_TRUE(testsupport::WriteFileBytes(path, summarytest::DocumentFileBytes(spec)));
  }
  // The entries of a document, read back through the engine.
  static std::vector<TEntryRecord> Entries(const std::string& path) {
    std::vector<TEntryRecord> entries;
    platform::RecordFile file;
    TDocumentHeader header;
    if (!OpenDocumentFile(file, path, header)) {
      ADD_FAILURE() << "no document " << path;
      return entries;
    }
    while (!file.Eof()) {
      TEntryRecord e;
      CurrentDocumentHeader = header;
      ReadDocumentRecord(file, e);
      entries.push_back(e);
    }
    file.Close();
    return entries;
  }
  // Paths of the account windows in MDI order, so back() is the one opened last.
  std::vector<std::string> OpenAccountDocuments() const {
    std::vector<std::string> paths;
    for (QMdiSubWindow* child : form->MDIChildren())
      if (auto* w = qobject_cast<TfQEV*>(child)) paths.push_back(w->Document.DocumentPath);
    return paths;
  }
};

}  // namespace

// The document of LastMonth and LastYear gives the single carried entry: a surplus as income, a
// deficit as its size in expenses, and zero or a missing file as 0 and 0. A last run in the
// current month, or a month of 13, makes no carried entry. A file under another language's month
// name is not found.
TEST_F(FileAutomatonTest, OpensOrMakesThisMonthsDocumentAndCarriesTheBalance) {
  struct Case {
    const char* name;
    int lastMonth, lastYear;
    std::map<std::string, double> before;  // documents there before: path -> balance
    std::vector<Amounts> entries;          // the entries of this month's document afterwards
  };
  const std::string april = Monthly(4, 2025), march = Monthly(3, 2025), lastApril = Monthly(4, 2024);
  const std::string slovakMarch = UserFile("Marec2025.qv3");
  const Case cases[] = {
      {"first login", 4, 2025, {}, {}},
      {"surplus of 250", 3, 2025, {{march, 250}}, {{250, 0}}},
      {"deficit of 80", 3, 2025, {{march, -80}}, {{0, 80}}},
      {"exactly 0", 3, 2025, {{march, 0}}, {{0, 0}}},
      {"no previous document", 3, 2025, {}, {{0, 0}}},
      {"last run a year ago in the same month", 4, 2024, {{lastApril, 250}}, {{250, 0}}},
      {"the previous month under another language", 3, 2025, {{slovakMarch, 250}}, {{0, 0}}},
      {"a damaged last month: as if never run", 13, 1999, {{march, 250}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty user folder. The shortcuts are written again because the
    // removal deletes them.
    QDir(QString::fromStdString(UserFile(""))).removeRecursively();
    QDir().mkpath(QString::fromStdString(UserFile("")));
    WriteShortcuts({{"Food", "FOOD", ""}});
    for (const auto& [path, balance] : c.before) Document(path, balance);
    UserSettings.LastMonth = std::uint8_t(c.lastMonth);
    UserSettings.LastYear = std::uint16_t(c.lastYear);
    RunFileAutomaton("JANA", 4, 2025);
    const std::vector<TEntryRecord> entries = Entries(april);
    ASSERT_EQ(entries.size(), c.entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ((Amounts{entries[i].Income, entries[i].Expense}), c.entries[i]);
      // The carried entry is dated today, not the first of the month, and named from the settings'
      // CarriedBalanceText.
      EXPECT_EQ(entries[i].Date.str(), platform::DateToShortText(QDate::currentDate()));
      EXPECT_EQ(entries[i].ItemName.str(), UserSettings.CarriedBalanceText.str());
      EXPECT_EQ(entries[i].ShortcutCode.str(), "ZOST");
      EXPECT_EQ(entries[i].Note.str(), "");
    }
    EXPECT_EQ(OpenAccountDocuments().back(), april);
    EXPECT_EQ(UserSettings.LastMonth, 4);
    EXPECT_EQ(UserSettings.LastYear, 2025);
    // The windows are deleted so the next case's back() is the document it opens.
    for (QMdiSubWindow* child : form->MDIChildren()) delete child;
  }
}

// When LastMonth is already April, the existing document is only opened, with its bytes unchanged.
// Once it is deleted it is made again with no entries, even though March holds 250.
TEST_F(FileAutomatonTest, TheSameMonthOnlyOpensItsDocumentOrMakesItAgainEmpty) {
  const std::string april = Monthly(4, 2025);
  Document(Monthly(3, 2025), 250);
  UserSettings.AutoSummaryPreviousMonth = 1;  // no summary runs when the document is there
  UserSettings.LastMonth = 4;
  UserSettings.LastYear = 2025;
  Document(april, 10, 3);
  const std::string bytes = testsupport::ReadFileBytes(april);
  RunFileAutomaton("JANA", 4, 2025);
  EXPECT_EQ(testsupport::ReadFileBytes(april), bytes);
  EXPECT_EQ(OpenAccountDocuments(), std::vector<std::string>{april});

  // Deleted by the user: made again, empty, without a carried balance.
  for (QMdiSubWindow* child : form->MDIChildren()) delete child;
  QFile::remove(QString::fromStdString(april));
  UserSettings.AutoSummaryPreviousMonth = 0;
  RunFileAutomaton("JANA", 4, 2025);
  EXPECT_TRUE(Entries(april).empty());
}

// The automaton's own settings set the new header's record size kind and owner key. The key is
// StringKey of the logged-in name.
TEST_F(FileAutomatonTest, TheNewDocumentHasTheAutomatonsOwnerAndRecordSize) {
  UserSettings.AutomatonOwnerOnly = 1;
  UserSettings.AutomatonRecordSizeKind = 2;
  UserSettings.LastMonth = 4;
  UserSettings.LastYear = 2025;
  RunFileAutomaton("JANA", 4, 2025);
  platform::RecordFile file;
  TDocumentHeader header;
  ASSERT_TRUE(OpenDocumentFile(file, Monthly(4, 2025), header));
  EXPECT_EQ(header.RecordSizeKind, 2);
  EXPECT_EQ(header.OwnerKey, StringKey("JANA"));
}

// Kind 2 stores a two-digit year. The date must still read back as today in each of the three
// record size kinds.
TEST_F(FileAutomatonTest, TheCarriedBalanceIsDatedTodayInEveryRecordSize) {
  const std::string april = Monthly(4, 2025);
  for (std::uint8_t kind : {0, 1, 2}) {
    SCOPED_TRACE(int(kind));
    for (QMdiSubWindow* child : form->MDIChildren()) delete child;
    QFile::remove(QString::fromStdString(april));
    Document(Monthly(3, 2025), 250);
    UserSettings.AutomatonRecordSizeKind = kind;
    UserSettings.LastMonth = 3;
    UserSettings.LastYear = 2025;
    RunFileAutomaton("JANA", 4, 2025);
    const std::vector<TEntryRecord> entries = Entries(april);
    ASSERT_EQ(entries.size(), 1u);
    QDate date;
    EXPECT_TRUE(platform::ShortTextToDate(entries[0].Date.str(), date)) << entries[0].Date.str();
    EXPECT_EQ(date, QDate::currentDate());
  }
}

TEST_F(FileAutomatonTest, ThePreviousMonthIsSummarisedWhenAsked) {
  UserSettings.AutoSummaryPreviousMonth = 1;
  UserSettings.ShowSummaryErrors = 1;
  UserSettings.LastMonth = 3;
  UserSettings.LastYear = 2025;
  Document(Monthly(3, 2025), 250);
  ModalResponder responder;
  responder.expect("doSum");
  RunFileAutomaton("JANA", 4, 2025);
  ASSERT_EQ(OpenSummaryWindows().size(), 1u);
  const TfSum* w = OpenSummaryWindows()[0];
  // March's summary has 300 of income and 50 of expenses in row 1, matching what Document wrote
  // for a balance of 250.
  EXPECT_EQ(w->SummaryHeader.PeriodText.str(), MonthNames[3] + "/2025");
  EXPECT_EQ(w->dTab->Cells(1, 1), "300");
  EXPECT_EQ(w->dTab->Cells(2, 1), "50");

  // A first login summarises the new, empty document; a missing previous document
  // is reported in the error list.
  for (QMdiSubWindow* child : form->MDIChildren()) delete child;
  // The last run was June, and no June document exists. The July run therefore shows the LogForm
  // error list after the summary.
  UserSettings.LastMonth = 6;
  UserSettings.LastYear = 2025;
  responder.expect("doSum");
  responder.expect("LogForm").click("Button1");
  RunFileAutomaton("JANA", 7, 2025);
  // The error list appears with a title that is not empty.
  EXPECT_NE(responder.last().title, QString());
  ASSERT_EQ(OpenSummaryWindows().size(), 1u);
  EXPECT_EQ(OpenSummaryWindows()[0]->dTab->RowCount(), 2);
}

// LogInUser makes the current month's document, and moves LastYear from 1990, only when
// FileAutomaton is set.
TEST_F(FileAutomatonTest, RunsAtLoginOnlyWhenSwitchedOn) {
  const QDate today = QDate::currentDate();
  const std::string current = Monthly(today.month(), today.year());
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    DefaultUserSettings(UserSettings);
    UserSettings.FileAutomaton = on;
    UserSettings.TipsAtStart = 0;
    UserSettings.LastMonth = 1;
    UserSettings.LastYear = 1990;
    SaveUserSettings("JANA");
    LoggedIn = false;
    LogInUser("JANA");
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(current)), on);
    EXPECT_EQ(UserSettings.LastYear, on ? today.year() : 1990);
    for (QMdiSubWindow* child : form->MDIChildren()) delete child;
  }
}

// MonthlyDocumentName puts '_' in place of '/' and newline in the month name, so the document
// stays in JANA's folder. Month 0 gives just the year.
TEST(MonthlyDocumentName, StaysInTheUsersFolder) {
  testsupport::TempProgramFolder folder;
  MonthNames[5] = "Ma/y";
  MonthNames[6] = std::string("Ju\nne");
  EXPECT_EQ(MonthlyDocumentName("JANA", 5, 2025), folder.file("JANA/Ma_y2025.qv3"));
  EXPECT_EQ(MonthlyDocumentName("JANA", 6, 2025), folder.file("JANA/Ju_ne2025.qv3"));
  EXPECT_EQ(MonthlyDocumentName("JANA", 0, 2025), folder.file("JANA/2025.qv3"));
}
