/*
 * Keeps the summary's rows as numbers and makes each cell's text only when it is asked for. Texts
 * written into body cells are kept aside in a map keyed by (row, column), and header texts are
 * kept in an array. Loading a file and taking a run's table both end in Replace, which swaps the
 * rows and totals between the viewer's reset calls. Saving and the chart read every cell row
 * through Text and CellAmount. A category cell that nobody wrote gives the value it shows, and a
 * written cell gives its text read as an amount.
 */
#include "summaries/core/SummaryDocument.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "documents/AmountText.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/TextParts.h"
#include "summaries/core/SummaryRun.h"
#include "summaries/core/SummaryTexts.h"

namespace {

using platform::Trimmed;

constexpr int TextColumn = 0;
constexpr int IncomeColumn = 1;
constexpr int ExpenseColumn = 2;
constexpr int BalanceColumn = 3;
constexpr int CountColumn = 4;

// The integer a count cell holds; anything else is a conversion error.
std::int32_t CountOfCell(const std::string& text) {
  const std::string t = Trimmed(text);
  std::size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(t, &used);
  } catch (...) {
    used = 0;
  }
  // stoll already throws on "" or "abc", and the catch turns that into used = 0. "12a" stops with
  // used = 2 of 3, and "3000000000" parses but is above INT32_MAX, so each of these raises.
  if (t.empty() || used != t.size() || value < INT32_MIN || value > INT32_MAX)
    throw EConvertError("'" + text + "' is not a valid integer value");
  return static_cast<std::int32_t>(value);
}

// The amount a cell shows for the value, read back as an amount: the value kept to
// the cents its text shows.
double ShownValue(double value) {
  // A value that is not finite is not passed to ShownAmount; its own text is read back as an
  // amount instead.
  return std::isfinite(value) ? ShownAmount(value) : TextToAmount(AmountToText(value));
}

}  // namespace

// --- The cells ---------------------------------------------------------------------

int TSummaryCells::RowCount() const {
  // One header row, then the categories, then the blank rows. Three categories with no blank rows
  // give 4; an empty summary gives 1 + 0 + 1 = 2.
  return 1 + static_cast<int>(document_.rows_.size()) + document_.blankRows_;
}

std::string TSummaryCells::NumberText(int col, int row) const {
  // Row 0 wraps round to the largest size_t, so the header, like any row past the categories,
  // falls out as empty text.
  const std::size_t index = std::size_t(row - 1);
  if (index >= document_.rows_.size()) return std::string();
  const TSummaryDocumentRow& r = document_.rows_[index];
  switch (col) {
    case TextColumn:
      return r.Text;
    case IncomeColumn:
      return AmountToText(r.Income);
    case ExpenseColumn:
      return AmountToText(r.Expense);
    case BalanceColumn:
      return AmountToText(r.Balance);
    case CountColumn:
      return std::to_string(r.EntryCount);
    default:
      return std::string();
  }
}

std::string TSummaryCells::Text(int col, int row) const {
  if (col < 0 || col >= Columns || row < 0) return std::string();
  if (row == 0) return header_[std::size_t(col)];
  // Most documents have no written cells, so the map lookup is skipped for them.
  if (!written_.empty()) {
    const auto found = written_.find({row, col});
    if (found != written_.end()) return found->second;
  }
  return NumberText(col, row);
}

bool TSummaryCells::SetText(int col, int row, std::string text) {
  if (col < 0 || col >= Columns || row < 0 || row >= RowCount()) return false;
  if (row == 0) {
    if (header_[std::size_t(col)] == text) return false;
    header_[std::size_t(col)] = std::move(text);
    return true;
  }
  if (Text(col, row) == text) return false;
  // Writing exactly the text the row's value gives drops the written entry, so the cell follows
  // the row again. The return is true only when the shown text changes.
  if (text == NumberText(col, row))
    written_.erase({row, col});
  else
    written_[{row, col}] = std::move(text);
  return true;
}

