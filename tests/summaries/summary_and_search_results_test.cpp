// The results of the summary run and of the search across documents over a varied
// folder, against a plain rendering of their rules in this file: every entry decoded
// whole by the engine, its date parsed as text, its row found by a linear search, its
// texts matched word by word. The folder holds all three record sizes, both
// scramblers, Slovak texts and codes, dates at the edges of months and years,
// two-digit years of the big layout, dates that name no day, codes without a row,
// amounts that are no numbers, cut-off records and files that are no documents.
#include <QDate>
#include <QDir>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "account/core/WordMatch.h"
#include "documents/DocumentFile.h"
#include "documents/ShortTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/ShortDate.h"
#include "summaries/core/DocumentSearch.h"
#include "summaries/core/SummaryRun.h"
#include "summaries/core/SummaryTexts.h"
#include "tests/summaries/SummaryFixture.h"
#include "tests/support/DocumentBytes.h"
#include "userstate/core/Shortcuts.h"
#include "userstate/core/Users.h"

using summarytest::Shortcut;
using testsupport::PlainEntry;

namespace {

// Converts a UTF-8 literal to the ANSI code page through QString, so Slovak letters reach the
// engine as the same single-byte text it stores and compares.
std::string A(const char* utf8) { return platform::QStringToAnsi(QString::fromUtf8(utf8)); }

const std::vector<Shortcut>& Shortcuts() {
  // The order matters: the reference table keeps these rows in this order, and its linear search
  // finds the first row of a code. HOME appears twice, so the second HOME row never gathers sums.
  // INFO carries ExcludeMarker, which excludes it. GIFT and LOST link to codes that have no row at
  // the start, and CHAIN links to GROC, which itself links on.
  static const std::vector<Shortcut> shortcuts = {
      {"Food", "FOOD", ""},          {"Groceries", "GROC", "FOOD"}, {"Housing", "HOME", ""},
      {"Savings", "INFO", ExcludeMarker}, {"To savings", "TOINF", "INFO"}, {"Gifts", "GIFT", "X1"},
      {"Chain", "CHAIN", "GROC"},    {A("Život"), A("ŽIVOT"), ""},   {"Housing again", "HOME", ""},
      {A("Čaj"), A("čaj"), ""},      {"Lost", "LOST", "NONE"},
  };
  return shortcuts;
}

// The row rules of a summary, as plainly as they read.
struct ReferenceOutcome {
  // Shortcut rows first, then one appended row per new entry code, in the order the codes are
  // first accepted.
  std::vector<TSummaryRow> table;
  std::vector<std::string> errors;
  // Documents opened and accepted, whether or not their entries later fail.
  int files = 0;
  // Entries decoded with a parsed date, accepted or not.
  int progress = 0;
  bool stopped = false;
  // Paths still in the list when the run stops, the failing one included.
  std::size_t left = 0;
};

// Reproduces a summary run over the paths in order. A file that fails to open, or whose owner key
// is neither zero nor JANA's, adds an error and is passed over. An entry that fails to decode, or
// whose date does not parse, adds an error. It then either ends the whole run or drops the rest of
// that file. Each accepted entry adds to its code's row, or to the row its link names, or creates
// a new row.
ReferenceOutcome ReferenceSummary(const std::vector<std::string>& paths, bool skipOnError) {
  ReferenceOutcome o;
  for (const Shortcut& s : Shortcuts()) {
    TSummaryRow row;
    row.Code = s.Code;
    row.Link = s.Link;
    row.Meaning = s.Meaning;
    row.FromShortcutFile = true;
    o.table.push_back(row);
  }
  // Scans from the first row, so the earliest row of a code wins. The comparison is byte for byte,
  // so "food" and "FOOD" are different codes. On a miss, index is left equal to the table size.
  auto find = [&o](const std::string& code, std::size_t& index) {
    for (index = 0; index < o.table.size(); ++index)
      if (o.table[index].Code.str() == code) return true;
    return false;
  };
  for (std::size_t p = 0; p < paths.size(); ++p) {
    // The name used in messages, in ANSI, as for chránený.qv3.
    const std::string shown = platform::FileNameToAnsi(paths[p]);
    platform::RecordFile file;
    TDocumentHeader header;
    if (!OpenDocumentFile(file, paths[p], header)) {
      o.errors.push_back(summaries::FormatMessage(14, {shown}));
      continue;
    }
    // Zero means no owner. locked.qv3 (-123456789) gets message 15, while own.qv3 (StringKey of
    // JANA) is read.
    if (header.OwnerKey != 0 && header.OwnerKey != StringKey("JANA")) {
      o.errors.push_back(summaries::FormatMessage(15, {shown}));
      continue;
    }
    ++o.files;  // a protected document's password is given
    for (int index = 0;; ) {
      // Set again before every check and read, so each record is decoded with this file's header.
      CurrentDocumentHeader = header;
      // Reading ends at the end of the file or after as many records as DocumentRecordCount
      // reports, whichever comes first.
      if (file.Eof() || DocumentRecordCount(file) <= index) break;
      ++index;
      TEntryRecord e;
      bool read = true;
      // A record that cannot be decoded is treated like one whose date names no day.
      try {
        ReadDocumentRecord(file, e);
      } catch (const std::exception&) {
        read = false;
      }
      int y = 0, m = 0, d = 0;
      if (!read || !platform::ShortTextToDateParts(e.Date.str(), y, m, d)) {
        o.errors.push_back(summaries::FormatMessage(47, {shown}));
        // If the first failure is in baddate.qv3, the fourth of the twelve paths (p = 3), left is
        // 12 - 3 = 9.
        if (!skipOnError) {
          o.stopped = true;
          o.left = paths.size() - p;
          return o;
        }
        // When skipping, only the rest of this file is abandoned. The failing entry is not counted
        // in progress.
        break;
      }
      const std::string code = e.ShortcutCode.str();
      std::size_t r = 0;
      // Only an entry whose own row carries ExcludeMarker (INFO) is excluded. TOINF links to INFO
      // but is not itself excluded, so its sums land in INFO's row.
      const bool excluded = find(code, r) && o.table[r].Link.str() == ExcludeMarker;
      bool accepted = false;
      // Any other kind, such as 9 in the test, accepts nothing. The table then holds only the
      // shortcut rows, while progress still counts every entry.
      switch (SummaryKind) {
        case skMonthly: accepted = !excluded && m == SummaryMonth && y == SummaryYear; break;
        case skYearly: accepted = !excluded && y == SummaryYear; break;
        case skTotal: accepted = !excluded; break;
        case skDateRange: {
          // Only the day is compared, at midnight. Both ends are inclusive, since only values
          // strictly outside the bounds are refused.
          const double day = platform::DateToValue(QDate(y, m, d));
          accepted = !(day < SummaryFrom || day > SummaryTo) && !excluded;
          break;
        }
        default: break;
      }
      if (accepted) {
        // A link is followed one step only. CHAIN's sums go to GROC and not on to FOOD. GIFT's go
        // nowhere unless an entry coded X1 has already appended an X1 row. Such an entry is
        // dropped from the sums but still counted in progress.
        if (find(code, r)) {
          const std::string link = o.table[r].Link.str();
          // With no link, r still points at the code's own row. Otherwise find moves r to the
          // linked row, or fails and nothing is added.
          if (link.empty() || find(link, r)) {
            o.table[r].Income += e.Income;
            o.table[r].Expense += e.Expense;
            o.table[r].Balance += e.Income - e.Expense;
            o.table[r].EntryCount += 1;
          }
        } else {
          // An unknown code gets its own row, including the empty code and lower-case variants
          // such as "food" or "x1". Later entries with the same code find this row.
          TSummaryRow row;
          row.Code = code;
          row.Income = e.Income;
          row.Expense = e.Expense;
          row.Balance = e.Income - e.Expense;
          row.EntryCount = 1;
          o.table.push_back(row);
        }
      }
      ++o.progress;
    }
  }
  return o;
}

// The word rules, step by step as they are stated.
bool IsSeparator(char c) { return c == ' ' || c == '!' || c == ',' || c == '.' || c == '?'; }

// Cuts both texts to 255 bytes and splits the cell at separators. A word that ends at the end of
// the cell keeps any final separator: "ab." yields the word "ab.". Splitting stops once one byte
// or less is left, so in "ab c" the "c" is never tried. A leading separator yields an empty word.
// The result is true if any word matches.
bool ReferenceMatchWords(const std::string& cellText, const std::string& searched, bool similar, bool caseSensitive) {
  std::string rest = cellText.substr(0, 255);
  const std::string text = searched.substr(0, 255);
  bool result = false;
  while (rest.size() > 1) {
    std::size_t p = 1;
    while (!IsSeparator(rest[p - 1]) && p < rest.size()) ++p;
    std::string word = p < rest.size() ? rest.substr(0, p - 1) : rest;
    std::string t = text;
    if (!caseSensitive) {
      word = UpperShortString(word);
      t = UpperShortString(t);
    }
    bool match = false;
    if (!similar) {
      // Prefix rule: "refuel" matches "ref", but "re" does not match "ref".
      match = word.size() >= t.size() && word.compare(0, t.size(), t) == 0;
    } else {
      // m counts equal bytes at the same place, and k counts the others, including places past the
      // word's end. "mouse" against "house" gives m = 4, k = 1, a ratio of 0.25, which matches.
      // "HOSE" against "HOUSE" gives m = 2, k = 3, which does not. An empty searched text gives k
      // = 0 and matches every word tried.
      int m = 0, k = 0;
      for (std::size_t i = 0; i < t.size(); ++i) (i < word.size() && word[i] == t[i]) ? ++m : ++k;
      match = k == 0 || (m > 0 && double(k) / double(m) < 0.5);
    }
    if (match) result = true;
    rest = rest.substr(p);
  }
  return result;
}

// The texts the entries and the searches are made of.
const std::vector<std::string>& Pieces() {
  // Slovak words in several cases, lone and doubled separators, near-miss words and numbers with a
  // dot, so the matching paths are all exercised.
  static const std::vector<std::string> pieces = {
      A("čaj"), A("ČAJ"), A("Čaj"), A("áno"), A("ÁNO"), A("ďaleko"), A("ľad"), A("Ľad"), A("ňou"), A("ôsmy"),
      A("ŕba"), A("šťava"), A("ŠŤAVA"), A("ťava"), A("žena"), A("ŽENA"), "food", "Food", "FOOD", "rent",
      "Rent", "paid", "Paid.", "a", "b", "x", "ab", " ", ",", ".", "!", "?", "  ", ",.", "refund", "Refund",
      "refuel", "house", "mouse", "HOSE", "cat", "cut", "cuts", A("nákup"), A("Nákup"), A("nákupy"), "1500",
      "12.35"};
  return pieces;
}

// Joins 0 to maxPieces random pieces with nothing between them, so words break only where a piece
// brings a separator. The text may be empty.
std::string RandomText(std::mt19937& random, std::size_t maxPieces) {
  std::uniform_int_distribution<std::size_t> count(0, maxPieces), piece(0, Pieces().size() - 1);
  std::string text;
  for (std::size_t n = count(random); n > 0; --n) text += Pieces()[piece(random)];
  return text;
}

struct Folder {
  // Paths in the order they are written; both the run and the reference walk them in this order.
  std::vector<std::string> paths;
};

class SummaryAndSearchResultsTest : public summarytest::LanguageFixture {
 protected:
  void SetUp() override {
    LanguageFixture::SetUp();
    // A fixed short date format, so the d.M.yyyy dates written below parse the same on any
    // machine.
    platform::SetShortDateFormatForTests(QStringLiteral("d.M.yyyy"));
    CurrentUser = TUserRecord{};
    CurrentUser.UserName = "JANA";
    QDir().mkpath(QString::fromStdString(folder.file("JANA")));
    // The shortcut file must exist before any summary reads it; WriteFolder then fills JANA's
    // folder.
    ASSERT_TRUE(testsupport::WriteFileBytes(ShortcutFileName("JANA"), summarytest::ShortcutFileBytes(Shortcuts())));
    SummaryFileCount = 0;
    WriteFolder();
  }
  void TearDown() override {
    // The summary list and document file are globals; clearing them keeps the next test from
    // reaching this fixture's list or an open file.
    SummaryFileList = nullptr;
    if (SummaryDocumentFile.IsOpen()) SummaryDocumentFile.Close();
    platform::SetShortDateFormatForTests(QString());
    LanguageFixture::TearDown();
  }

