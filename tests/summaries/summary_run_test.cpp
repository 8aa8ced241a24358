// The summary run over documents written byte by byte: the table built from the
// user's shortcut file, links and informative codes, the periods of the four kinds,
// documents that fail their checks, the read-error question, the same results step
// by step and tick by tick, and the progress dialog with its Cancel and its log.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/core/ShortDate.h"
#include "platform/widgets/Modal.h"
#include "summaries/SummaryProgress.h"
#include "summaries/core/SummaryRun.h"
#include "summaries/core/SummaryTexts.h"
#include "tests/summaries/SummaryFixture.h"
#include "tests/support/ModalResponder.h"
#include "userstate/core/Shortcuts.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

using summarytest::DocumentSpec;
using summarytest::Shortcut;
using testsupport::ModalResponder;
using testsupport::PlainEntry;

namespace {

PlainEntry Entry(const char* date, const char* code, double income, double expense) {
  return PlainEntry{date, "item", code, "", income, expense};
}

class SummaryRunTest : public summarytest::LanguageFixture {
 protected:
  void SetUp() override {
    LanguageFixture::SetUp();
    // Dates in the documents are written in this day.month.year form; TearDown resets the format
    // with an empty string.
    platform::SetShortDateFormatForTests(QStringLiteral("d.M.yyyy"));
    CurrentUser = TUserRecord{};
    CurrentUser.UserName = "JANA";
    // The user's folder must exist before the shortcut file and the documents can be written into
    // it.
    QDir().mkpath(QString::fromStdString(folder.file("JANA")));
    // Each shortcut is meaning, code and link: GROC links to FOOD and CHAIN to GROC, INFO carries
    // the exclusion marker, TOINF links to INFO, and GIFT links to a code that no row has.
    WriteShortcuts({{"Food", "FOOD", ""},
                    {"Groceries", "GROC", "FOOD"},
                    {"Housing", "HOME", ""},
                    {"Savings", "INFO", ExcludeMarker},
                    {"To savings", "TOINF", "INFO"},
                    {"Gifts", "GIFT", "NONE"},
                    {"Chain", "CHAIN", "GROC"}});
    // The run's globals are set again for every test, since an earlier test can leave them
    // changed; by default a total summary reads the documents listed in the member list.
    SummaryKind = skTotal;
    SummaryMonth = 3;
    SummaryYear = 2025;
    // The run takes its documents from this list and removes each one it has used; TearDown clears
    // the pointer because the list dies with the fixture.
    SummaryFileList = &list;
    SummaryCancelled = false;
    SummaryDone = false;
    SummaryFileCount = 0;
    DefaultUserSettings(UserSettings);
    // Error lists stay hidden unless a dialog test turns them on.
    UserSettings.ShowSummaryErrors = 0;
  }
  void TearDown() override {
    SummaryFileList = nullptr;
    // A run stopped inside a document can leave it open; closing it lets the next test write the
    // file again.
    if (SummaryDocumentFile.IsOpen()) SummaryDocumentFile.Close();
    platform::SetShortDateFormatForTests(QString());
    LanguageFixture::TearDown();
  }

  void WriteShortcuts(const std::vector<Shortcut>& shortcuts) {
    // A failed ASSERT here ends only this helper, and the calling test goes on with whatever
    // shortcut file was there.
    ASSERT_TRUE(testsupport::WriteFileBytes(ShortcutFileName("JANA"), summarytest::ShortcutFileBytes(shortcuts)));
  }
  // Writes the document and lists it.
  std::string Document(const std::string& name, const DocumentSpec& spec) {
    // EXPECT rather than ASSERT because this helper returns a value; documents are listed, and so
    // read, in the order this helper is called.
    const std::string path = folder.file("JANA/" + name);
    EXPECT_TRUE(testsupport::WriteFileBytes(path, summarytest::DocumentFileBytes(spec)));
    list.Items.push_back(path);
    return path;
  }

  // Runs to the end, step by step (or tick by tick with the budget).
  TSummaryRun::TStepResult RunToEnd(TSummaryRun& run, bool ticks = false,
                                    std::chrono::microseconds budget = std::chrono::seconds(1)) {
    // Any result other than Finished or Stopped (Other, say) means work is left, so the loop goes
    // on; the guard turns a run that never ends into a failure instead of a hang.
    run.Start();
    for (int guard = 0; guard < 1000000; ++guard) {
      const TSummaryRun::TStepResult r = ticks ? run.Tick(budget) : run.Step();
      if (r == TSummaryRun::Finished || r == TSummaryRun::Stopped) return r;
    }
    ADD_FAILURE() << "the run did not end";
    return TSummaryRun::Stopped;
  }

  const TSummaryRow* Row(const std::string& code) const {
    int index = -1;
    // FindSummaryRow reports the row's position through index; the pointer points into
    // SummaryTable and holds only until the table next changes.
    return FindSummaryRow(code, index) ? &SummaryTable[static_cast<std::size_t>(index)] : nullptr;
  }
  // A missing row gives -1, so a test can tell it apart from a row whose income is 0.
  double Income(const std::string& code) const { return Row(code) ? Row(code)->Income : -1; }

