// The widest text of the account grid's fitted columns (row numbers, both amounts,
// the balance), as the rows find it from the forms of their texts, against a scan of
// every cell: after a load and after each kind of change a command makes, in every
// record size, with texts kept as written among the amounts.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "account/core/AmountForm.h"
#include "account/core/EntryRows.h"
#include "documents/AmountText.h"
#include "tests/account/AccountFixture.h"

using namespace accounttest;
using testsupport::ModalResponder;

namespace {

class EntryRowsTest : public AccountTest {};

// Advances of the bytes: digits all alike (as in the usual fonts), and a font whose
// "1" is narrower, which the rows leave to the scan.
std::array<double, 256> Advances(bool evenDigits) {
  std::array<double, 256> advance{};
  for (int b = 1; b < 256; ++b) advance[std::size_t(b)] = 1 + b % 7;
  for (char d = '0'; d <= '9'; ++d) advance[std::uint8_t(d)] = 6.5;
  if (!evenDigits) advance['1'] = 3;
  advance['-'] = 4;
  advance['.'] = 2.25;
  return advance;
}

void ExpectWidestAsTheScan(const platform::TStringGrid& grid, const std::string& step) {
  auto* rows = dynamic_cast<const TEntryRows*>(&grid.CellStore());
  ASSERT_NE(rows, nullptr);
  for (const bool even : {true, false}) {
    const std::array<double, 256> advance = Advances(even);
    for (const int col : {ColNumber, ColIncome, ColExpense, ColBalance}) {
      const int scanned = rows->TGridCells::WidestTextRow(col, 1, grid.RowCount(), advance);
      EXPECT_EQ(grid.WidestTextRow(col, advance), scanned)
          << step << ": column " << col << (even ? "" : ", narrow 1") << ", scan finds \""
          << grid.Cells(col, scanned) << "\" in row " << scanned;
    }
  }
}

TEST_F(EntryRowsTest, TheWidestTextOfAFittedColumnIsTheOneAScanOfEveryCellFinds) {
  std::vector<PlainEntry> entries;
  // The last two rows: an amount as wide as the widest of its column but for its
  // minus, which alone makes it the widest.
  const double incomes[] = {0, 12.5, 990, 1500.5, -3.75, 20, 999.99, 0.01, 10, 77, 0, -1500.5};
  const double expenses[] = {0, 0, 123.45, 0, 40, 0.1, 0, 99, 5, 0, -123.45, 0};
  for (int i = 0; i < int(std::size(incomes)); ++i)
    entries.push_back({"0" + std::to_string(i % 9 + 1) + ".12.2026", "N\xE1kup \xBEltej \xE8i\xE8ky",
                       "\xC8\xC1\xDD", "pozn\xE1mka \xF4\xE4", incomes[i], expenses[i]});
  for (const std::uint8_t kind : {0, 1, 2}) {
    const std::string name = "\xDA\xE8" "et \xC5\xBD\xD4 " + std::to_string(kind) + ".qv3";
    TfQEV* w = Open(Write(name, DocumentBytes(entries, kind)));
    ASSERT_NE(w, nullptr);
    platform::TStringGrid& grid = *w->dTab;
    auto& rows = dynamic_cast<TEntryRows&>(grid.CellStore());
    const std::string size = "kind " + std::to_string(kind) + ", ";
    ExpectWidestAsTheScan(grid, size + "loaded");

    // An amount wider than any, then one as wide in an earlier row: the first wins.
    TEntryRecord entry = rows.Entry(7);
    entry.Income = -123456.78;
    w->Document.PutEntry(7, entry);
    w->Document.RecalcBalances(7);
    ExpectWidestAsTheScan(grid, size + "wider income in row 7");
    entry = rows.Entry(3);
    entry.Income = -654321.09;
    w->Document.PutEntry(3, entry);
    w->Document.RecalcBalances(1);
    ExpectWidestAsTheScan(grid, size + "as wide in row 3");

    // Texts kept as written, narrower and wider than the amounts, in every column.
    grid.SetCell(ColExpense, 5, "3.125");
    grid.SetCell(ColIncome, 9, "\xC8\x8Eiasto\xE8n\xFD pr\xEDjem \xBE\xE1");
    grid.SetCell(ColBalance, 2, "abc");
    grid.SetCell(ColNumber, 4, "\xD4\xC4");
    ExpectWidestAsTheScan(grid, size + "texts kept as written");
    grid.SetCell(ColIncome, 9, AmountToText(-999999999.99));
    w->Document.RecalcBalances(1);
    ExpectWidestAsTheScan(grid, size + "kept texts written over with amounts");

    // Removing the row of the widest amount, and rows moving down for an insert.
    w->Document.DeleteRow(3);
    ExpectWidestAsTheScan(grid, size + "row 3 removed");
    grid.SetRowCount(grid.RowCount() + 1);
    grid.ShiftRowsDown(2, ColDate);
    entry.Income = 5;
    entry.Expense = 1234.5;
    w->Document.PutEntry(2, entry);
    w->Document.RecalcBalances(2);
    ExpectWidestAsTheScan(grid, size + "an entry put in at row 2");
    w->Document.DeleteRow(grid.RowCount() - 1);
    ExpectWidestAsTheScan(grid, size + "the last row removed");

    // A row number cell emptied and written back, an amount beyond the digits an
    // amount's form holds, and the grid cut down to a few rows.
    grid.SetCell(ColNumber, 6, "");
    ExpectWidestAsTheScan(grid, size + "a row number emptied");
    grid.SetCell(ColNumber, 6, "6");
    entry.Income = 1e22;
    w->Document.PutEntry(5, entry);
    w->Document.RecalcBalances(5);
    ExpectWidestAsTheScan(grid, size + "an amount of 23 digits");
    grid.SetRowCount(4);
    ExpectWidestAsTheScan(grid, size + "cut to 3 rows");
    w->Document.Modified = false;
    w->close();
  }
}

TEST_F(EntryRowsTest, AnAmountOneDigitLongerIsTheWidestAtEveryPowerOfTen) {
  TfQEV* w = Open(Write("Powers.qv3", DocumentBytes({{"01.12.2026", "a", "", "", 0, 0}, {"02.12.2026", "b", "", "", 0, 0}})));
  ASSERT_NE(w, nullptr);
  platform::TStringGrid& grid = *w->dTab;
  auto& rows = dynamic_cast<TEntryRows&>(grid.CellStore());
  ExpectWidestAsTheScan(grid, "loaded");
  double power = 10;
  for (int digits = 2; digits <= 19; ++digits, power *= 10) {
    // Row 1 the largest whole of digits - 1 digits, row 2 the smallest of digits.
    TEntryRecord entry = rows.Entry(1);
    entry.Income = digits <= 15 ? power - 1 : 0;
    w->Document.PutEntry(1, entry);
    entry = rows.Entry(2);
    entry.Income = power;
    entry.Expense = -power;
    w->Document.PutEntry(2, entry);
    w->Document.RecalcBalances(1);
    ExpectWidestAsTheScan(grid, std::to_string(digits) + " digits");
  }
  w->Document.Modified = false;
  w->close();
}

// The counts of the amounts' forms and of the row numbers' digits come from the load
// as it takes the records, piece by piece: over a document of three pieces whose
// widest amount, balance and row numbers first come in its last piece, with amounts
// that are no numbers (read as 0) and a record cut off at its end; over one with an
// amount beyond the digits a form holds; and over a small one loaded into the same
// window afterwards, which keeps nothing of the counts before.
TEST_F(EntryRowsTest, TheCountsALoadMakesFindTheWidestTextsAScanFinds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<PlainEntry> pieces;
  for (int i = 0; i < 20000; ++i)
    pieces.push_back({"17.12.2026", "Polo\x9Eka \xE8." + std::to_string(i), "\xDA\xC8T", "pozn\xE1mka",
                      i % 3 ? 12.5 : 0, i % 4 ? 0 : 7.25});
  pieces[4000].Income = nan;
  pieces[9000].Expense = -std::numeric_limits<double>::infinity();
  pieces[19990].Income = -98765.43;
  std::string cut = DocumentBytes(pieces);
  cut.resize(cut.size() - 30);
  std::vector<PlainEntry> huge(pieces.begin(), pieces.begin() + 50);
  huge[20].Expense = 1e22;
  // A whole part of 0 shows one digit, as wide as the 5 after it.
  const std::vector<PlainEntry> small = {{"01.01.2027", "\xBD\xE1k", "", "", 0, 0}, {"02.01.2027", "b", "", "", 5, 2.5}};

  ModalResponder responder;
  responder.expect("ErrorBox").click("OK");  // the record cut off
  responder.expect("ErrorBox").click("OK");  // the amounts read as 0
  TfQEV* w = Open(Write("\xC8\xED\x9Ala \xF4.qv3", cut));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(responder.shown().size(), 2u);
  ASSERT_EQ(w->Document.EntryCount, 19999);
  ExpectWidestAsTheScan(*w->dTab, "three pieces, cut off");
  ASSERT_EQ(w->dTab->Cells(ColIncome, w->dTab->WidestTextRow(ColIncome, Advances(true))), "-98765.43");

  w->Document.DocumentPath = Write("Ve\xBEk\xE9.qv3", DocumentBytes(huge));
  w->LoadDocument();
  ASSERT_EQ(w->Document.EntryCount, 50);
  ExpectWidestAsTheScan(*w->dTab, "an amount of 23 digits");

  w->Document.DocumentPath = Write("Mal\xE9.qv3", DocumentBytes(small));
  w->LoadDocument();
  ASSERT_EQ(w->Document.EntryCount, 2);
  ExpectWidestAsTheScan(*w->dTab, "a small document after them");
}

}  // namespace

