#pragma once
// The entry rows of an account document, the cell store its grid shows. Each entry
// row is kept as the document stores it: its record, scrambled as in the file, with
// the amounts as numbers, and the running balance beside it as a number; the cells'
// texts are made when the view or a caller asks for them. A row costs its record's
// size and nine bytes, so the rows take about the memory of the file, a load is one read into the rows, and a
// save of rows that came from a document like the one written is one write.
//
// Grid layout: row 0 the header, column 0 the row numbers 1, 2, 3 ...; rows 1 on the
// entries: 1 date, 2 item name, 3 shortcut code, 4 income, 5 expense, 6 running
// balance (never stored), 7 note.
//
// What a caller writes into a cell is kept as written: a text that fits its field, an
// amount text that is the text of its amount and the row's own number in column 0
// are taken into the row; any other text (a longer one, an amount text such as "3.125"
// or "abc", the header, columns past 7) is kept beside the rows for that cell. An
// amount kept as text counts through TextToAmount, as the cell shows it.
//
// For the column fit the rows also keep the form of each amount's text (its sign,
// its number of digits, whether it shows cents, account/AmountForm.h), and count the
// rows of each form per column, so the widest text of a column of numbers is found
// from the counts, whatever the number of rows. A load of rows that a grid shows makes
// the forms and counts as it takes the records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "documents/DocumentFormat.h"
#include "platform/core/RecordArea.h"
#include "platform/core/RecordFile.h"
#include "platform/core/GridCells.h"

// Grid columns.
inline constexpr int ColNumber = 0;
inline constexpr int ColDate = 1;
inline constexpr int ColItem = 2;
inline constexpr int ColCode = 3;
inline constexpr int ColIncome = 4;
inline constexpr int ColExpense = 5;
inline constexpr int ColBalance = 6;
inline constexpr int ColNote = 7;
inline constexpr int DocumentColumns = 8;

class TWordMatcher;

class TEntryRows : public platform::TGridCells {
 public:
  // Rows are kept as records of source's kind under its magic and key selectors.
  explicit TEntryRows(const TDocumentHeader& source);

  std::string Text(int col, int row) const override;
  bool SetText(int col, int row, std::string text) override;
  void Resize(int rows, int cols) override;
  int RowCount() const override { return rows_; }
  int ColCount() const override { return cols_; }
  void ShiftRowsUp(int row, int firstCol) override;
  void ShiftRowsDown(int row, int firstCol) override;
  // For the row numbers and the amount columns from the counts of their texts' forms
  // when all digits are equally wide (as in the usual fonts); otherwise, and for the
  // other columns, by reading the cells.
  int WidestTextRow(int col, int firstRow, int rowCount, const std::array<double, 256>& advance) const override;

  const TDocumentHeader& Source() const { return source_; }
  // Empties every row below the header (the number of rows stays); from now on rows
  // are records of source.
  void Reset(const TDocumentHeader& source);

  // Room for records up to row rows - 1 and an eighth more (the rows stay as they
  // are), so that a load reads its records straight into place; their pages come
  // as the load's reads write them. When a grid shows the rows, the rows taken from
  // now on are counted by their forms as they are taken.
  void ReserveRows(int rows);
  // The records of rows row, row + 1, ... one after another, to read records into,
  // up to the rows reserved; valid until the next Resize.
  std::uint8_t* RecordsAt(int row) { return records_.Data() + std::size_t(row) * recordSize_; }
  const std::uint8_t* RecordsAt(int row) const { return records_.Data() + std::size_t(row) * recordSize_; }
  // Records first .. first + count - 1 were just read from a document of the source,
  // first at most the number of rows; those past the last row become rows. A text
  // reads as no longer than its field, an amount that is not a finite number
  // becomes 0, every amount is kept to the cents it shows, and the balances are
  // computed on from the row before. Every cell of them then shows its value, and
  // the forms' counts take them in (once they are kept, see ReserveRows). The
  // numbers of rows whose amount was no number are added to zeroed. Whatever the
  // file held past a text is not shown and is written as zeros.
  void TakeRecords(int first, int count, std::vector<int>& zeroed);