  TStringList list;
};

}  // namespace

TEST_F(SummaryRunTest, RowsComeFromTheShortcutFileThenInOrderOfFirstAppearance) {
  // XY is summed from two entries as incomes 1 + 3 = 4 and expense 0.5, while the lower-case xy
  // entry goes to a row of its own.
  Document("a.qv3", {{Entry("1.3.2025", "FOOD", 0, 10), Entry("2.3.2025", "GROC", 0, 5),
                      Entry("3.3.2025", "CHAIN", 0, 4), Entry("4.3.2025", "GIFT", 0, 7),
                      Entry("5.3.2025", "XY", 1, 0), Entry("6.3.2025", "xy", 2, 0), Entry("7.3.2025", "XY", 3, 0.5),
                      Entry("8.3.2025", "INFO", 100, 0), Entry("9.3.2025", "TOINF", 50, 0)}});
  TSummaryRun run;
  EXPECT_EQ(RunToEnd(run), TSummaryRun::Finished);

  struct Expected {
    const char* code;
    const char* meaning;
    bool fromFile;
    double income, expense;
    int count;
  };
  // Shortcut rows come first, in the file's order and even with no entries, then the other codes
  // in the order they first appear in the document.
  const Expected expected[] = {
      {"FOOD", "Food", true, 0, 15, 2},     // its own entry and the linked GROC entry
      {"GROC", "Groceries", true, 0, 4, 1}, // CHAIN links here: one link is followed
      {"HOME", "Housing", true, 0, 0, 0},
      {"INFO", "Savings", true, 50, 0, 1},  // its own entry left out, the linked one added
      {"TOINF", "To savings", true, 0, 0, 0},
      {"GIFT", "Gifts", true, 0, 0, 0},     // linked to a missing code: its entry dropped
      {"CHAIN", "Chain", true, 0, 0, 0},
      {"XY", "", false, 4, 0.5, 2},
      {"xy", "", false, 2, 0, 1},           // letter case makes another row
  };
  ASSERT_EQ(SummaryTable.size(), std::size(expected));
  for (std::size_t i = 0; i < SummaryTable.size(); ++i) {
    const TSummaryRow& row = SummaryTable[i];
    SCOPED_TRACE(expected[i].code);
    EXPECT_EQ(row.Code.str(), expected[i].code);
    EXPECT_EQ(row.Meaning.str(), expected[i].meaning);
    EXPECT_EQ(row.FromShortcutFile, expected[i].fromFile);
    EXPECT_EQ(row.Income, expected[i].income);
    EXPECT_EQ(row.Expense, expected[i].expense);
    // Balance is income minus expense, for FOOD 0 - 15 = -15.
    EXPECT_EQ(row.Balance, expected[i].income - expected[i].expense);
    EXPECT_EQ(row.EntryCount, expected[i].count);
  }
  // One document read, the list used up, no errors, and the status shows the end-of-run message.
  EXPECT_EQ(SummaryFileCount, 1);
  EXPECT_TRUE(list.Items.empty());
  EXPECT_TRUE(run.Errors().empty());
  EXPECT_EQ(run.Status(), Message(2));
}

TEST_F(SummaryRunTest, EachKindAdmitsTheEntriesOfItsPeriod) {
  // The incomes are powers of two, so each sum tells which entries were admitted.
  Document("p.qv3", {{Entry("28.2.2025", "HOME", 1, 0), Entry("1.3.2025", "HOME", 2, 0),
                      Entry("15.3.2025", "HOME", 4, 0), Entry("31.3.2025", "HOME", 8, 0),
                      Entry("1.4.2025", "HOME", 16, 0), Entry("15.3.2024", "HOME", 32, 0),
                      Entry("1.1.2026", "HOME", 64, 0), Entry("15.3.2025", "INFO", 1000, 0)}});
  // Date-range bounds as the chooser makes them: the first picker day (15:24:37)
  // minus one day, and the last picker day (15:24:29).
  auto from = [](int y, int m, int d) {
    // The bounds differ in time of day as well as in date: the one-day case runs from 14.3 at
    // 15:24:37 to 15.3 at 15:24:29, and only the 15.3 entry, income 4, lies between them.
    return platform::DateTimeToValue(QDateTime(QDate(y, m, d), QTime(15, 24, 37))) - 1;
  };
  auto to = [](int y, int m, int d) { return platform::DateTimeToValue(QDateTime(QDate(y, m, d), QTime(15, 24, 29))); };
  struct Case {
    const char* name;
    TSummaryKind kind;
    double from, to;
    double homeIncome;
  };
  // Worked sums: March gives 2 + 4 + 8 = 14; the year 2025 adds 28.2 and 1.4 for 31; total takes
  // all seven, 1 + 2 + ... + 64 = 127; a reversed range and an unknown kind admit nothing.
  const Case cases[] = {
      {"monthly", skMonthly, 0, 0, 2 + 4 + 8},
      {"yearly", skYearly, 0, 0, 1 + 2 + 4 + 8 + 16},
      {"total", skTotal, 0, 0, 127},
      {"one day", skDateRange, from(2025, 3, 15), to(2025, 3, 15), 4},
      {"a month of days", skDateRange, from(2025, 3, 1), to(2025, 3, 31), 2 + 4 + 8},
      {"reversed", skDateRange, from(2025, 3, 31), to(2025, 3, 1), 0},
      {"unknown kind", 9, 0, 0, 0},
  };
  // Each run empties list.Items, so the listed documents are kept here and put back for every
  // case.
  const std::vector<std::string> documents = list.Items;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.Items = documents;
    SummaryKind = c.kind;
    SummaryFrom = c.from;
    SummaryTo = c.to;
    TSummaryRun run;
    EXPECT_EQ(RunToEnd(run), TSummaryRun::Finished);
    EXPECT_EQ(Income("HOME"), c.homeIncome);
    EXPECT_EQ(Income("INFO"), 0);  // informative entries are left out for every kind
  }
}