// The form of an amount is that of the text it shows: its minus, its digits before
// the point, whether it shows cents; and the forms of two amounts worked out side by
// side are those of each alone. Amounts on both sides of a cent's half and of the
// carry to the next whole, of either sign, beyond the way side by side, and amounts
// drawn over every size.
TEST(AmountFormTest, TheFormIsThatOfTheTextAndTwoSideBySideAreEachAlone) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> amounts = {0.0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.015, 0.125, 0.995, -0.995, 0.9949999999,
                                 9.995, 99.995, -99.995, 7, 10, -10, 1e15 + 0.5, 4503599627370495.5,
                                 4503599627370496.0, -4503599627370497.0, 9.999999999999998e18, 1e19, 1e300, inf,
                                 -inf, std::numeric_limits<double>::quiet_NaN(), 5e-324, 123.45, -1500.5};
  std::mt19937_64 random(20261217);
  for (int i = 0; i < 20000; ++i) {
    const double size = std::pow(10.0, std::uniform_real_distribution<double>(-3, 17)(random));
    double amount = std::uniform_real_distribution<double>(-size, size)(random);
    if (i % 3 == 0) amount = std::round(amount * 100) / 100;
    amounts.push_back(amount);
  }
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    const double amount = amounts[i];
    const std::uint8_t form = entryforms::AmountForm(amount);
    const std::string text = AmountToText(amount);
    if (std::isfinite(amount) && std::fabs(amount) < 9e18) {
      const bool minus = text[0] == '-';
      const std::size_t point = text.find('.');
      const std::size_t digits = (point == std::string::npos ? text.size() : point) - (minus ? 1 : 0);
      EXPECT_EQ(form, std::uint8_t(digits | (point != std::string::npos ? entryforms::FormCents : 0) |
                                   (minus ? entryforms::FormMinus : 0)))
          << text;
    }
    const double other = amounts[(i * 7919 + 13) % amounts.size()];
    std::uint8_t first = 0, second = 0;
    entryforms::AmountForms(amount, other, first, second);
    EXPECT_EQ(first, form) << text;
    EXPECT_EQ(second, entryforms::AmountForm(other)) << AmountToText(other);
  }
}

