#pragma once
// The document model of an account window: the state kept between loading and
// saving one accounting document, and the operations on the grid that is the only
// store of its entries while it is open. The grid keeps its entry rows as records
// (TEntryRows): the amounts as numbers, the running balance computed, each cell's
// text made when it is shown or asked for.
//
// Grid layout: row 0 the header, column 0 the row numbers 1, 2, 3 ...; rows 1 to
// EntryCount the entries in file order: 1 date, 2 item name, 3 shortcut code,
// 4 income, 5 expense, 6 running balance (never stored), 7 note. RowCount is
// EntryCount + 1, but at least 2: an empty document shows one blank row 1.
//
// The operations touch no window but the grid, so tests and benchmarks drive them on
// a bare platform::TStringGrid; a grid that does not hold entry rows yet gets them,
// with the texts it had.
//
// The recorded edits (AddEntry, ReplaceEntry, RemoveEntry, Undo, Redo) also write the
// undo and redo files of History.h. Whoever shows the document names those files and
// hears of the changes through the virtual hooks below (the account window: its
// status text and its undo and redo commands); the plain model names none and keeps
// no history.
#include <string>
#include <vector>

#include "account/EntryRows.h"
#include "account/History.h"
#include "documents/DocumentFormat.h"
#include "platform/core/RecordFile.h"

namespace platform {
class TStringGrid;
}

class TAccountDocument {
 public:
  virtual ~TAccountDocument() = default;

  // The document file: open only during loading, saving and the opening checks.
  platform::RecordFile DocumentFile;
  // The header as OpenDocumentFile delivers it (password plain).
  TDocumentHeader DocumentHeader;
  // The last entry read; the entry undo and redo move between grid and history.
  TEntryRecord EntryBuffer;
  std::string DocumentPath;
  int EntryCount = 0;
  bool Modified = false;
  // The entries whose stored amount was no number, taken as 0 by the last load.
  std::vector<int> ZeroedAmountEntries;

  // Fills the grid from DocumentPath (see ZeroedAmountEntries). A document that cannot be opened leaves grid,
  // EntryCount and header as they were. A read error part-way (a record cut off at
  // the end) keeps the complete entries read before it, with EntryCount equal to the
  // rows shown, and is thrown afterwards as platform::EInOutError.
  void LoadDocument(platform::TStringGrid& grid);
  // Rewrites the document file `path` from the grid, under the header of the
  // document already there (when it is one) or this document's header. The file is
  // replaced only when everything was written: a failure throws and leaves the old
  // file, DocumentHeader and Modified as they were. Clears Modified.
  void SaveDocument(const platform::TStringGrid& grid, const std::string& path);
  // Recomputes the running balance from firstRow to the last row. Loading, saving and
  // every change compute it the same way, from the amounts the rows show.
  void RecalcBalances(platform::TStringGrid& grid, int firstRow);
  // Removes entry row `row` (1..EntryCount), recomputes the balances below it, sets
  // Modified. Rows stay numbered 1, 2, 3 ...
  void DeleteRow(platform::TStringGrid& grid, int row);

  // The entry as row `row` shows it.
  TEntryRecord RowEntry(const platform::TStringGrid& grid, int row) const;
  // Puts an entry into row `row`: date, item, code, the amounts kept to the cents they
  // show, note.
  void PutEntry(platform::TStringGrid& grid, int row, const TEntryRecord& entry) const;

  // Reverses (undo) or re-applies (redo) a change on the grid and selects the row it
  // changed (after a removal the row now in its place); the record's Entry then
  // holds what the opposite file must keep. False, with nothing changed, when the
  // record does not fit the rows it names (a stale or foreign record): a row to take
  // out must show the record's entry, a row to change must be an entry row, and a
  // re-inserted entry must go at most one row past the last.
  bool ApplyHistory(platform::TStringGrid& grid, THistoryRecord& record, bool redo);

