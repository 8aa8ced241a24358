#include "account/AccountDocument.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

#include "account/WordMatch.h"
#include "documents/DocumentFile.h"
#include "platform/Codepage.h"
#include "documents/Helpers.h"
#include "platform/StringGrid.h"

namespace {

constexpr std::size_t ShortCapacity = 255;

std::string Cut(const std::string& text) { return text.substr(0, std::min(text.size(), ShortCapacity)); }

// A record's text into a cell, without a temporary string.
template <std::size_t N>
void AssignText(std::string& cell, const ShortString<N>& text) {
  cell.assign(text.Chars, std::min<std::size_t>(text.Length, N));
}

}  // namespace

void TAccountDocument::LoadDocument(platform::TStringGrid& grid) {
  TDocumentHeader header;
  if (!OpenDocumentFile(DocumentFile, DocumentPath, header)) {
    DocumentFile.Close();
    return;
  }
  DocumentHeader = header;
  ZeroedAmountEntries.clear();
  ReadDocumentHeader(DocumentFile);
  if (grid.ColCount() < DocumentColumns) grid.SetColCount(DocumentColumns);
  platform::TStringGrid::Update batch(grid);
  grid.ClearRow(1);
  CurrentDocumentHeader = DocumentHeader;
  // The cell table is sized once for the records the file holds (a cut-off last one
  // included); only a file that grows while it is read makes it grow again.
  const std::int64_t recordSize = std::int64_t(RecordSizeOf(DocumentHeader.RecordSizeKind));
  if (recordSize > 0) {
    const std::int64_t records = (DocumentFile.Size() - DocumentFile.Position() + recordSize - 1) / recordSize;
    grid.SetRowCount(int(std::clamp<std::int64_t>(records + 1, 2, INT_MAX - 1)));
  }
  int n = 0;
  double balance = 0;
  bool failed = false;
  std::string failure;
  int failureCode = 0;
  try {
    while (!DocumentFile.Eof()) {
      const bool zeroed = ReadDocumentRecord(DocumentFile, EntryBuffer);
      ++n;
      if (zeroed) ZeroedAmountEntries.push_back(n);
      if (n >= grid.RowCount()) grid.SetRowCount(std::max(2 * grid.RowCount(), n + 1));
      balance = (EntryBuffer.Income - EntryBuffer.Expense) + balance;
      std::string* cells = grid.RowCells(batch, n);
      char number[16];
      cells[ColNumber].assign(number, std::to_chars(number, number + sizeof number, n).ptr);
      AssignText(cells[ColDate], EntryBuffer.Date);
      AssignText(cells[ColItem], EntryBuffer.ItemName);
      AssignText(cells[ColCode], EntryBuffer.ShortcutCode);
      cells[ColIncome] = AmountToText(EntryBuffer.Income);
      cells[ColExpense] = AmountToText(EntryBuffer.Expense);
      cells[ColBalance] = AmountToText(balance);
      AssignText(cells[ColNote], EntryBuffer.Note);
    }
  } catch (const platform::EInOutError& error) {
    // The entries read so far stay; the rest of the file is not shown.
    failed = true;
    failure = error.what();
    failureCode = error.ErrorCode;
  }
  grid.SetRowCount(std::max(n + 1, 2));
  if (n == 0) grid.ClearRow(1);
  CloseDocumentFile(DocumentFile);
  EntryCount = n;
  if (failed) throw platform::EInOutError(failureCode, failure);
}

void TAccountDocument::SaveDocument(const platform::TStringGrid& grid, const std::string& path) {
  const TDocumentHeader ownHeader = DocumentHeader;
  TDocumentHeader header;
  if (OpenDocumentFile(DocumentFile, path, header)) DocumentHeader = header;
  try {
    WriteNewDocumentHeader(DocumentFile, DocumentHeader);
    TEntryRecord entry;
    for (int r = 1; r <= EntryCount; ++r) {
      entry.Date = Cut(grid.Cells(ColDate, r));
      entry.ItemName = Cut(grid.Cells(ColItem, r));
      entry.ShortcutCode = Cut(grid.Cells(ColCode, r));
      entry.Income = TextToAmount(grid.Cells(ColIncome, r));
      entry.Expense = TextToAmount(grid.Cells(ColExpense, r));
      entry.Note = Cut(grid.Cells(ColNote, r));
      WriteDocumentRecord(DocumentFile, entry);
    }
  } catch (...) {
    DocumentFile.Discard();
    DocumentHeader = ownHeader;
    throw;
  }
  if (!CloseDocumentFile(DocumentFile)) {
    DocumentHeader = ownHeader;
    const int code = DocumentFile.LastError() ? DocumentFile.LastError() : platform::ioerror::DiskWrite;
    throw platform::EInOutError(code, "The file \"" + platform::FileNameToAnsi(path) + "\" could not be written.");
  }
  Modified = false;
}

void TAccountDocument::RecalcBalances(platform::TStringGrid& grid, int firstRow) {
  if (EntryCount < 1) return;
  firstRow = std::max(firstRow, 1);
  double balance = firstRow == 1 ? 0 : TextToAmount(grid.Cells(ColBalance, firstRow - 1));
  platform::TStringGrid::Update batch(grid);
  for (int r = firstRow; r < grid.RowCount(); ++r) {
    balance = balance + TextToAmount(grid.Cells(ColIncome, r)) - TextToAmount(grid.Cells(ColExpense, r));
    grid.SetCell(ColBalance, r, AmountToText(balance));
  }
}