void TSummaryCells::Resize(int rows, int) {
  // The columns stay five; rows past the categories are blank ones, and rows cut
  // off take their categories with them.
  rows = std::max(rows, 1);
  const int categories = static_cast<int>(document_.rows_.size());
  if (rows - 1 < categories) document_.rows_.resize(std::size_t(rows - 1));
  document_.blankRows_ = rows - 1 - static_cast<int>(document_.rows_.size());
  for (auto it = written_.begin(); it != written_.end();)
    it = it->first.first >= rows ? written_.erase(it) : std::next(it);
}

void TSummaryCells::ShiftRowsUp(int row, int firstCol) {
  const int last = RowCount() - 1;
  // Each row takes the text of the row below it, working from the top down, so every source is
  // read before it is overwritten. The header and the columns before firstCol stay put, and the
  // last row is cleared.
  for (int r = std::max(row, 1); r < last; ++r)
    for (int c = firstCol; c < Columns; ++c) SetText(c, r, Text(c, r + 1));
  for (int c = firstCol; c < Columns; ++c) SetText(c, last, std::string());
}

void TSummaryCells::ShiftRowsDown(int row, int firstCol) {
  const int last = RowCount() - 1;
  // Working from the bottom up, each row reads the row above it before that row changes. The last
  // row's texts are lost, and the row at max(row, 1) is cleared.
  for (int r = last; r > std::max(row, 1); --r)
    for (int c = firstCol; c < Columns; ++c) SetText(c, r, Text(c, r - 1));
  for (int c = firstCol; c < Columns; ++c) SetText(c, std::max(row, 1), std::string());
}

// --- The document --------------------------------------------------------------------

TSummaryDocument::TSummaryDocument() : cells_(*this) {}

TSummaryDocument::~TSummaryDocument() {
  if (SummaryFile.IsOpen()) SummaryFile.Discard();
}

void TSummaryDocument::Replace(std::vector<TSummaryDocumentRow> rows, double income, double expense, double entries) {
  platform::TGridCellsViewer* viewer = cells_.Viewer();
  // The viewer sees one reset around the whole swap, not each change.
  if (viewer) viewer->BeginResetCells();
  rows_ = std::move(rows);
  // A summary with no rows gets one blank row, which keeps RowCount at 2 or more. Rows made blank
  // by Resize are dropped.
  blankRows_ = rows_.empty() ? 1 : 0;
  // Written texts belonged to the old rows; the header texts stay.
  cells_.written_.clear();
  totalIncome_ = income;
  totalExpense_ = expense;
  totalEntries_ = entries;
  if (viewer) viewer->EndResetCells();
}

TSummaryDocument::TLoadResult TSummaryDocument::LoadDocument(std::int32_t userKey) {
  if (!OpenSummaryFile(SummaryFile, DocumentPath, SummaryHeader)) {
    SummaryFile.Close();
    return TLoadResult::NotSummary;
  }
  // An owner key of 0 means the summary belongs to no user.
  if (SummaryHeader.OwnerKey != 0 && SummaryHeader.OwnerKey != userKey) {
    SummaryFile.Close();
    return TLoadResult::OtherOwner;
  }
  std::vector<TSummaryDocumentRow> rows;
  std::vector<int> zeroed;
  double entries = 0, income = 0, expense = 0;
  try {
    SkipSummaryHeader(SummaryFile);
    while (!SummaryFile.Eof()) {
      TSummaryFileRecord record;
      // The number pushed is the cell row the record will get (1-based), taken before the push.
      if (ReadSummaryRecord(SummaryFile, record)) zeroed.push_back(static_cast<int>(rows.size()) + 1);
      entries += record.EntryCount;
      income += record.Income;
      expense += record.Expense;
      rows.push_back({record.RowText.str(), record.Income, record.Expense, record.Income - record.Expense,
                      record.EntryCount});
    }
  } catch (...) {
    // A damaged file is not shown half-read, where a save could write it back short.
    SummaryFile.Close();
    throw;
  }
  CloseSummaryFile(SummaryFile);
  // Rows, ZeroedRows and Modified change only after the whole file has been read and closed.
  Replace(std::move(rows), income, expense, entries);
  ZeroedRows = std::move(zeroed);
  Modified = false;
  return TLoadResult::Loaded;
}