  struct Document {
    // By default a document has the FK3 magic, record kind 1, no owner, no password and no
    // entries.
    std::string magic = "FK3";
    testsupport::Selectors selectors = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
    std::uint8_t kind = 1;
    std::int32_t owner = 0;
    std::string password;
    int entries = 0;
    int badDateAt = -1;  // the entry whose date names no day
    // Bytes added after the last record.
    std::string trailing;
  };

  // Writes the header, then the records, choosing each field from fixed lists. Kind 2 gets the
  // two-digit-year dates, the other kinds get whole years, and the entry at badDateAt gets one of
  // badDates. The file's path is added to documents.
  void Write(const std::string& name, const Document& d, std::mt19937& random) {
    const char* wholeDates[] = {"31.12.2024", "1.1.2025", "28.2.2025", "29.2.2024", "1.3.2025", "31.3.2025",
                                "30.4.2025",  "1.5.2025", "15.6.2025", "31.12.2025", "1.1.2026", " 2.3.2025",
                                "02.03.2025", "1.3.2025 ", "5.1.1999"};
    const char* shortDates[] = {"31.12.24", "01.01.25", "28.02.25", "29.02.24", "01.03.25", "31.03.25",
                                "05.01.99", "01.01.00", "1.3.2025", "30.04.25", "1.1.2025", "31.12.99"};
    const char* badDates[] = {"29.2.2025", "31.4.2025", "", "x", "1.13.2025"};
    const std::string codes[] = {"FOOD", "GROC", "CHAIN", "GIFT", "INFO", "TOINF", "HOME", A("ŽIVOT"), A("živ"),
                                 A("ŽIV"), "", "X1", "x1", "ABCDE", A("čaj"), A("Čaj"), "LOST", "NONE", "food"};
    const double amounts[] = {0, 12.35, 1500.5, -3.25, 1e-3, 0.1, 99999.99, 7};
    std::string bytes = testsupport::DocumentHeaderBytes(d.magic, d.selectors, d.password, d.owner,
                                                         d.password.empty() ? 0 : 1, d.kind);
    // Picks 0..1000 and takes it modulo each list's size, so every choice comes from the one
    // seeded generator.
    std::uniform_int_distribution<std::size_t> pick(0, 1000);
    for (int i = 0; i < d.entries; ++i) {
      PlainEntry e;
      if (i == d.badDateAt)
        e.Date = badDates[pick(random) % std::size(badDates)];
      else if (d.kind == 2)
        e.Date = shortDates[pick(random) % std::size(shortDates)];
      else
        e.Date = wholeDates[pick(random) % std::size(wholeDates)];
      e.ItemName = RandomText(random, 12);
      e.ShortcutCode = codes[pick(random) % std::size(codes)];
      e.Note = RandomText(random, 12);
      e.Income = amounts[pick(random) % std::size(amounts)];
      e.Expense = amounts[pick(random) % std::size(amounts)];
      // Income is NaN at entries 13, 110, 207… and expense is minus infinity at 21, 110, 199…, so
      // entry 110 has both. Sums that take these in become NaN or infinite, hence the bitwise
      // comparison of sums.
      if (i % 97 == 13) e.Income = std::numeric_limits<double>::quiet_NaN();
      if (i % 89 == 21) e.Expense = -std::numeric_limits<double>::infinity();
      bytes += testsupport::DocumentRecordBytes(d.magic, d.selectors, d.kind, e);
    }
    bytes += d.trailing;
    const std::string path = folder.file("JANA/" + name);
    ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));
    documents.paths.push_back(path);
  }

  void WriteFolder() {
    // A fixed seed makes the folder the same on every run. Every document draws from one generator
    // in turn, so changing an earlier document changes the entries of all later ones.
    std::mt19937 random(20261216);
    Document smart;
    smart.kind = 0;
    smart.entries = 300;
    Write("smart.qv3", smart, random);
    Document old;
    old.magic = "QV3";
    old.selectors = {9, 0, 8, 1, 7, 2, 6, 3, 5, 4};
    old.entries = 400;
    Write("old.qv3", old, random);
    Document big;
    big.kind = 2;
    big.selectors = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    big.entries = 300;
    Write("big.qv3", big, random);
    Document badDate;
    badDate.entries = 200;
    badDate.badDateAt = 150;
    Write("baddate.qv3", badDate, random);
    Document cut;
    cut.kind = 0;
    cut.entries = 120;
    cut.trailing = "partial";
    Write("cut.qv3", cut, random);
    // Twenty bytes with no header from the helpers. Write is not used, so the path is added here.
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.file("JANA/short.qv3"), std::string(20, 'F')));
    documents.paths.push_back(folder.file("JANA/short.qv3"));
    Document noLayout;
    // A record kind that is none of the three sizes, with no entries.
    noLayout.kind = 7;
    noLayout.entries = 0;
    Write("kind7.qv3", noLayout, random);
    Document locked;
    // A nonzero owner key that is not JANA's.
    locked.owner = -123456789;
    locked.entries = 50;
    Write("locked.qv3", locked, random);
    Document protectedBig;
    protectedBig.kind = 2;
    protectedBig.password = "heslo";
    protectedBig.entries = 150;
    Write("chránený.qv3", protectedBig, random);  // a file name in UTF-8
    Document empty;
    Write("empty.qv3", empty, random);
    Document own;
    own.magic = "QV3";
    own.kind = 0;
    own.owner = StringKey("JANA");
    own.entries = 250;
    own.badDateAt = 249;  // the last entry
    Write("own.qv3", own, random);
    Document cutBig;
    cutBig.kind = 2;
    cutBig.entries = 40;
    // Bytes past the last whole record of the big layout.
    cutBig.trailing = std::string(215, '\x07');
    Write("cutbig.qv3", cutBig, random);
  }

  Folder documents;
};