namespace {

// A load keeps every amount to the cents it shows, exactly as ShownAmount keeps it
// (to the last bit, negative zeros made 0), whether the amount is already one of
// cents or not, on each side of a cent's half and of the carry to the next whole, up
// to and beyond the largest amount worked out without its text; the balances come
// from those amounts, and a save writes them.
TEST_F(EntryRowsTest, ALoadKeepsEveryAmountToTheCentsItShows) {
  const double amounts[] = {0.0, -0.0, 0.01, 123.45, -123.45, 1500.5, 0.004, -0.004, 0.005, 0.015, 0.125, -0.125,
                            0.995, -0.995, 0.9949999999, 99.995, 1.999, -1.999, 10.006, 0.333, 5e-324, -1e-300,
                            2147483648.25, -9876543210.257, 90071992547408.99, -90071992547408.99,
                            90071992547409.0, 4503599627370495.5, -1e300};
  std::vector<PlainEntry> entries;
  const std::size_t n = std::size(amounts);
  for (std::size_t i = 0; i < n; ++i)
    entries.push_back({"16.12.2026", "Z\xE1znam " + std::to_string(i), "SUM", "", amounts[i], amounts[n - 1 - i]});
  TfQEV* w = Open(Write("Sumy.qv3", DocumentBytes(entries)));
  ASSERT_NE(w, nullptr);
  auto& rows = w->Document.Rows();
  std::vector<PlainEntry> shown = entries;
  double balance = 0;
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    shown[i].Income = ShownAmount(amounts[i]);
    shown[i].Expense = ShownAmount(amounts[n - 1 - i]);
    const int row = int(i) + 1;
    const double income = rows.Amount(ColIncome, row), expense = rows.Amount(ColExpense, row);
    EXPECT_EQ(std::memcmp(&income, &shown[i].Income, 8), 0) << income << " for " << amounts[i];
    EXPECT_EQ(std::memcmp(&expense, &shown[i].Expense, 8), 0) << expense << " for " << amounts[n - 1 - i];
    balance = balance + shown[i].Income - shown[i].Expense;
    EXPECT_EQ(rows.Amount(ColBalance, row), balance);
  }
  w->SaveDocument(w->Document.DocumentPath);
  EXPECT_EQ(testsupport::ReadFileBytes(w->Document.DocumentPath), DocumentBytes(shown));
}

}  // namespace