bool TSummaryCells::Written(int col, int row) const {
  return !written_.empty() && written_.find({row, col}) != written_.end();
}

double TSummaryDocument::CellAmount(int col, int row) const {
  const std::size_t index = std::size_t(row - 1);
  // A written cell, or a cell on a row past the categories, is read from its text, which can raise
  // EConvertError. Any column other than 1 or 2 gives the balance.
  if (cells_.Written(col, row) || index >= rows_.size()) return TextToAmount(cells_.Text(col, row));
  const TSummaryDocumentRow& r = rows_[index];
  return ShownValue(col == IncomeColumn ? r.Income : col == ExpenseColumn ? r.Expense : r.Balance);
}

void TSummaryDocument::SaveDocument() {
  try {
    SummaryFile.Assign(DocumentPath);
    WriteSummaryHeader(SummaryFile, SummaryHeader);
    for (int r = 1; r < RowCount(); ++r) {
      const bool category = std::size_t(r - 1) < rows_.size();
      // A category's income cell always shows a number; another row is saved only
      // when something was written into its income cell.
      if (!(category && !cells_.Written(IncomeColumn, r)) && Trimmed(cells_.Text(IncomeColumn, r)).empty()) continue;
      TSummaryFileRecord record;
      record.RowText = cells_.Text(TextColumn, r);
      record.Income = CellAmount(IncomeColumn, r);
      record.Expense = CellAmount(ExpenseColumn, r);
      // A written count has to be a whole int32; otherwise the save stops and the file is
      // discarded.
      record.EntryCount = category && !cells_.Written(CountColumn, r) ? rows_[std::size_t(r - 1)].EntryCount
                                                                       : CountOfCell(cells_.Text(CountColumn, r));
      // A row whose text is empty is not written, whatever its amounts are.
      if (record.RowText.Length > 0) WriteSummaryRecord(SummaryFile, record);
    }
  } catch (...) {
    // Whatever fails, the half-written file is discarded and Modified keeps its value.
    SummaryFile.Discard();
    throw;
  }
  if (!CloseSummaryFile(SummaryFile))
    throw platform::EInOutError(SummaryFile.LastError(), ::MessageWith(67, {platform::FileNameToAnsi(DocumentPath)}));
  Modified = false;
}

void TSummaryDocument::TakeResult(const std::vector<TSummaryRow>& table) {
  std::vector<TSummaryDocumentRow> rows;
  double entries = 0, income = 0, expense = 0;
  for (const TSummaryRow& row : table) {
    // A row with a link, or with nothing above 0, gives no category.
    if (row.Link.Length != 0 || !(row.Income > 0 || row.Expense > 0 || row.EntryCount > 0)) continue;
    // The cut applies to the whole caption, so a 40-character meaning keeps its first 37
    // characters and loses "(Code)".
    std::string text = row.FromShortcutFile ? (row.Meaning.str() + "(" + row.Code.str() + ")").substr(0, 37)
                                            : summaries::FormatMessage(10, {row.Code.str()});
    // The balance is the run's own, not income minus expense.
    rows.push_back({std::move(text), row.Income, row.Expense, row.Balance, row.EntryCount});
    entries += row.EntryCount;
    income += row.Income;
    expense += row.Expense;
  }
  Replace(std::move(rows), income, expense, entries);
}

std::vector<TSummaryDocument::TChartPoint> TSummaryDocument::ChartPoints(
    int col, const std::function<bool(std::string&)>& checkNumber) const {
  std::vector<TChartPoint> points;
  for (int r = 1; r < RowCount(); ++r) {
    std::string text = cells_.Text(col, r);
    if (!checkNumber(text)) continue;
    // An unwritten category cell gives the value it shows, not its text as parsed after the check.
    const bool shown = std::size_t(r - 1) < rows_.size() && !cells_.Written(col, r);
    // The check may have made a decimal comma a point: a written text is read as checked.
    points.push_back({r, shown ? CellAmount(col, r) : TextToAmount(text)});
  }
  return points;
}