void TAccountDocument::DeleteRow(platform::TStringGrid& grid, int row) {
  if (EntryCount < 1 || row < 1 || row > EntryCount) return;
  double balance = row == 1 ? 0 : TextToAmount(grid.Cells(ColBalance, row - 1));
  {
    platform::TStringGrid::Update batch(grid);
    grid.ShiftRowsUp(row, ColDate);
    for (int r = row; r < EntryCount; ++r) {
      balance = (TextToAmount(grid.Cells(ColIncome, r)) - TextToAmount(grid.Cells(ColExpense, r))) + balance;
      grid.SetCell(ColBalance, r, AmountToText(balance));
    }
    --EntryCount;
    if (EntryCount == 0) {
      grid.SetRowCount(2);
      grid.ClearRow(1);
    } else {
      grid.SetRowCount(EntryCount + 1);
    }
  }
  if (EntryCount < 2) grid.SetRow(1);
  Modified = true;
}

TEntryRecord TAccountDocument::RowEntry(const platform::TStringGrid& grid, int row) const {
  TEntryRecord entry;
  entry.Date = Cut(grid.Cells(ColDate, row));
  entry.ItemName = Cut(grid.Cells(ColItem, row));
  entry.ShortcutCode = Cut(grid.Cells(ColCode, row));
  entry.Income = TextToAmount(grid.Cells(ColIncome, row));
  entry.Expense = TextToAmount(grid.Cells(ColExpense, row));
  entry.Note = Cut(grid.Cells(ColNote, row));
  return entry;
}

void TAccountDocument::PutEntry(platform::TStringGrid& grid, int row, const TEntryRecord& entry) const {
  grid.SetCell(ColDate, row, entry.Date.str());
  grid.SetCell(ColItem, row, entry.ItemName.str());
  grid.SetCell(ColCode, row, entry.ShortcutCode.str());
  grid.SetCell(ColIncome, row, AmountToText(entry.Income));
  grid.SetCell(ColExpense, row, AmountToText(entry.Expense));
  grid.SetCell(ColNote, row, entry.Note.str());
}

void TAccountDocument::InsertEntryRow(platform::TStringGrid& grid, int row, const TEntryRecord& entry) {
  {
    platform::TStringGrid::Update batch(grid);
    ++EntryCount;
    grid.SetRowCount(std::max(EntryCount + 1, 2));
    // The rows from `row` on move down one place; the new last row was empty (or
    // the blank row of an empty document).
    grid.ShiftRowsDown(row, ColDate);
    EntryBuffer = entry;
    PutEntry(grid, row, EntryBuffer);
    grid.SetCell(ColNumber, EntryCount, std::to_string(EntryCount));
  }
  RecalcBalances(grid, row);
}

bool TAccountDocument::ApplyHistory(platform::TStringGrid& grid, THistoryRecord& record, bool redo) {
  const int row = record.Row;
  const bool reinsert = record.Kind == (redo ? HistoryAdded : HistoryRemoved);
  const bool takeOut = record.Kind == (redo ? HistoryRemoved : HistoryAdded);
  // A record from another run or another document may name any row: only rows the
  // grid has are touched, so that EntryCount always matches the rows shown.
  if (reinsert && (row < 1 || row > EntryCount + 1)) return false;
  if ((takeOut || record.Kind == HistoryEdited) && (row < 1 || row > EntryCount)) return false;
  if (reinsert) {
    InsertEntryRow(grid, row, record.Entry);
  } else if (takeOut) {
    record.Entry = RowEntry(grid, row);
    DeleteRow(grid, row);
  } else if (record.Kind == HistoryEdited) {
    const TEntryRecord shown = RowEntry(grid, row);
    EntryBuffer = record.Entry;
    record.Entry = shown;
    {
      platform::TStringGrid::Update batch(grid);
      PutEntry(grid, row, EntryBuffer);
    }
    RecalcBalances(grid, row);
  }
  return true;
}

namespace {

bool RowMatchesWith(const platform::TStringGrid& grid, int row, const TWordMatcher& matcher, bool inNote,
                    bool inItem) {
  return (inItem && matcher.Matches(grid.Cells(ColItem, row))) || (inNote && matcher.Matches(grid.Cells(ColNote, row)));
}

}  // namespace

bool TAccountDocument::RowMatches(const platform::TStringGrid& grid, int row, const std::string& text, bool inNote,
                                  bool inItem, bool similar, bool caseSensitive) const {
  return RowMatchesWith(grid, row, TWordMatcher(text, similar, caseSensitive), inNote, inItem);
}

int TAccountDocument::FindRow(const platform::TStringGrid& grid, const std::string& text, bool inNote, bool inItem,
                              bool similar, bool caseSensitive, bool down) const {
  const TWordMatcher matcher(text, similar, caseSensitive);
  int r = grid.Row() + (down ? 1 : -1);
  bool found = false;
  for (;;) {
    if (RowMatchesWith(grid, r, matcher, inNote, inItem)) {
      found = true;
      break;
    }
    if (r >= grid.RowCount() - 1 || r <= 1) break;
    r += down ? 1 : -1;
  }
  return r >= 1 && found ? r : -1;
}
