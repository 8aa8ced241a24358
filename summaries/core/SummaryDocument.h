#pragma once
// The document of a summary window: one summary between loading (or a run) and
// saving. It owns the summary's header, its rows (a category's text, income, expense,
// balance and number of entries, as numbers) and their totals, loads and saves
// *.sm3 files and gives the chart its values. A grid shows the rows through Cells(),
// the platform's cell store, whose texts are made when they are shown; the document
// needs no window, so tests drive it alone.
//
// Row layout of the cells, as the summary window shows them: row 0 the header,
// rows 1 to n the n categories: 0 the row text, 1 income, 2 expense, 3 balance (never
// stored: income - expense for a loaded row, the run's balance for a result row),
// 4 the number of entries. The cells number n + 1 rows, but at least 2: a summary
// without categories shows one blank row 1. Amounts show as AmountToText gives them.
//
// A text written into a body cell through the store (by whoever holds the grid) is
// kept as written, and saving and the chart read that cell's text as they read any
// cell: a saved row is a row whose income cell is not blank, and its amounts are the
// amounts its cells show.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "documents/SummaryFile.h"
#include "platform/core/GridCells.h"
#include "platform/core/RecordFile.h"

struct TSummaryRow;

// One category of a summary.
struct TSummaryDocumentRow {
  std::string Text;  // ANSI, as shown
  double Income = 0;
  double Expense = 0;
  double Balance = 0;
  std::int32_t EntryCount = 0;
};

class TSummaryDocument;

// The summary's cells in grid coordinates (see the layout above).
class TSummaryCells : public platform::TGridCells {
 public:
  static constexpr int Columns = 5;

  explicit TSummaryCells(TSummaryDocument& document) : document_(document) {}

  std::string Text(int col, int row) const override;
  bool SetText(int col, int row, std::string text) override;
  void Resize(int rows, int cols) override;
  int RowCount() const override;
  int ColCount() const override { return Columns; }
  void ShiftRowsUp(int row, int firstCol) override;
  void ShiftRowsDown(int row, int firstCol) override;

 private:
  friend class TSummaryDocument;
  // The text a cell shows from the row's values.
  std::string NumberText(int col, int row) const;
  // Something other than that text was written into the body cell.
  bool Written(int col, int row) const;
  // Body cells written through the store, by (row, column); empty when none was.
  std::map<std::pair<int, int>, std::string> written_;
  std::array<std::string, Columns> header_;
  TSummaryDocument& document_;
};

class TSummaryDocument {
 public:
  // What a load found.
  enum class TLoadResult {
    Loaded,
    NotSummary,   // missing, too short, or without the summary magic
    OtherOwner,   // locked to another user
  };

  TSummaryDocument();
  TSummaryDocument(const TSummaryDocument&) = delete;
  TSummaryDocument& operator=(const TSummaryDocument&) = delete;
  ~TSummaryDocument();

  // Open only while loading or saving.
  platform::RecordFile SummaryFile;
  TSummaryHeader SummaryHeader;
  std::string DocumentPath;
  bool Modified = false;
  // The rows whose stored amount was no number, taken as 0 by the last load
  // (1-based, in file order).
  std::vector<int> ZeroedRows;

  // The categories, rows 1 to n of the cells.
  const std::vector<TSummaryDocumentRow>& Rows() const { return rows_; }
  // The totals of the rows' income, expense and number of entries, as the last load
  // or result summed them.
  double TotalIncome() const { return totalIncome_; }
  double TotalExpense() const { return totalExpense_; }
  double TotalEntries() const { return totalEntries_; }

  // The cell store a grid shows.
  TSummaryCells& Cells() { return cells_; }
  const TSummaryCells& Cells() const { return cells_; }
  // The cells' rows: n + 1, at least 2.
  int RowCount() const { return cells_.RowCount(); }

  // Fills the rows from the file DocumentPath for the user whose owner key is
  // userKey (a summary with another nonzero owner key is refused). A refused file
  // leaves rows and header as they were, except that a file locked to another user
  // leaves its header read. A read error part-way leaves the rows as they were and
  // is thrown. Clears Modified when it loads.
  TLoadResult LoadDocument(std::int32_t userKey);
  // Writes the header and every row whose income cell is not blank and whose text is
  // not empty to the file DocumentPath. The new file is written beside the old one
  // and renamed over it; a failure throws and leaves the old file and Modified as
  // they were. Clears Modified.
  void SaveDocument();
  // The rows of a run's table that have something in them (no link, and income,
  // expense or entries above 0), in table order, with their totals. A row from the
  // shortcut file is captioned Meaning(Code), cut to 37 characters; a row for a
  // code the file lacks is captioned with message 10 and the code. The header is
  // the caller's.
  void TakeResult(const std::vector<TSummaryRow>& table);

  // One bar of a chart: the row's text and the value its cell shows. Column 3 is the
  // balance, 1 the income, 2 the expense; a cell whose text is no number of the
  // number check (checkNumber, which may rewrite a decimal comma) gives no bar.
  struct TChartPoint {
    int row;
    double value;
  };
  std::vector<TChartPoint> ChartPoints(int col, const std::function<bool(std::string&)>& checkNumber) const;

 private:
  friend class TSummaryCells;
  // The amount of number cell (col, row): the value it shows, or what was written
  // into it read as an amount (EConvertError for a text that is none).
  double CellAmount(int col, int row) const;
  // The rows become `rows`, with the totals; the cells' viewer is told.
  void Replace(std::vector<TSummaryDocumentRow> rows, double income, double expense, double entries);

  std::vector<TSummaryDocumentRow> rows_;
  // Cells rows beyond the categories (the blank row of an empty summary, or more
  // made by whoever shows the cells).
  int blankRows_ = 1;
  double totalIncome_ = 0;
  double totalExpense_ = 0;
  double totalEntries_ = 0;
  TSummaryCells cells_;
};