void ExpectSameTable(const std::vector<TSummaryRow>& actual, const std::vector<TSummaryRow>& expected) {
  // ASSERT stops here on a size mismatch, so the row indexes below stay valid.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const TSummaryRow& a = actual[i];
    const TSummaryRow& e = expected[i];
    EXPECT_EQ(a.Code.str(), e.Code.str());
    EXPECT_EQ(a.Link.str(), e.Link.str());
    EXPECT_EQ(a.Meaning.str(), e.Meaning.str());
    EXPECT_EQ(a.FromShortcutFile, e.FromShortcutFile);
    // The sums bit for bit: the same additions in the same order.
    EXPECT_EQ(std::memcmp(&a.Income, &e.Income, sizeof(double)), 0) << a.Income << " / " << e.Income;
    EXPECT_EQ(std::memcmp(&a.Expense, &e.Expense, sizeof(double)), 0) << a.Expense << " / " << e.Expense;
    EXPECT_EQ(std::memcmp(&a.Balance, &e.Balance, sizeof(double)), 0) << a.Balance << " / " << e.Balance;
    EXPECT_EQ(a.EntryCount, e.EntryCount);
  }
}

}  // namespace

// Eleven cases, two answers to a read error and three ways of driving the run make 66 runs, each
// compared with a reference computed just before it.
TEST_F(SummaryAndSearchResultsTest, EverySummaryKindGivesTheRowsOfItsRules) {
  auto from = [](int y, int m, int d) {
    // The lower bound is one below a mid-afternoon value of the first day, and the upper is a
    // mid-afternoon value of the last day, so neither bound falls on midnight.
    return platform::DateTimeToValue(QDateTime(QDate(y, m, d), QTime(15, 24, 37))) - 1;
  };
  auto to = [](int y, int m, int d) { return platform::DateTimeToValue(QDateTime(QDate(y, m, d), QTime(15, 24, 29))); };
  struct Case {
    const char* name;
    TSummaryKind kind;
    int month, year;
    double from, to;
  };
  const Case cases[] = {
      {"February of a leap year", skMonthly, 2, 2024, 0, 0},
      {"December", skMonthly, 12, 2024, 0, 0},
      {"January", skMonthly, 1, 2025, 0, 0},
      {"March", skMonthly, 3, 2025, 0, 0},
      {"a year", skYearly, 0, 2024, 0, 0},
      {"the next year", skYearly, 0, 2025, 0, 0},
      {"a year of the last century", skYearly, 0, 1999, 0, 0},
      {"total", skTotal, 0, 0, 0, 0},
      {"over the new year", skDateRange, 0, 0, from(2024, 12, 31), to(2025, 1, 1)},
      {"a month of days", skDateRange, 0, 0, from(2025, 3, 1), to(2025, 3, 31)},
      {"unknown kind", 9, 0, 0, 0, 0},
  };
  // With stopping, the run ends at the first failure, which comes before chránený.qv3; so no
  // password is asked.
  for (const bool skip : {true, false}) {
    for (const Case& c : cases) {
      for (const int mode : {0, 1, 2}) {  // step by step, ticks of one step, long ticks
        SCOPED_TRACE(std::string(c.name) + (skip ? ", skipping" : ", stopping") + ", mode " + std::to_string(mode));
        SummaryKind = c.kind;
        SummaryMonth = c.month;
        SummaryYear = c.year;
        SummaryFrom = c.from;
        SummaryTo = c.to;
        // Computed before the run with its own file handles, under the same global settings.
        const ReferenceOutcome expected = ReferenceSummary(documents.paths, skip);

        TStringList list;
        // The run consumes this list: at the end it must hold exactly the paths the reference
        // leaves.
        list.Items = documents.paths;
        SummaryFileList = &list;
        SummaryFileCount = 0;
        std::vector<std::string> passwords;
        TSummaryRun run;
        // Every password request is accepted and recorded; a full run must ask only once, with
        // heslo.
        run.AskPassword = [&passwords](const std::string& password, const std::string&) {
          passwords.push_back(password);
          return true;
        };
        // The answer to a read error is true to go on with the next file and false to stop.
        run.AskReadError = [skip](const std::string&) { return skip; };
        run.Start();
        TSummaryRun::TStepResult end = TSummaryRun::Other;
        // An upper bound on calls, so a run that never ends fails the test instead of hanging it.
        for (int guard = 0; guard < 100000; ++guard) {
          // Mode 0 calls Step. Mode 1 gives Tick a zero budget. Mode 2 gives Tick five seconds.
          end = mode == 0 ? run.Step() : run.Tick(mode == 1 ? std::chrono::microseconds(0) : std::chrono::seconds(5));
          if (end == TSummaryRun::Finished || end == TSummaryRun::Stopped) break;
        }
        EXPECT_EQ(end, expected.stopped ? TSummaryRun::Stopped : TSummaryRun::Finished);
        ExpectSameTable(SummaryTable, expected.table);
        EXPECT_EQ(run.Errors(), expected.errors);
        EXPECT_EQ(SummaryFileCount, expected.files);
        EXPECT_EQ(SummaryProgress, expected.progress);
        EXPECT_EQ(list.Items.size(), expected.left);
        EXPECT_EQ(passwords, std::vector<std::string>(expected.stopped ? 0 : 1, "heslo"));
        SummaryFileList = nullptr;
        if (SummaryDocumentFile.IsOpen()) SummaryDocumentFile.Close();
      }
    }
  }
}