  // --- Recorded edits: the change on the grid and its undo record ---
  // Each begins a change (ShowModified, the redo history goes) and pushes the record
  // that undoes it. The entry's texts and amounts go into the cells as the entry
  // editor gives them: an amount shows as the document shows it when loaded again.
  // An amount that is no finite number is taken as 0, as a load takes it, and
  // reported through AmountZeroed once the change is made.
  // A new last entry, selected.
  void AddEntry(platform::TStringGrid& grid, const TEntryRecord& given);
  // Entry row `row` takes the entry; the record keeps the row as it was shown. Here
  // and in RemoveEntry a row whose amount cell is no amount throws EConvertError
  // before anything changes.
  void ReplaceEntry(platform::TStringGrid& grid, int row, const TEntryRecord& given);
  // Removes entry row `row` (see DeleteRow).
  void RemoveEntry(platform::TStringGrid& grid, int row);
  // Reverses the newest change of the undo file (redo: re-applies the newest of the
  // redo file) and moves its record to the other file. A record that does not fit
  // (see ApplyHistory), or one of stale history found at the opening, changes
  // nothing: the whole history is cleared, so that nothing more is offered, and
  // HistoryRefused says so.
  void Undo(platform::TStringGrid& grid);
  void Redo(platform::TStringGrid& grid);
  // Takes the history files that are there when the document opens, or under its
  // new name after Save as (replaced true: the document there is about to be written
  // over). They were left by a program that ended without closing its window, or
  // belong to another document of the same file name. Unless they are in step with
  // the document file (HistoryInStep), their records are stale: an undo or redo
  // that reaches one of them is refused. The records made from now on are this
  // document's own.
  void TakeFoundHistory(bool replaced);

  // The history files (see History.h); empty, as in the plain model, keeps none.
  virtual std::string UndoFileName() const { return std::string(); }
  virtual std::string RedoFileName() const { return std::string(); }
  int UndoCount() const;
  int RedoCount() const;
  void PushUndo(const THistoryRecord& record);
  void PushRedo(const THistoryRecord& record);
  void ClearRedo();
  // Deletes both files.
  void ClearHistory();

  // Whether row `row`'s item name (inItem) or note (inNote) matches the text.
  bool RowMatches(const platform::TStringGrid& grid, int row, const std::string& text, bool inNote, bool inItem,
                  bool similar, bool caseSensitive) const;
  // The first matching row after (down) or before (up) the selected row, or -1.
  int FindRow(const platform::TStringGrid& grid, const std::string& text, bool inNote, bool inItem, bool similar,
              bool caseSensitive, bool down) const;

 protected:
  // --- Hooks for whoever shows the document; the plain model does nothing on them ---
  // The document holds changes not saved yet.
  virtual void ShowModified() {}
  // The undo file (undo) and/or the redo file (redo) changed.
  virtual void HistoryChanged(bool /*undo*/, bool /*redo*/) {}
  // An amount given for entry `row` (by an edit or a history record) was no number
  // and is taken as 0.
  virtual void AmountZeroed(int /*row*/) {}
  // An undo (redo false) or redo was refused and the history cleared.
  virtual void HistoryRefused(bool /*redo*/) {}

  // The stale records at the bottom of the undo and redo files (TakeFoundHistory).
  int staleUndo_ = 0;
  int staleRedo_ = 0;

 private:
  TEntryRows& Rows(platform::TStringGrid& grid) const { return EntryRowsOf(grid, DocumentHeader); }
  void InsertEntryRow(platform::TStringGrid& grid, int row, const TEntryRecord& entry);
  // The entry's cells in row `row` as the entry editor gives them.
  void PutEntryCells(platform::TStringGrid& grid, int row, const TEntryRecord& entry) const;
  // A recorded edit begins: ShowModified, and the redo history goes.
  void BeginChange();
  // Undo (redo false) or Redo.
  void StepHistory(platform::TStringGrid& grid, bool redo);
  bool RecordFits(const platform::TStringGrid& grid, const THistoryRecord& record, bool redo) const;
};