TEST_F(SummaryRunTest, BigBaseDatesWithTwoDigitYearsAreSummedByTheirDay) {
  // A BigBase document holds short dates, and whole ones of up to 8 characters.
  Document("big.qv3", {{Entry("01.03.25", "HOME", 1, 0), Entry("31.03.25", "HOME", 2, 0),
                        Entry("1.4.2025", "HOME", 4, 0), Entry("15.03.24", "HOME", 8, 0),
                        Entry("05.01.99", "HOME", 16, 0)},
                       2});
  // The spec's second field, 2, chooses the BigBase layout; two-digit years read as 2025, 2024 and
  // 1999, so March 2025 gives 1 + 2, 2025 adds the whole 1.4.2025 for 7, 1999 gives 16, and total
  // gives all five, 31.
  const struct {
    TSummaryKind kind;
    int year;
    double homeIncome;
  } cases[] = {{skMonthly, 2025, 1 + 2}, {skYearly, 2025, 1 + 2 + 4}, {skYearly, 1999, 16}, {skTotal, 0, 31}};
  const std::vector<std::string> documents = list.Items;
  for (const auto& c : cases) {
    // The four expected sums all differ, so the sum alone names the case in the trace.
    SCOPED_TRACE(c.homeIncome);
    list.Items = documents;
    SummaryKind = c.kind;
    SummaryYear = c.year;
    TSummaryRun run;
    EXPECT_EQ(RunToEnd(run), TSummaryRun::Finished);
    EXPECT_EQ(Income("HOME"), c.homeIncome);
    EXPECT_TRUE(run.Errors().empty());
  }
}

TEST_F(SummaryRunTest, AnEmptyDocumentIsCountedAndAddsNothing) {
  // An empty spec writes a document with no entries.
  Document("empty.qv3", {});
  Document("two.qv3", {{Entry("1.3.2025", "HOME", 5, 0), Entry("2.3.2025", "HOME", 6, 0)}});
  WriteShortcuts({});  // an empty shortcut file: every code gets a row of its own
  TSummaryRun run;
  EXPECT_EQ(RunToEnd(run), TSummaryRun::Finished);
  // Total counts 1 for the empty document and 2 for the other, while the progress below counts
  // only the two entries actually read.
  EXPECT_EQ(run.Total(), 1 + 2);  // the engine counts an empty document as one record
  EXPECT_EQ(SummaryFileCount, 2);
  ASSERT_EQ(SummaryTable.size(), 1u);
  EXPECT_EQ(SummaryTable[0].Income, 11);
  EXPECT_FALSE(SummaryTable[0].FromShortcutFile);
  EXPECT_EQ(SummaryProgress, 2);
}

TEST_F(SummaryRunTest, DocumentsThatFailToOpenAreAllReportedInTheFirstStep) {
  // Three listed files that cannot be opened as documents: one that does not exist, one of only 20
  // bytes, and one whose first three bytes are overwritten.
  const std::string missing = folder.file("JANA/missing.qv3");
  list.Items.push_back(missing);
  const std::string shortFile = folder.file("JANA/short.qv3");
  testsupport::WriteFileBytes(shortFile, std::string(20, 'x'));
  list.Items.push_back(shortFile);
  DocumentSpec notADocument;
  const std::string magic = Document("magic.qv3", notADocument);
  std::string bytes = testsupport::ReadFileBytes(magic);
  bytes.replace(0, 3, "XYZ");
  testsupport::WriteFileBytes(magic, bytes);

  TSummaryRun run;
  run.Start();
  // Start reads no document, so the total is still 0.
  EXPECT_EQ(run.Total(), 0);
  // The first step checks every listed document and reports each failure, returning Other; the
  // next step finds nothing left and finishes.
  EXPECT_EQ(run.Step(), TSummaryRun::Other);
  EXPECT_EQ(run.Errors(), (std::vector<std::string>{summaries::FormatMessage(14, {missing}),
                                                     summaries::FormatMessage(14, {shortFile}),
                                                     summaries::FormatMessage(14, {magic})}));
  EXPECT_EQ(run.Status(), summaries::FormatMessage(13, {missing}));  // the label keeps the first name
  EXPECT_TRUE(list.Items.empty());
  EXPECT_EQ(run.Step(), TSummaryRun::Finished);
  EXPECT_EQ(SummaryFileCount, 0);
}