// For every query and file, lists the hit indexes by decoding each entry and applying the
// reference word rules. It compares them with the indexes FindNextDocumentHit returns one call
// after another.
TEST_F(SummaryAndSearchResultsTest, SearchesListTheEntriesWhoseWordsMatch) {
  struct Query {
    std::string text;
    bool inItem, inNote, similar, caseSensitive;
  };
  const std::vector<Query> queries = {
      {"food", true, false, false, false},   {"food", false, true, false, true},   {A("čaj"), true, true, false, false},
      {A("ČAJ"), true, true, false, true},   {A("ŠŤAVA"), true, true, true, false}, {"Paid.", true, true, false, false},
      {"paid", false, true, false, false},   {A("nákup"), true, true, true, true},  {"house", true, true, true, false},
      {"a", true, true, false, false},       {"b", true, true, true, false},       {"a b", true, true, false, false},
      {"xyzzy", true, true, true, false},    {std::string(300, 'a'), true, true, true, false},
      {",", true, true, false, false},       {"ab,", true, true, false, false},    {"12.", true, true, false, false},
      {A("ľad"), true, true, true, true},    {"", true, false, false, false},
  };
  // Both widths of the first look at stored fields give the same hits.
  for (const bool narrow : {false, true}) {
    // Reset to wide after the loops, so later tests do not inherit the narrow setting.
    UseNarrowSearchLooksForTests(narrow);
    for (const Query& q : queries) {
      SCOPED_TRACE("narrow " + std::to_string(narrow) + " '" + q.text + "' item " + std::to_string(q.inItem) +
                   " note " + std::to_string(q.inNote) + " similar " + std::to_string(q.similar) + " case " +
                   std::to_string(q.caseSensitive));
      // The 300-byte query is cut to 255 here, so the engine and the reference see the same text.
      const TSearchQuery query{q.text.substr(0, 255), q.inNote, q.inItem, q.similar, q.caseSensitive};
      for (const std::string& path : documents.paths) {
        SCOPED_TRACE(path);
        std::vector<int> expected;
        {
          platform::RecordFile file;
          TDocumentHeader header;
          if (OpenDocumentFile(file, path, header)) {
            CurrentDocumentHeader = header;
            ReadDocumentHeader(file);
            try {
              // A read error on a cut-off file ends the reference pass, keeping the hits found
              // before it. A file that does not open has no hits.
              for (int n = 0; !file.Eof(); ++n) {
                TEntryRecord e;
                ReadDocumentRecord(file, e);
                if ((q.inItem && ReferenceMatchWords(e.ItemName.str(), query.Text, q.similar, q.caseSensitive)) ||
                    (q.inNote && ReferenceMatchWords(e.Note.str(), query.Text, q.similar, q.caseSensitive)))
                  expected.push_back(n);
              }
            } catch (const platform::EInOutError&) {
            }
          }
        }
        std::vector<int> found;
        bool cutShort = false;
        platform::RecordFile file;
        TDocumentHeader header;
        if (OpenDocumentFile(file, path, header)) {
          CurrentDocumentHeader = header;
          ReadDocumentHeader(file);
          TEntryRecord entry;
          try {
            // Each call searches from the given index on: 0 first, then one past the last hit,
            // until -1.
            for (int r = FindNextDocumentHit(file, entry, query, 0); r != -1;
                 r = FindNextDocumentHit(file, entry, query, r + 1)) {
              found.push_back(r);
              // The entry the hit names is the one left in the buffer.
              EXPECT_TRUE(
                  (q.inItem && ReferenceMatchWords(entry.ItemName.str(), query.Text, q.similar, q.caseSensitive)) ||
                  (q.inNote && ReferenceMatchWords(entry.Note.str(), query.Text, q.similar, q.caseSensitive)));
            }
          } catch (const platform::EInOutError&) {
            // Only the cut-off files may end the search this way; the check below holds for
            // cut.qv3 and cutbig.qv3 by name.
            cutShort = true;
          }
          CloseDocumentFile(file);
        }
        EXPECT_EQ(found, expected);
        EXPECT_EQ(cutShort, path.find("cut") != std::string::npos);
      }
    }
  }
  UseNarrowSearchLooksForTests(false);
}

