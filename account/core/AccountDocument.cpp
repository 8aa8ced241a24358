#include "account/core/AccountDocument.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

#include "documents/LanguageTexts.h"
#include "account/core/WordMatch.h"
#include "documents/AmountText.h"
#include "documents/DocumentFile.h"
#include "platform/core/Codepage.h"

namespace {

// Records are read into the rows in pieces, so that an I/O error part-way keeps the
// whole entries read before it.
constexpr std::size_t ReadPiece = 8192;

// Tells the rows' viewer that everything changes, for as long as it lives.
class ResetShown {
 public:
  explicit ResetShown(platform::TGridCellsViewer* viewer) : viewer_(viewer) {
    if (viewer_) viewer_->BeginResetCells();
  }
  ~ResetShown() {
    if (viewer_) viewer_->EndResetCells();
  }
  ResetShown(const ResetShown&) = delete;
  ResetShown& operator=(const ResetShown&) = delete;

 private:
  platform::TGridCellsViewer* viewer_;
};

}  // namespace

TAccountDocument::TAccountDocument() : rows_(DocumentHeader) { rows_.Resize(2, DocumentColumns); }

std::string TAccountDocument::Cells(int col, int row) const {
  if (col < 0 || row < 0 || col >= rows_.ColCount() || row >= rows_.RowCount()) return std::string();
  return rows_.Text(col, row);
}

void TAccountDocument::Changed(int firstRow, int lastRow) const {
  if (platform::TGridCellsViewer* viewer = rows_.Viewer()) viewer->RowsChanged(firstRow, lastRow);
}

void TAccountDocument::Select(int row) const {
  if (SelectRow) SelectRow(row);
}

void TAccountDocument::SetRowCount(int rows) {
  const int old = rows_.RowCount();
  if (rows == old) return;
  platform::TGridCellsViewer* viewer = rows_.Viewer();
  if (viewer) rows > old ? viewer->BeginInsertRows(old, rows - old) : viewer->BeginRemoveRows(rows, old - rows);
  rows_.Resize(rows, rows_.ColCount());
  if (viewer) rows > old ? viewer->EndInsertRows() : viewer->EndRemoveRows();
}

void TAccountDocument::LoadDocument() {
  TDocumentHeader header;
  if (!OpenDocumentFile(DocumentFile, DocumentPath, header)) {
    DocumentFile.Close();
    return;
  }
  DocumentHeader = header;
  ZeroedAmountEntries.clear();
  ReadDocumentHeader(DocumentFile);
  const ResetShown reset(rows_.Viewer());
  TEntryRows& rows = rows_;
  // The old rows go before the new ones are made.
  rows.Resize(2, std::max(rows.ColCount(), DocumentColumns));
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
  rows.Resize(std::max(n + 1, 2), rows.ColCount());
  if (n > 0) EntryBuffer = rows.Entry(n);
  CloseDocumentFile(DocumentFile);
  EntryCount = n;
  if (failed) throw platform::EInOutError(failureCode, failure);
}