TEST_F(SummaryRunTest, LockedAndProtectedDocumentsPassOnlyTheirChecks) {
  // After the entries come the layout, the key and the password: a foreign key is refused with
  // message 15, the key made from the user's name passes, and a password is asked for each
  // protected document.
  const std::string other = Document("other.qv3", {{Entry("1.3.2025", "HOME", 1, 0)}, 1, -123456789});
  Document("own.qv3", {{Entry("1.3.2025", "HOME", 2, 0)}, 0, StringKey("JANA")});
  const std::string refused = Document("refused.qv3", {{Entry("1.3.2025", "HOME", 4, 0)}, 2, 0, "secret"});
  Document("given.qv3", {{Entry("1.3.2025", "HOME", 8, 0)}, 1, 0, "open"});
  std::vector<std::pair<std::string, std::string>> asked;
  TSummaryRun run;
  // The callback gets the password and the bare file name, not the path, and its answer decides
  // whether the document is read.
  run.AskPassword = [&asked](const std::string& password, const std::string& fileName) {
    asked.emplace_back(password, fileName);
    return password == "open";
  };
  EXPECT_EQ(RunToEnd(run), TSummaryRun::Finished);
  // Only own.qv3 and given.qv3 are summed: 2 + 8.
  EXPECT_EQ(Income("HOME"), 2 + 8);
  EXPECT_EQ(SummaryFileCount, 2);
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"secret", "refused.qv3"}, {"open", "given.qv3"}}));
  EXPECT_EQ(run.Errors(), (std::vector<std::string>{summaries::FormatMessage(15, {other}),
                                                     summaries::FormatMessage(16, {refused})}));
}

