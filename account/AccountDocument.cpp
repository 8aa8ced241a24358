#include "account/AccountDocument.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

#include "documents/LanguageTexts.h"
#include "account/WordMatch.h"
#include "documents/AmountText.h"
#include "documents/DocumentFile.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/StringGrid.h"

namespace {

// Records are read into the rows in pieces, so that an I/O error part-way keeps the
// whole entries read before it.
constexpr std::size_t ReadPiece = 8192;

// The grid's entry rows; the grid keeps the same cells, only how it holds them may
// change, so this is allowed on a grid the caller may not change.
TEntryRows& RowsOf(const platform::TStringGrid& grid, const TDocumentHeader& header) {
  return EntryRowsOf(const_cast<platform::TStringGrid&>(grid), header);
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
  TEntryRows& rows = Rows(grid);
  // The old rows go before the new ones are made.
  grid.SetRowCount(2);
  rows.Reset(DocumentHeader);
  CurrentDocumentHeader = DocumentHeader;
  // Room is made once for the whole records the file holds, the records are read
  // straight into it, and each piece read becomes rows.
  const std::int64_t recordSize = std::int64_t(RecordSizeOf(DocumentHeader.RecordSizeKind));
  const std::int64_t records =
      recordSize > 0 ? std::clamp<std::int64_t>((DocumentFile.Size() - DocumentFile.Position()) / recordSize, 0,
                                                INT_MAX - 2)
                     : 0;
  rows.ReserveRows(int(records + 1));
  int n = 0;
  bool failed = false;
  std::string failure;
  int failureCode = 0;
  try {
    while (n < records) {
      const std::size_t want = std::min<std::size_t>(ReadPiece, std::size_t(records - n));
      const std::size_t got = ReadDocumentRecordBytes(DocumentFile, rows.RecordsAt(n + 1), want);
      rows.TakeRecords(n + 1, int(got), ZeroedAmountEntries);
      n += int(got);
      if (got < want) break;
    }
    // A record cut off at the end raises the engine's error for it.
    if (!DocumentFile.Eof()) ReadDocumentRecord(DocumentFile, EntryBuffer);
  } catch (const platform::EInOutError& error) {
    // The entries read so far stay; the rest of the file is not shown.
    failed = true;
    failure = error.what();
    failureCode = error.ErrorCode;
  }
  grid.SetRowCount(std::max(n + 1, 2));
  if (n > 0) EntryBuffer = rows.Entry(n);
  CloseDocumentFile(DocumentFile);
  EntryCount = n;
  if (failed) throw platform::EInOutError(failureCode, failure);
}

void TAccountDocument::SaveDocument(const platform::TStringGrid& grid, const std::string& path) {
  const TDocumentHeader ownHeader = DocumentHeader;
  const TEntryRows& rows = RowsOf(grid, DocumentHeader);
  TDocumentHeader header;
  if (OpenDocumentFile(DocumentFile, path, header)) DocumentHeader = header;
  try {
    WriteNewDocumentHeader(DocumentFile, DocumentHeader);
    rows.WriteRecords(DocumentFile, DocumentHeader, EntryCount);
  } catch (...) {
    DocumentFile.Discard();
    DocumentHeader = ownHeader;
    throw;
  }
  if (!CloseDocumentFile(DocumentFile)) {
    DocumentHeader = ownHeader;
    const int code = DocumentFile.LastError() ? DocumentFile.LastError() : platform::ioerror::DiskWrite;
    throw platform::EInOutError(code, MessageWith(60, {platform::FileNameToAnsi(path)}));
  }
  Modified = false;
  // The file now is what the newest undo record leads to, unless stale records lie
  // below this document's own.
  if (path == DocumentPath && staleUndo_ == 0 && staleRedo_ == 0)
    MarkHistoryInStep(UndoFileName(), RedoFileName(), path);
}

void TAccountDocument::RecalcBalances(platform::TStringGrid& grid, int firstRow) {
  if (EntryCount < 1) return;
  platform::TStringGrid::Update batch(grid);
  Rows(grid).RecalcBalances(firstRow);
  grid.CellsChanged();
}

void TAccountDocument::DeleteRow(platform::TStringGrid& grid, int row) {
  if (EntryCount < 1 || row < 1 || row > EntryCount) return;
  {
    platform::TStringGrid::Update batch(grid);
    TEntryRows& rows = Rows(grid);
    // Taken before anything moves: a balance that is no amount stops here.
    if (row > 1) rows.Amount(ColBalance, row - 1);
    grid.ShiftRowsUp(row, ColDate);
    --EntryCount;
    if (EntryCount == 0) {
      grid.SetRowCount(2);
      grid.ClearRow(1);
    } else {
      grid.SetRowCount(EntryCount + 1);
      if (row <= EntryCount) rows.RecalcBalances(row);
    }
    grid.CellsChanged();
  }
  if (EntryCount < 2) grid.SetRow(1);
  Modified = true;
}

TEntryRecord TAccountDocument::RowEntry(const platform::TStringGrid& grid, int row) const {
  return RowsOf(grid, DocumentHeader).Entry(row);
}

void TAccountDocument::PutEntry(platform::TStringGrid& grid, int row, const TEntryRecord& entry) const {
  if (row < 1 || row >= grid.RowCount()) return;
  platform::TStringGrid::Update batch(grid);
  Rows(grid).PutEntry(row, entry);
  grid.CellsChanged();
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

namespace {

// Whether a row that shows `shown` shows the entry: the same texts, and the amounts
// as a row keeps them.
bool ShowsEntry(const TEntryRecord& shown, const TEntryRecord& entry) {
  return shown.Date.str() == entry.Date.str() && shown.ItemName.str() == entry.ItemName.str() &&
         shown.ShortcutCode.str() == entry.ShortcutCode.str() && shown.Note.str() == entry.Note.str() &&
         ShownAmount(shown.Income) == ShownAmount(entry.Income) &&
         ShownAmount(shown.Expense) == ShownAmount(entry.Expense);
}

}  // namespace

bool TAccountDocument::RecordFits(const platform::TStringGrid& grid, const THistoryRecord& record, bool redo) const {
  // A record from another run or another document may name any row and any entry:
  // only one that fits is applied, so that no other entry changes and EntryCount
  // always matches the rows shown.
  const int row = record.Row;
  if (record.Kind == (redo ? HistoryAdded : HistoryRemoved)) return row >= 1 && row <= EntryCount + 1;
  if (record.Kind == (redo ? HistoryRemoved : HistoryAdded))
    return row >= 1 && row <= EntryCount && ShowsEntry(RowEntry(grid, row), record.Entry);
  if (record.Kind == HistoryEdited) return row >= 1 && row <= EntryCount;
  return true;
}

bool TAccountDocument::ApplyHistory(platform::TStringGrid& grid, THistoryRecord& record, bool redo) {
  const int row = record.Row;
  const bool reinsert = record.Kind == (redo ? HistoryAdded : HistoryRemoved);
  const bool takeOut = record.Kind == (redo ? HistoryRemoved : HistoryAdded);
  if (!RecordFits(grid, record, redo)) return false;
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
  if (reinsert || takeOut || record.Kind == HistoryEdited) grid.SetRow(std::min(row, std::max(EntryCount, 1)));
  return true;
}

void TAccountDocument::PutEntryCells(platform::TStringGrid& grid, int row, const TEntryRecord& entry) const {
  platform::TStringGrid::Update batch(grid);
  grid.SetCell(ColDate, row, entry.Date.str());
  grid.SetCell(ColItem, row, entry.ItemName.str());
  grid.SetCell(ColCode, row, entry.ShortcutCode.str());
  grid.SetCell(ColIncome, row, AmountToText(entry.Income));
  grid.SetCell(ColExpense, row, AmountToText(entry.Expense));
  grid.SetCell(ColNote, row, entry.Note.str());
}

namespace {

// The entry given to an edit, with an amount that is no finite number taken as 0;
// zeroed tells whether one was.
TEntryRecord WithNumberAmounts(TEntryRecord entry, bool& zeroed) {
  const bool income = ZeroNonFiniteAmount(entry.Income);
  zeroed = ZeroNonFiniteAmount(entry.Expense) || income;
  return entry;
}

THistoryRecord Change(std::uint8_t kind, int row, const TEntryRecord& entry) {
  THistoryRecord record;
  record.Kind = kind;
  record.Row = row;
  record.Entry = entry;
  return record;
}

}  // namespace

void TAccountDocument::BeginChange() {
  ShowModified();
  ClearRedo();
}

void TAccountDocument::AddEntry(platform::TStringGrid& grid, const TEntryRecord& given) {
  bool zeroed = false;
  const TEntryRecord entry = WithNumberAmounts(given, zeroed);
  BeginChange();
  CurrentDocumentHeader = DocumentHeader;
  EntryBuffer = entry;
  ++EntryCount;
  const int row = EntryCount;
  grid.SetRowCount(EntryCount + 1);
  grid.SetCell(ColNumber, row, std::to_string(row));
  PutEntryCells(grid, row, entry);
  grid.SetRow(row);
  RecalcBalances(grid, row);
  PushUndo(Change(HistoryAdded, row, EntryBuffer));
  Modified = true;
  if (zeroed) AmountZeroed(row);
}

void TAccountDocument::ReplaceEntry(platform::TStringGrid& grid, int row, const TEntryRecord& given) {
  const THistoryRecord record = Change(HistoryEdited, row, RowEntry(grid, row));
  bool zeroed = false;
  const TEntryRecord entry = WithNumberAmounts(given, zeroed);
  BeginChange();
  CurrentDocumentHeader = DocumentHeader;
  EntryBuffer = record.Entry;
  PushUndo(record);
  Modified = true;
  PutEntryCells(grid, row, entry);
  RecalcBalances(grid, row);
  if (zeroed) AmountZeroed(row);
}

void TAccountDocument::RemoveEntry(platform::TStringGrid& grid, int row) {
  // Taken before anything changes: a cell that is no amount stops here.
  const THistoryRecord record = Change(HistoryRemoved, row, RowEntry(grid, row));
  BeginChange();
  DeleteRow(grid, row);
  PushUndo(record);
}

void TAccountDocument::StepHistory(platform::TStringGrid& grid, bool redo) {
  const std::string from = redo ? RedoFileName() : UndoFileName();
  THistoryRecord record;
  bool zeroed = false;
  if (!ReadNewestHistoryRecord(from, record, &zeroed)) return;
  // A stale record, or one that does not fit the rows, changes nothing; the history
  // that holds it offers nothing more.
  const bool stale = HistoryRecordCount(from) <= (redo ? staleRedo_ : staleUndo_);
  if (stale || !ApplyHistory(grid, record, redo)) {
    ClearHistory();
    HistoryRefused(redo);
    return;
  }
  // Taken off before the other file is written: should that fail, the change is
  // never applied twice.
  DropNewestHistoryRecord(from);
  KeepHistoryOutOfStep(from, DocumentPath);
  redo ? PushUndo(record) : PushRedo(record);
  Modified = true;
  ShowModified();
  if (zeroed) AmountZeroed(record.Row);
}

void TAccountDocument::TakeFoundHistory(bool replaced) {
  const bool inStep = !replaced && HistoryInStep(UndoFileName(), RedoFileName(), DocumentPath);
  staleUndo_ = inStep ? 0 : UndoCount();
  staleRedo_ = inStep ? 0 : RedoCount();
}

void TAccountDocument::Undo(platform::TStringGrid& grid) { StepHistory(grid, false); }
void TAccountDocument::Redo(platform::TStringGrid& grid) { StepHistory(grid, true); }

int TAccountDocument::UndoCount() const { return HistoryRecordCount(UndoFileName()); }
int TAccountDocument::RedoCount() const { return HistoryRecordCount(RedoFileName()); }

void TAccountDocument::PushUndo(const THistoryRecord& record) {
  const std::string file = UndoFileName();
  if (!file.empty()) {
    AppendHistoryRecord(file, record);
    KeepHistoryOutOfStep(file, DocumentPath);
  }
  HistoryChanged(true, true);
}

void TAccountDocument::PushRedo(const THistoryRecord& record) {
  const std::string file = RedoFileName();
  if (!file.empty()) {
    AppendHistoryRecord(file, record);
    KeepHistoryOutOfStep(file, DocumentPath);
  }
  HistoryChanged(true, true);
}

void TAccountDocument::ClearRedo() {
  if (DeleteHistoryFile(RedoFileName())) staleRedo_ = 0;
  HistoryChanged(false, true);
}

void TAccountDocument::ClearHistory() {
  ClearRedo();
  if (DeleteHistoryFile(UndoFileName())) staleUndo_ = 0;
  HistoryChanged(true, false);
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