void TAccountDocument::SaveDocument(const std::string& path) {
  const TDocumentHeader ownHeader = DocumentHeader;
  const TEntryRows& rows = rows_;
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

void TAccountDocument::RecalcBalances(int firstRow) {
  if (EntryCount < 1) return;
  rows_.RecalcBalances(firstRow);
  Changed(std::max(firstRow, 1), rows_.RowCount() - 1);
}

void TAccountDocument::DeleteRow(int row) {
  if (EntryCount < 1 || row < 1 || row > EntryCount) return;
  // Taken before anything moves: a balance that is no amount stops here.
  if (row > 1) rows_.Amount(ColBalance, row - 1);
  if (EntryCount > 1) {
    platform::TGridCellsViewer* viewer = rows_.Viewer();
    if (viewer) viewer->BeginRemoveRows(row, 1);
    rows_.ShiftRowsUp(row, ColDate);
    --EntryCount;
    rows_.Resize(EntryCount + 1, rows_.ColCount());
    if (viewer) viewer->EndRemoveRows();
    if (row <= EntryCount) rows_.RecalcBalances(row);
    Changed(row, EntryCount);
  } else {
    // The blank row of an empty document stays.
    rows_.ShiftRowsUp(row, ColDate);
    --EntryCount;
    for (int c = 0; c < rows_.ColCount(); ++c) rows_.SetText(c, 1, std::string());
    Changed(1, 1);
  }
  if (EntryCount < 2) Select(1);
  Modified = true;
}

TEntryRecord TAccountDocument::RowEntry(int row) const { return rows_.Entry(row); }

void TAccountDocument::PutEntry(int row, const TEntryRecord& entry) {
  if (row < 1 || row >= rows_.RowCount()) return;
  rows_.PutEntry(row, entry);
  Changed(row, row);
}

void TAccountDocument::InsertEntryRow(int row, const TEntryRecord& entry) {
  ++EntryCount;
  // The rows from `row` on move down one place; the new last row was empty (or the
  // blank row of an empty document).
  if (EntryCount + 1 > rows_.RowCount()) {
    platform::TGridCellsViewer* viewer = rows_.Viewer();
    if (viewer) viewer->BeginInsertRows(row, 1);
    rows_.Resize(EntryCount + 1, rows_.ColCount());
    rows_.ShiftRowsDown(row, ColDate);
    if (viewer) viewer->EndInsertRows();
  } else {
    rows_.ShiftRowsDown(row, ColDate);
  }
  EntryBuffer = entry;
  PutEntry(row, EntryBuffer);
  rows_.SetText(ColNumber, EntryCount, std::to_string(EntryCount));
  Changed(row, EntryCount);
  RecalcBalances(row);
}

namespace {

// The entry as a record of the document keeps it: each text cut to its field, a date
// too long for its field in the field's form (a BigBase record holds dd.mm.yy).
TEntryRecord AsStored(const TDocumentHeader& header, const TEntryRecord& entry) {
  if (RecordSizeOf(header.RecordSizeKind) == 0) return entry;
  std::uint8_t record[RecordSizeOf(std::uint8_t(TRecordSizeKind::BigBase))];
  static_assert(RecordSizeOf(0) <= sizeof record && RecordSizeOf(1) <= sizeof record);
  EncodeEntry(header, entry, record);
  TEntryRecord stored;
  DecodeEntry(header, record, stored);
  return stored;
}

// Whether a row that shows `shown` shows the recorded entry. A record keeps the
// entry as it was given, while a row shows it as given until the document is saved
// and loaded again, and from then on as the document's records stored it: both are
// therefore compared as the records the row went through keep them, those of the
// rows' load (`loaded`) and then those of the document now (`current`, another after
// a record-size change).
bool ShowsEntry(const TDocumentHeader& loaded, const TDocumentHeader& current, const TEntryRecord& shownEntry,
                const TEntryRecord& recorded) {
  const TEntryRecord shown = AsStored(current, AsStored(loaded, shownEntry));
  const TEntryRecord entry = AsStored(current, AsStored(loaded, recorded));
  return shown.Date.str() == entry.Date.str() && shown.ItemName.str() == entry.ItemName.str() &&
         shown.ShortcutCode.str() == entry.ShortcutCode.str() && shown.Note.str() == entry.Note.str() &&
         ShownAmount(shown.Income) == ShownAmount(entry.Income) &&
         ShownAmount(shown.Expense) == ShownAmount(entry.Expense);
}

}  // namespace

bool TAccountDocument::RecordFits(const THistoryRecord& record, bool redo) const {
  // A record from another run or another document may name any row and any entry:
  // only one that fits is applied, so that no other entry changes and EntryCount
  // always matches the rows shown.
  const int row = record.Row;
  if (record.Kind == (redo ? HistoryAdded : HistoryRemoved)) return row >= 1 && row <= EntryCount + 1;
  if (record.Kind == (redo ? HistoryRemoved : HistoryAdded))
    return row >= 1 && row <= EntryCount && ShowsEntry(rows_.Source(), DocumentHeader, RowEntry(row), record.Entry);
  if (record.Kind == HistoryEdited) return row >= 1 && row <= EntryCount;
  return true;
}

bool TAccountDocument::ApplyHistory(THistoryRecord& record, bool redo) {
  const int row = record.Row;
  const bool reinsert = record.Kind == (redo ? HistoryAdded : HistoryRemoved);
  const bool takeOut = record.Kind == (redo ? HistoryRemoved : HistoryAdded);
  if (!RecordFits(record, redo)) return false;
  if (reinsert) {
    InsertEntryRow(row, record.Entry);
  } else if (takeOut) {
    record.Entry = RowEntry(row);
    DeleteRow(row);
  } else if (record.Kind == HistoryEdited) {
    const TEntryRecord shown = RowEntry(row);
    EntryBuffer = record.Entry;
    record.Entry = shown;
    PutEntry(row, EntryBuffer);
    RecalcBalances(row);
  }
  if (reinsert || takeOut || record.Kind == HistoryEdited) Select(std::min(row, std::max(EntryCount, 1)));
  return true;
}

void TAccountDocument::PutEntryCells(int row, const TEntryRecord& entry) {
  if (row < 0 || row >= rows_.RowCount()) return;
  rows_.SetText(ColDate, row, entry.Date.str());
  rows_.SetText(ColItem, row, entry.ItemName.str());
  rows_.SetText(ColCode, row, entry.ShortcutCode.str());
  rows_.SetText(ColIncome, row, AmountToText(entry.Income));
  rows_.SetText(ColExpense, row, AmountToText(entry.Expense));
  rows_.SetText(ColNote, row, entry.Note.str());
  Changed(row, row);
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
  if (ShowModified) ShowModified();
  ClearRedo();
}

void TAccountDocument::AddEntry(const TEntryRecord& given) {
  bool zeroed = false;
  const TEntryRecord entry = WithNumberAmounts(given, zeroed);
  BeginChange();
  CurrentDocumentHeader = DocumentHeader;
  EntryBuffer = entry;
  ++EntryCount;
  const int row = EntryCount;
  SetRowCount(EntryCount + 1);
  rows_.SetText(ColNumber, row, std::to_string(row));
  PutEntryCells(row, entry);
  Select(row);
  RecalcBalances(row);
  PushUndo(Change(HistoryAdded, row, EntryBuffer));
  Modified = true;
  if (zeroed && AmountZeroed) AmountZeroed(row);
}

void TAccountDocument::ReplaceEntry(int row, const TEntryRecord& given) {
  const THistoryRecord record = Change(HistoryEdited, row, RowEntry(row));
  bool zeroed = false;
  const TEntryRecord entry = WithNumberAmounts(given, zeroed);
  BeginChange();
  CurrentDocumentHeader = DocumentHeader;
  EntryBuffer = record.Entry;
  PushUndo(record);
  Modified = true;
  PutEntryCells(row, entry);
  RecalcBalances(row);
  if (zeroed && AmountZeroed) AmountZeroed(row);
}

void TAccountDocument::RemoveEntry(int row) {
  // Taken before anything changes: a cell that is no amount stops here.
  const THistoryRecord record = Change(HistoryRemoved, row, RowEntry(row));
  BeginChange();
  DeleteRow(row);
  PushUndo(record);
}

void TAccountDocument::StepHistory(bool redo) {
  const std::string from = redo ? RedoFileName() : UndoFileName();
  THistoryRecord record;
  bool zeroed = false;
  if (!ReadNewestHistoryRecord(from, record, &zeroed)) return;
  // A stale record, or one that does not fit the rows, changes nothing; the history
  // that holds it offers nothing more.
  const bool stale = HistoryRecordCount(from) <= (redo ? staleRedo_ : staleUndo_);
  if (stale || !ApplyHistory(record, redo)) {
    ClearHistory();
    if (HistoryRefused) HistoryRefused(redo);
    return;
  }
  // Taken off before the other file is written: should that fail, the change is
  // never applied twice.
  DropNewestHistoryRecord(from);
  KeepHistoryOutOfStep(from, DocumentPath);
  redo ? PushUndo(record) : PushRedo(record);
  Modified = true;
  if (ShowModified) ShowModified();
  if (zeroed && AmountZeroed) AmountZeroed(record.Row);
}

void TAccountDocument::TakeFoundHistory(bool replaced) {
  const bool inStep = !replaced && HistoryInStep(UndoFileName(), RedoFileName(), DocumentPath);
  staleUndo_ = inStep ? 0 : UndoCount();
  staleRedo_ = inStep ? 0 : RedoCount();
}

void TAccountDocument::Undo() { StepHistory(false); }
void TAccountDocument::Redo() { StepHistory(true); }

std::string TAccountDocument::UndoFileName() const { return HistoryStem.empty() ? std::string() : HistoryStem + ".und"; }
std::string TAccountDocument::RedoFileName() const { return HistoryStem.empty() ? std::string() : HistoryStem + ".red"; }

void TAccountDocument::SetHistoryState(const THistoryState& state) {
  HistoryStem = state.Stem;
  staleUndo_ = state.StaleUndo;
  staleRedo_ = state.StaleRedo;
}

int TAccountDocument::UndoCount() const { return HistoryRecordCount(UndoFileName()); }
int TAccountDocument::RedoCount() const { return HistoryRecordCount(RedoFileName()); }

void TAccountDocument::PushUndo(const THistoryRecord& record) {
  const std::string file = UndoFileName();
  if (!file.empty()) {
    AppendHistoryRecord(file, record);
    KeepHistoryOutOfStep(file, DocumentPath);
  }
  if (HistoryChanged) HistoryChanged(true, true);
}

void TAccountDocument::PushRedo(const THistoryRecord& record) {
  const std::string file = RedoFileName();
  if (!file.empty()) {
    AppendHistoryRecord(file, record);
    KeepHistoryOutOfStep(file, DocumentPath);
  }
  if (HistoryChanged) HistoryChanged(true, true);
}

void TAccountDocument::ClearRedo() {
  if (DeleteHistoryFile(RedoFileName())) staleRedo_ = 0;
  if (HistoryChanged) HistoryChanged(false, true);
}

void TAccountDocument::ClearHistory() {
  ClearRedo();
  if (DeleteHistoryFile(UndoFileName())) staleUndo_ = 0;
  DeleteHistoryFile(HistoryOwnerFile(UndoFileName()));
  if (HistoryChanged) HistoryChanged(true, false);
}

bool TAccountDocument::RowMatches(int row, const std::string& text, bool inNote, bool inItem, bool similar,
                                  bool caseSensitive) const {
  return rows_.RowMatches(row, TWordMatcher(text, similar, caseSensitive), inItem, inNote);
}

int TAccountDocument::FindRow(const std::string& text, bool inNote, bool inItem, bool similar, bool caseSensitive,
                              bool down, int from) const {
  const TWordMatcher matcher(text, similar, caseSensitive);
  // From the row after (down) or before the selected one on to the last (first)
  // row; a search that begins at the first or the last row looks at that row alone,
  // and one that begins outside the entry rows finds nothing.
  const int lastRow = RowCount() - 1;
  const int start = from + (down ? 1 : -1);
  if (start < 1 || start > lastRow) return -1;
  const int end = start == 1 || start == lastRow ? start : down ? lastRow : 1;
  return rows_.FindMatch(matcher, inItem, inNote, start, end);
}