TEST_F(SummaryAndSearchResultsTest, AKeptSearchGoesOnAcrossBatchesAndDocuments) {
  // Documents of more entries than one read takes, searched by one search and one
  // file, as the search window does; a call that does not go on where the last
  // stopped reads afresh.
  std::mt19937 random(7);
  std::vector<std::string> paths;
  for (std::uint8_t kind = 0; kind <= 2; ++kind) {
    Document d;
    d.kind = kind;
    d.entries = 2500;
    // Cleared so that back() is the file just written.
    documents.paths.clear();
    Write("many" + std::to_string(kind) + ".qv3", d, random);
    paths.push_back(documents.paths.back());
  }
  const TSearchQuery queries[] = {{"food", true, true, false, false},
                                  {A("šťava"), false, true, false, false},
                                  {A("ŠŤAVA"), true, false, false, true},
                                  {"refund", true, true, true, false}};
  for (const TSearchQuery& query : queries) {
    SCOPED_TRACE(query.Text);
    TDocumentSearch search(query);
    platform::RecordFile file;
    for (const std::string& path : paths) {
      SCOPED_TRACE(path);
      std::vector<int> expected;
      TDocumentHeader header;
      ASSERT_TRUE(OpenDocumentFile(file, path, header));
      CurrentDocumentHeader = header;
      ReadDocumentHeader(file);
      for (int n = 0; !file.Eof(); ++n) {
        TEntryRecord e;
        ReadDocumentRecord(file, e);
        if ((query.InItem && ReferenceMatchWords(e.ItemName.str(), query.Text, query.Similar, query.CaseSensitive)) ||
            (query.InNote && ReferenceMatchWords(e.Note.str(), query.Text, query.Similar, query.CaseSensitive)))
          expected.push_back(n);
      }
      // At least four hits, so the repeated call at the second hit happens and the search spans
      // more than one read.
      ASSERT_GT(expected.size(), 3u);
      // Reopened after the reference pass, so the search starts with the file just past the
      // header.
      ASSERT_TRUE(OpenDocumentFile(file, path, header));
      ReadDocumentHeader(file);
      std::vector<int> found;
      TEntryRecord entry;
      // One TDocumentSearch is kept across all three files and their different record sizes.
      for (int r = search.FindNext(file, entry, 0); r != -1; r = search.FindNext(file, entry, r + 1)) {
        found.push_back(r);
        const TEntryRecord hit = entry;
        // The file stands after the hit; the entry is the hit's.
        ASSERT_EQ(file.Position(), std::int64_t(DocumentHeaderSize) +
                                       std::int64_t(r + 1) * std::int64_t(RecordSizeOf(header.RecordSizeKind)));
        if (found.size() == 2) {
          // Asked again for the same entry: read afresh, the same hit.
          EXPECT_EQ(search.FindNext(file, entry, r), r);
          EXPECT_EQ(entry.ItemName.str(), hit.ItemName.str());
          EXPECT_EQ(entry.Note.str(), hit.Note.str());
        }
      }
      EXPECT_EQ(found, expected);
      CloseDocumentFile(file);
    }
  }
}

TEST(WordRules, MatchWordsFollowsEveryRuleOverManyTexts) {
  std::mt19937 random(31);
  // Every third cell may run to 40 pieces. Every fifth text is cut to 1 to 3 bytes. The two flags
  // cycle through all four combinations every four turns.
  for (int i = 0; i < 20000; ++i) {
    const std::string cell = RandomText(random, i % 3 == 0 ? 40 : 6);
    std::string text = RandomText(random, 2);
    if (i % 5 == 0) text = text.substr(0, 1 + i % 3);
    const bool similar = i % 2 == 1, caseSensitive = i % 4 >= 2;
    ASSERT_EQ(MatchWords(cell, text, similar, caseSensitive),
              ReferenceMatchWords(cell, text, similar, caseSensitive))
        << "'" << cell << "' / '" << text << "' similar " << similar << " case " << caseSensitive;
  }
}