TEST_F(SummaryRunTest, AReadErrorAsksWhetherToSkipTheRestOfTheDocument) {
  struct Case {
    const char* name;
    const char* badDate;  // null: a partial record at the end instead
    bool skip;
    TSummaryRun::TStepResult end;
    double homeIncome;
    int files;
    std::size_t listLeft;
  };
  // Yes skips the rest of the broken document and goes on with next.qv3, giving 1 + 2 + 16 with
  // both counted and the list emptied; No stops the run with both documents still listed and only
  // the broken one counted.
  const Case cases[] = {
      {"partial record, Yes", nullptr, true, TSummaryRun::Finished, 1 + 2 + 16, 2, 0},
      {"partial record, No", nullptr, false, TSummaryRun::Stopped, 1 + 2, 1, 2},
      {"bad date, No", "31/3/2025", false, TSummaryRun::Stopped, 1 + 2, 1, 2},
      {"bad date, Yes", "yesterday", true, TSummaryRun::Finished, 1 + 2 + 16, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty list and count, because the previous case can leave documents
    // listed.
    list.Items.clear();
    SummaryFileCount = 0;
    DocumentSpec broken{{Entry("1.3.2025", "HOME", 1, 0), Entry("2.3.2025", "HOME", 2, 0)}};
    if (c.badDate)
      broken.Entries.push_back(Entry(c.badDate, "HOME", 4, 0));
    else
      broken.Trailing = std::string(30, '\x01');
    broken.Entries.push_back(Entry("3.3.2025", "HOME", 8, 0));  // after the bad date; never read
    // Without a bad date the 3.3 entry is taken off again, so the partial record follows the two
    // good entries directly.
    if (!c.badDate) broken.Entries.pop_back();
    const std::string path = Document("broken.qv3", broken);
    Document("next.qv3", {{Entry("1.3.2025", "HOME", 16, 0)}});
    std::vector<std::string> questions;
    TSummaryRun run;
    run.AskReadError = [&](const std::string& text) {
      questions.push_back(text);
      return c.skip;
    };
    EXPECT_EQ(RunToEnd(run), c.end);
    EXPECT_EQ(Income("HOME"), c.homeIncome);
    // Exactly one question is asked, message 47 naming the path, and the same text is kept as the
    // run's only error.
    EXPECT_EQ(questions, std::vector<std::string>{summaries::FormatMessage(47, {path})});
    EXPECT_EQ(run.Errors(), questions);
    EXPECT_EQ(SummaryFileCount, c.files);
    EXPECT_EQ(list.Items.size(), c.listLeft);
  }
}

TEST_F(SummaryRunTest, TicksGiveTheSameRunAsOneStepAtATime) {
  struct Outcome {
    std::vector<TSummaryRow> table;
    std::vector<std::string> errors, questions;
    int files, progress;
    TSummaryRun::TStepResult end;
  };
  const char* codes[] = {"FOOD", "GROC", "CHAIN", "GIFT", "INFO", "TOINF", "NEW", "new", "HOME"};
  // Four documents of 700 entries each in layouts 0, 1, 2, 0, with a partial record at the end of
  // the second and a password on the third; codes cycle through linked, informative and
  // case-different ones.
  auto documents = [&] {
    list.Items.clear();
    for (int d = 0; d < 4; ++d) {
      DocumentSpec spec;
      spec.Kind = std::uint8_t(d % 3);
      for (int i = 0; i < 700; ++i)
        spec.Entries.push_back(PlainEntry{std::to_string(1 + i % 28) + "." + std::to_string(1 + (i + d) % 12) + ".2025",
                                          "x", codes[(i * 7 + d) % 9], "", double(i % 13), (i % 5) * 0.25});
      if (d == 1) spec.Trailing = "partial";
      if (d == 2) spec.Password = "pw";
      Document("doc" + std::to_string(d) + ".qv3", spec);
    }
    // Inserted at index 2, the missing document sits between doc1 and doc2.
    list.Items.insert(list.Items.begin() + 2, folder.file("JANA/gone.qv3"));
  };
  // Every run rebuilds the documents and resets the count because a run empties the list; Yes to
  // every question keeps each run going to its end.
  auto run = [&](bool ticks, std::chrono::microseconds budget) {
    documents();
    SummaryFileCount = 0;
    Outcome o;
    TSummaryRun r;
    r.AskPassword = [](const std::string&, const std::string&) { return true; };
    r.AskReadError = [&o](const std::string& text) {
      o.questions.push_back(text);
      return true;
    };
    o.end = RunToEnd(r, ticks, budget);
    o.table = SummaryTable;
    o.errors = r.Errors();
    o.files = SummaryFileCount;
    o.progress = SummaryProgress;
    return o;
  };
  for (TSummaryKind kind : {skMonthly, skTotal}) {
    SummaryKind = kind;
    // Step takes no budget, so it is left empty for the reference run.
    const Outcome steps = run(false, {});
    // A zero budget makes each tick as short as it can be and five seconds lets one tick cover
    // much; both must match the step-by-step outcome.
    for (std::chrono::microseconds budget : {std::chrono::microseconds(0), std::chrono::microseconds(std::chrono::seconds(5))}) {
      SCOPED_TRACE(budget.count());
      const Outcome ticks = run(true, budget);
      EXPECT_EQ(ticks.end, steps.end);
      EXPECT_EQ(ticks.errors, steps.errors);
      EXPECT_EQ(ticks.questions, steps.questions);
      EXPECT_EQ(ticks.files, steps.files);
      EXPECT_EQ(ticks.progress, steps.progress);
      ASSERT_EQ(ticks.table.size(), steps.table.size());
      for (std::size_t i = 0; i < steps.table.size(); ++i) {
        EXPECT_EQ(ticks.table[i].Code.str(), steps.table[i].Code.str());
        EXPECT_EQ(ticks.table[i].Income, steps.table[i].Income);
        EXPECT_EQ(ticks.table[i].Expense, steps.table[i].Expense);
        EXPECT_EQ(ticks.table[i].Balance, steps.table[i].Balance);
        EXPECT_EQ(ticks.table[i].EntryCount, steps.table[i].EntryCount);
      }
    }
    // Every document that exists is counted, the broken and the protected one included.
    EXPECT_EQ(steps.files, 4);
    // The partial record, the missing document, and the first date that the big
    // layout's 8 characters cut short.
    EXPECT_EQ(steps.errors.size(), 3u);
  }
}

TEST_F(SummaryRunTest, TheRunSumsEveryRecordSizeAsTheRulesSumEachDecodedEntry) {
  // A duplicated code (its first row counts), links to it, to an informative code and
  // to a code that gets a row only later in the run, letter case, and more dates in
  // one document than the run keeps answers for at a time.
  WriteShortcuts({{"Food", "FOOD", ""},
                  {"Food again", "FOOD", "HOME"},
                  {"Groceries", "GROC", "FOOD"},
                  {"Housing", "HOME", ""},
                  {"Savings", "INFO", ExcludeMarker},
                  {"To savings", "TOINF", "INFO"},
                  {"Gifts", "GIFT", "LATER"},
                  {"Empty code", "", "HOME"}});
  // Taking (i * 5) % 12 visits all twelve codes in turn, because 5 and 12 share no factor; among
  // them are a lower-case and a trailing-space FOOD, an empty code, and codes the shortcut file
  // lacks.
  const char* codes[] = {"FOOD", "GROC", "HOME", "INFO", "TOINF", "GIFT", "food", "LATER", "X", "", "GIFT2", "FOOD "};
  struct Period {
    TSummaryKind kind;
    int month, year;
    double from, to;
  };
  // The range bounds are not whole days: 0.4 day before March 1 and 0.6 day after March 31.
  const double march1 = platform::DateToValue(QDate(2025, 3, 1)) - 0.4, march31 = platform::DateToValue(QDate(2025, 3, 31)) + 0.6;
  const Period periods[] = {{skMonthly, 3, 2025, 0, 0}, {skMonthly, 12, 2024, 0, 0}, {skYearly, 0, 2024, 0, 0},
                            {skTotal, 0, 0, 0, 0},      {skDateRange, 0, 0, march1, march31}};
  // Every period is checked in each of the three record layouts.
  for (std::uint8_t kind : {std::uint8_t(0), std::uint8_t(1), std::uint8_t(2)}) {
    SCOPED_TRACE(int(kind));
    DocumentSpec spec{{}, kind};
    for (int i = 0; i < 1500; ++i) {
      // Steps of 37 days modulo 731 spread the dates over 2024 and 2025, whose days number 366 +
      // 365 = 731.
      const QDate date = QDate(2024, 1, 1).addDays((i * 37) % 731);
      // LATER appears only after GIFT's first entries, so those are dropped and the later ones added.
      const char* code = codes[(i * 5) % 12];
      // Of the first 300 entries, those that would carry LATER carry GIFT instead.
      if (i < 300 && std::string(code) == "LATER") code = "GIFT";
      // Dates are written to the width the layout holds, so no entry fails on its date.
      spec.Entries.push_back(PlainEntry{platform::DateToShortText(date, DateCapacityOf(kind)), "item", code, "",
                                        double(i % 17), (i % 3) * 0.75});
    }
    std::string bytes = summarytest::DocumentFileBytes(spec);
    // Every third record has stray bytes after its date's and its code's characters.
    const TRecordLayout& layout = *RecordLayoutOf(kind);
    // The first byte of each date and code field gives its length; a stray byte is put just after
    // that length, inside the field, and only where the field is not already full.
    for (std::size_t i = 0; i < spec.Entries.size(); i += 3) {
      const std::size_t at = DocumentHeaderSize + i * layout.Size;
      const auto dateLength = std::size_t(std::uint8_t(bytes[at + layout.Date]));
      const auto codeLength = std::size_t(std::uint8_t(bytes[at + layout.ShortcutCode]));
      if (dateLength < layout.DateCapacity) bytes[at + layout.Date + 1 + dateLength] = '\x5A';
      if (codeLength < 5) bytes[at + layout.ShortcutCode + 1 + codeLength] = '\x9C';
    }
    const std::string path = folder.file("JANA/all.qv3");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));
    // DecodeEntry needs the header, taken from the file's own first bytes.
    TDocumentHeader header;
    std::memcpy(&header, bytes.data(), DocumentHeaderSize);

    for (const Period& period : periods) {
      SCOPED_TRACE(int(period.kind) * 100 + period.month);
      SummaryKind = period.kind;
      SummaryMonth = period.month;
      SummaryYear = period.year;
      SummaryFrom = period.from;
      SummaryTo = period.to;
      // The rules, entry by entry, on the entries the engine decodes.
      TSummaryRun reference;
      list.Items.clear();
      reference.Start();
      for (std::size_t i = 0; i < spec.Entries.size(); ++i) {
        TEntryRecord entry;
        DecodeEntry(header, reinterpret_cast<const std::uint8_t*>(bytes.data()) + DocumentHeaderSize + i * layout.Size,
                    entry);
        if (SummaryAccepts(entry)) AddToSummary(entry);
      }
      const std::vector<TSummaryRow> expected = SummaryTable;

      // The same file goes through the engine, tick by tick with the default one-second budget.
      list.Items = {path};
      TSummaryRun run;
      EXPECT_EQ(RunToEnd(run, true), TSummaryRun::Finished);
      EXPECT_TRUE(run.Errors().empty());
      // Progress counts every record, 1500, whatever the period admits.
      EXPECT_EQ(SummaryProgress, int(spec.Entries.size()));
      ASSERT_EQ(SummaryTable.size(), expected.size());
      for (std::size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(expected[r].Code.str());
        EXPECT_EQ(SummaryTable[r].Code.str(), expected[r].Code.str());
        EXPECT_EQ(SummaryTable[r].Income, expected[r].Income);
        EXPECT_EQ(SummaryTable[r].Expense, expected[r].Expense);
        EXPECT_EQ(SummaryTable[r].Balance, expected[r].Balance);
        EXPECT_EQ(SummaryTable[r].EntryCount, expected[r].EntryCount);
      }
      // The case is worth its name: entries were taken, and dropped by the late link.
      EXPECT_GT(expected.size(), 8u);
    }
  }
}