  // An amount of income, expense or balance as the computations take it: the row's
  // number, or a text kept as written read through TextToAmount (which throws for one
  // that is no amount, an empty cell too).
  double Amount(int col, int row) const;
  // The entry as the row shows it: texts cut to 255 characters, amounts as Amount.
  TEntryRecord Entry(int row) const;
  // Date, item, code, note and the two amounts (kept to their cents) into the row.
  void PutEntry(int row, const TEntryRecord& entry);
  // The running balance from firstRow to the last row: each row's balance is the row
  // before's plus income minus expense, the one way it is ever computed.
  void RecalcBalances(int firstRow);
  // The first of the rows from `first` to `last` (entry rows; first after last when
  // searching up), in that order, whose item name (inItem) or note (inNote) the
  // matcher matches as it matches the cell's text, or -1. The texts are read from
  // the records, a batch of rows at a time, without making a cell text of them.
  int FindMatch(const TWordMatcher& matcher, bool inItem, bool inNote, int first, int last) const;
  // The row search's test of one row: the matcher matches the row's item name
  // (inItem) or its note (inNote), the cells' texts as shown. FindMatch answers as
  // this test does for every row it passes.
  bool RowMatches(int row, const TWordMatcher& matcher, bool inItem, bool inNote) const;
  // Rows 1 to count as records for target (the header just written, which is
  // CurrentDocumentHeader): straight from the rows when they are records of the same
  // selectors and size, else entry by entry.
  void WriteRecords(platform::RecordFile& file, const TDocumentHeader& target, int count) const;

 private:
  struct Field {
    std::size_t at;
    std::size_t capacity;
  };
  Field FieldOf(int col) const;
  std::string FieldText(int row, Field field) const;
  void StoreField(int row, Field field, const std::string& text);
  double ReadAmount(int row, std::size_t at) const;
  void WriteAmount(int row, std::size_t at, double value);
  std::size_t AmountAt(int col) const { return col == ColIncome ? incomeAt_ : incomeAt_ + 8; }
  const std::string* Kept(int col, int row) const;
  void Reserve(int rows);
  // Empties columns 1 and after of the row, which the forms' counts no longer hold.
  void ClearRow(int row);
  // The forms' counts without, and again with, the cells of the row that mask names
  // (bits of columns as in shown_) and that show their values.
  // Both do nothing until the counts are made (CountAll).
  void Uncount(int row, std::uint8_t mask) const;
  void Count(int row, std::uint8_t mask) const;
  // The forms and their counts of every row, made when first asked for or when a
  // load of rows that a grid shows reserves its rows.
  void CountAll() const;
  // The counts with rows first .. first + count - 1, just taken from a load's records
  // (every cell showing its value), when the counts are kept; in EntryForms.cpp.
  void CountTaken(int first, int count) const;
  // Moves the kept texts of columns firstCol and after of rows from `from` on by delta
  // rows; those of `from` itself when moving up, and those pushed past the last row,
  // are dropped.
  void MoveKept(int from, int firstCol, int delta);
  // Zeros past every text and in the padding of the rows' records, and lengths past
  // a field's size cut to it, as a record is written, if rows were read since.
  void CleanTails() const;

  TDocumentHeader source_;
  std::size_t recordSize_ = 0;
  std::size_t dateCapacity_ = 10;
  std::size_t itemAt_ = 0, codeAt_ = 0, noteAt_ = 0, paddingAt_ = 0, incomeAt_ = 0;
  std::size_t textCapacity_ = 0, paddingSize_ = 0;

  int rows_ = 0;
  int cols_ = 0;
  int capacity_ = 0;
  double* Balances() const { return reinterpret_cast<double*>(balances_.Data()); }
  std::uint8_t* Shown() const { return shown_.Data(); }
  std::uint8_t* Forms() const { return forms_.Data(); }

  // A large table grows without its rows being copied (platform/RecordArea.h).
  platform::RecordArea records_;
  platform::RecordArea balances_;
  // Bit c of a row: cell c shows the row's value (unset: the cell is empty, or holds
  // a text kept as written).
  platform::RecordArea shown_;
  std::map<std::pair<int, int>, std::string> kept_;  // (row, col) -> text as written
  // Per row the form of the shown income, expense and balance (3 bytes a row), and
  // per amount column how many shown cells have each form.
  // They are a cache of what the rows show, so they are made and kept up to date
  // from const members too.
  mutable platform::RecordArea forms_;
  mutable std::array<std::array<int, 256>, 3> formCounts_{};
  // How many rows show their number, by the number's count of digits.
  mutable std::array<int, 12> numberCounts_{};
  mutable bool counted_ = false;
  // No record holds bytes past its texts (rows read from a file may, until written).
  mutable bool tailsClean_ = true;
};