TEST_F(SummaryRunTest, ATickGoesOnFromDocumentToDocumentUntilAQuestion) {
  // Two entries per document, so progress grows by 2 for each document read, whatever its kind.
  const PlainEntry entries[] = {Entry("1.3.2025", "FOOD", 0, 10), Entry("2.3.2025", "HOME", 4, 0)};
  const DocumentSpec plain{{std::begin(entries), std::end(entries)}};
  DocumentSpec locked = plain;
  locked.Password = "heslo";
  DocumentSpec cut = plain;
  cut.Trailing = "partial";
  struct Case {
    const char* name;
    std::vector<DocumentSpec> documents;
    std::vector<int> questionsAfterEachTick;  // passwords and read errors asked so far
  };
  // A tick goes on through documents until a question and returns after it: with a password in the
  // middle the first tick asks once and the second finishes; with a locked first and a cut third
  // document, three ticks give 1, 2, 2.
  const Case cases[] = {
      {"three documents", {plain, plain, plain}, {0}},
      {"a password in the middle", {plain, locked, plain}, {1, 1}},
      {"a cut record in the middle", {plain, cut, plain}, {1, 1}},
      {"a password, then a cut record", {locked, plain, cut, plain}, {1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.Items.clear();
    for (std::size_t d = 0; d < c.documents.size(); ++d)
      Document("Mesiac " + std::to_string(d + 1) + " \xC5\xA5" "a\xC5\xBE" "k\xC3\xBD.qv3", c.documents[d]);
    SummaryFileCount = 0;
    int questions = 0;
    TSummaryRun run;
    run.AskPassword = [&questions](const std::string&, const std::string&) {
      ++questions;
      return true;
    };
    run.AskReadError = [&questions](const std::string&) {
      ++questions;
      return true;  // Yes: on with the next document
    };
    run.Start();
    std::vector<int> asked;
    // At most ten ticks are taken, so a run that never finishes still ends the loop.
    for (TSummaryRun::TStepResult r = TSummaryRun::Other; r != TSummaryRun::Finished && asked.size() < 10;) {
      r = run.Tick(std::chrono::seconds(5));
      asked.push_back(questions);
    }
    EXPECT_EQ(asked, c.questionsAfterEachTick);
    // Every document is used up and all entries count, those of the cut and the locked document
    // included.
    EXPECT_TRUE(list.Items.empty());
    EXPECT_EQ(SummaryProgress, int(2 * c.documents.size()));
  }
}

// ---------------------------------------------------------------------------------
// The progress dialog.

TEST_F(SummaryRunTest, DialogRunsToTheEndAndShowsTheErrorListWhenAsked) {
  // One readable document and one missing, with the error list turned on, so the log form follows
  // the progress dialog.
  Document("a.qv3", {{Entry("1.3.2025", "HOME", 5, 0)}});
  const std::string missing = folder.file("JANA/missing.qv3");
  list.Items.push_back(missing);
  UserSettings.ShowSummaryErrors = 1;
  ModalResponder responder;
  responder.expect("doSum");
  QString logText;
  // The log text is read while the form is shown; Button1 then closes it.
  responder.expect("LogForm").run([&logText](QDialog& d) {
    logText = d.findChild<QPlainTextEdit*>("LogList")->toPlainText();
  }).click("Button1");
  RunSummaryProgress();
  // The first window shown is the progress dialog, the second the log.
  EXPECT_EQ(responder.shown().at(0).title, platform::AnsiToQString("... prebieha sumariz\xE1" "cia s\xFA" "borov"));
  EXPECT_EQ(responder.shown().at(1).title.toStdString(), Message(4));
  // The log holds just the missing document's message.
  EXPECT_EQ(platform::QStringToAnsi(logText), summaries::FormatMessage(14, {missing}));
  EXPECT_TRUE(SummaryDone);
  EXPECT_FALSE(SummaryCancelled);
  EXPECT_EQ(Income("HOME"), 5);
}

TEST_F(SummaryRunTest, DialogCancelAskedYesShowsNoResult) {
  DocumentSpec big;
  // Thirty thousand entries keep the run going long enough for the progress dialog's Button1 to
  // come before the end.
  for (int i = 0; i < 30000; ++i) big.Entries.push_back(Entry("1.3.2025", "HOME", 1, 0));
  Document("big.qv3", big);
  UserSettings.ShowSummaryErrors = 1;
  ModalResponder responder;
  responder.expect("doSum").click("Button1");
  responder.expect("msgForm").click("Button1");  // Yes
  RunSummaryProgress();
  // The last window shown is the question, worded by message 12; Yes leaves the run cancelled and
  // not done.
  EXPECT_EQ(responder.last().label("Label1").trimmed().toStdString(), Message(12));
  EXPECT_TRUE(SummaryCancelled);
  EXPECT_FALSE(SummaryDone);
}

TEST_F(SummaryRunTest, DialogStoppedAtTheReadErrorStillShowsWhatWasSummed) {
  // One entry, layout 1, no key and no password, then a partial record.
  Document("broken.qv3", {{Entry("1.3.2025", "HOME", 5, 0)}, 1, 0, "", "partial"});
  Document("next.qv3", {{Entry("1.3.2025", "HOME", 7, 0)}});
  ModalResponder responder;
  responder.expect("doSum");
  responder.expect("msgForm").click("Button2");  // No: stop the run
  RunSummaryProgress();
  // No stops the run, yet it counts as done and keeps the 5 already summed; next.qv3 is not read.
  EXPECT_TRUE(SummaryDone);
  EXPECT_EQ(Income("HOME"), 5);
}

TEST_F(SummaryRunTest, DialogTakesItsFirstTickOnceShown) {
  Document("Marec.qv3", {{Entry("1.3.2025", "HOME", 5, 0), Entry("2.3.2025", "HOME", 6, 0)}});
  std::unique_ptr<TdoSum> progress(new TdoSum);
  // FormCreate alone, without showing, so the timer can already be running before ShowModal.
  progress->FormCreate();
  // Events before the dialog is shown (a plug-in's message during the creation, say)
  // run no step, though the timer is enabled from the creation.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // After 30 ms of events nothing has been read and the document is still listed.
  EXPECT_EQ(SummaryProgress, 0);
  EXPECT_EQ(list.Items.size(), 1u);
  ModalResponder responder;
  responder.expect("doSum");
  // Showing the dialog takes the run to its end.
  platform::ShowModal(progress.get());
  EXPECT_EQ(SummaryProgress, 2);
  EXPECT_TRUE(list.Items.empty());
  EXPECT_EQ(Income("HOME"), 11);
}

// Paints of a widget, each with the entries read by then.
class PaintLog : public QObject {
 public:
  // SummaryProgress at each paint, in the order of the paints.
  std::vector<int> progressAtPaint;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only records; the event goes on to the base filter, so painting is unchanged.
    if (event->type() == QEvent::Paint) progressAtPaint.push_back(SummaryProgress);
    return QObject::eventFilter(watched, event);
  }
};

TEST_F(SummaryRunTest, DialogIsPaintedThenTakesItsFirstTickAtOnce) {
  Document("Apr\xC3\xADl \xC4\xBE" "adov\xC3\xA9.qv3", {{Entry("1.4.2025", "HOME", 5, 0), Entry("2.4.2025", "FOOD", 6, 0)}});
  std::unique_ptr<TdoSum> progress(new TdoSum);
  progress->FormCreate();
  // A timer that never comes while the test runs: the first tick must not wait for it.
  progress->Timer1->setInterval(std::chrono::hours(1));
  PaintLog paints;
  progress->installEventFilter(&paints);
  ModalResponder responder;
  responder.expect("doSum");
  // With the timer held back, only the tick taken at show can have read the two entries before
  // ShowModal returns Accepted.
  EXPECT_EQ(platform::ShowModal(progress.get()), QDialog::Accepted);
  ASSERT_FALSE(paints.progressAtPaint.empty());
  // A first paint at 0 shows the dialog was drawn before any entry was read.
  EXPECT_EQ(paints.progressAtPaint.front(), 0) << "the dialog was not painted before its work";
  EXPECT_EQ(SummaryProgress, 2);
  EXPECT_TRUE(list.Items.empty());
  // FOOD's 6 goes to its own row, so HOME holds only 5.
  EXPECT_EQ(Income("HOME"), 5);
}

TEST_F(SummaryRunTest, DialogGaugeShowsTheEntriesReadBeforeAQuestion) {
  Document("Janu\xC3\xA1r.qv3", {{Entry("1.1.2025", "HOME", 1, 0), Entry("2.1.2025", "HOME", 2, 0),
                                   Entry("3.1.2025", "HOME", 4, 0)}});
  Document("Febru\xC3\xA1r rozbit\xC3\xBD.qv3", {{Entry("1.2.2025", "HOME", 8, 0)}, 1, 0, "", "partial"});
  Document("Marec.qv3", {{Entry("1.3.2025", "HOME", 16, 0)}});
  ModalResponder responder;
  responder.expect("doSum");
  int gaugeAtQuestion = -1;
  responder.expect("msgForm")
      .run([&gaugeAtQuestion](QDialog&) {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->objectName() == QLatin1String("doSum")) gaugeAtQuestion = w->findChild<QProgressBar*>("Gauge1")->value();
      })
      .click("Button1");  // Yes: the next document
  RunSummaryProgress();
  // The gauge shows the entries read before the question: the first document's three
  // and the broken one's whole entry.
  EXPECT_EQ(gaugeAtQuestion, 4);
  EXPECT_TRUE(SummaryDone);
  // Yes keeps the broken document's whole entry and reads the third: 1 + 2 + 4 + 8 + 16 = 31.
  EXPECT_EQ(Income("HOME"), 31);
}

TEST_F(SummaryRunTest, NoShortcutFileAndNoDefaultMeansNoRun) {
  // Both the user's shortcut file and the default one named by option text 16 are removed.
  QFile::remove(QString::fromStdString(ShortcutFileName("JANA")));
  QFile::remove(QString::fromStdString(folder.file(GetLangText(OptionTexts, 16))));
  Document("a.qv3", {{Entry("1.3.2025", "HOME", 5, 0)}});
  ModalResponder responder;
  // The run fails with an I/O exception before any window is shown and is not marked done.
  EXPECT_THROW(RunSummaryProgress(), platform::EInOutError);
  EXPECT_TRUE(responder.shown().empty());
  EXPECT_FALSE(SummaryDone);
}
