#pragma once
// The document model of an account window: one accounting document between loading
// and saving, and the operations on its entries. The document owns its rows
// (TEntryRows): the amounts as numbers, the running balance computed, each cell's
// text made when it is shown or asked for. A grid that shows them is told of every
// change through the rows' viewer (platform/GridCells.h); the model needs no window
// and no widget, so tests and benchmarks drive it alone.
//
// Row layout: row 0 the header, column 0 the row numbers 1, 2, 3 ...; rows 1 to
// EntryCount the entries in file order: 1 date, 2 item name, 3 shortcut code,
// 4 income, 5 expense, 6 running balance (never stored), 7 note. The rows number
// EntryCount + 1, but at least 2: an empty document shows one blank row 1.
//
// The recorded edits (AddEntry, ReplaceEntry, RemoveEntry, Undo, Redo) also write the
// undo and redo files of History.h, named by HistoryStem. Whoever shows the document
// sets the stem and hears of the changes through the callbacks below (the account
// window: its status text, its undo and redo commands and the selected row); a
// document without a stem keeps no history, and unset callbacks do nothing.
#include <functional>
#include <string>
#include <vector>

#include "account/core/EntryRows.h"
#include "account/core/History.h"
#include "documents/DocumentFormat.h"
#include "platform/core/RecordFile.h"

class TAccountDocument {
 public:
  TAccountDocument();
  TAccountDocument(const TAccountDocument&) = delete;
  TAccountDocument& operator=(const TAccountDocument&) = delete;

  // The document file: open only during loading, saving and the opening checks.
  platform::RecordFile DocumentFile;
  // The header as OpenDocumentFile delivers it (password plain).
  TDocumentHeader DocumentHeader;
  // The last entry read; the entry undo and redo move between rows and history.
  TEntryRecord EntryBuffer;
  std::string DocumentPath;
  int EntryCount = 0;
  bool Modified = false;
  // The entries whose stored amount was no number, taken as 0 by the last load.
  std::vector<int> ZeroedAmountEntries;

  // --- Callbacks for whoever shows the document ---
  // The document holds changes not saved yet.
  std::function<void()> ShowModified;
  // The undo file (undo) and/or the redo file (redo) changed.
  std::function<void(bool undo, bool redo)> HistoryChanged;
  // An amount given for entry `row` (by an edit or a history record) was no number
  // and is taken as 0.
  std::function<void(int row)> AmountZeroed;
  // An undo (redo false) or redo was refused and the history cleared.
  std::function<void(bool redo)> HistoryRefused;
  // A change selects row `row` (see AddEntry, DeleteRow, ApplyHistory).
  std::function<void(int row)> SelectRow;

  // The rows, the cell store a grid shows.
  TEntryRows& Rows() { return rows_; }
  const TEntryRows& Rows() const { return rows_; }
  int RowCount() const { return rows_.RowCount(); }
  // The cell's text; empty for a cell outside the rows.
  std::string Cells(int col, int row) const;

  // Fills the rows from DocumentPath (see ZeroedAmountEntries). A document that cannot be opened leaves rows,
  // EntryCount and header as they were. A read error part-way (a record cut off at
  // the end) keeps the complete entries read before it, with EntryCount equal to the
  // rows shown, and is thrown afterwards as platform::EInOutError.
  void LoadDocument();
  // Rewrites the document file `path` from the rows, under the header of the
  // document already there (when it is one) or this document's header. The file is
  // replaced only when everything was written: a failure throws and leaves the old
  // file, DocumentHeader and Modified as they were. Clears Modified.
  void SaveDocument(const std::string& path);
  // Recomputes the running balance from firstRow to the last row. Loading, saving and
  // every change compute it the same way, from the amounts the rows show.
  void RecalcBalances(int firstRow);
  // Removes entry row `row` (1..EntryCount), recomputes the balances below it, sets
  // Modified. Rows stay numbered 1, 2, 3 ...
  void DeleteRow(int row);

  // The entry as row `row` shows it.
  TEntryRecord RowEntry(int row) const;
  // Puts an entry into row `row`: date, item, code, the amounts kept to the cents they
  // show, note.
  void PutEntry(int row, const TEntryRecord& entry);

  // Reverses (undo) or re-applies (redo) a change on the rows and selects the row it
  // changed (after a removal the row now in its place); the record's Entry then
  // holds what the opposite file must keep. False, with nothing changed, when the
  // record does not fit the rows it names (a stale or foreign record): a row to take
  // out must show the record's entry as a record of the document keeps it (texts cut
  // to their fields, a BigBase date with two year digits), a row to change must be
  // an entry row, and a re-inserted entry must go at most one row past the last.
  bool ApplyHistory(THistoryRecord& record, bool redo);

  // --- Recorded edits: the change on the rows and its undo record ---
  // Each begins a change (ShowModified, the redo history goes) and pushes the record
  // that undoes it. The entry's texts and amounts go into the cells as the entry
  // editor gives them: an amount shows as the document shows it when loaded again.
  // An amount that is no finite number is taken as 0, as a load takes it, and
  // reported through AmountZeroed once the change is made.
  // A new last entry, selected.
  void AddEntry(const TEntryRecord& given);
  // Entry row `row` takes the entry; the record keeps the row as it was shown. Here
  // and in RemoveEntry a row whose amount cell is no amount throws EConvertError
  // before anything changes.
  void ReplaceEntry(int row, const TEntryRecord& given);
  // Removes entry row `row` (see DeleteRow).
  void RemoveEntry(int row);
  // Reverses the newest change of the undo file (redo: re-applies the newest of the
  // redo file) and moves its record to the other file. A record that does not fit
  // (see ApplyHistory), or one of stale history found at the opening, changes
  // nothing: the whole history is cleared, so that nothing more is offered, and
  // HistoryRefused says so.
  void Undo();
  void Redo();
  // Takes the history files that are there when the document opens, or under its
  // new name after Save as (replaced true: the document there is about to be written
  // over). They were left by a program that ended without closing its window, or
  // belong to another document of the same file name. Unless they are in step with
  // the document file (HistoryInStep), their records are stale: an undo or redo
  // that reaches one of them is refused. The records made from now on are this
  // document's own.
  void TakeFoundHistory(bool replaced);

  // The history files (see History.h): HistoryStem + ".und" and + ".red"; no stem
  // names none and keeps no history.
  std::string HistoryStem;
  // The stem and what TakeFoundHistory found under it, as a Save as that failed puts
  // them back.
  struct THistoryState {
    std::string Stem;
    int StaleUndo = 0;
    int StaleRedo = 0;
  };
  THistoryState HistoryState() const { return {HistoryStem, staleUndo_, staleRedo_}; }
  void SetHistoryState(const THistoryState& state);
  std::string UndoFileName() const;
  std::string RedoFileName() const;
  int UndoCount() const;
  int RedoCount() const;
  void PushUndo(const THistoryRecord& record);
  void PushRedo(const THistoryRecord& record);
  void ClearRedo();
  // Deletes both files and the owner file beside them (History.h).
  void ClearHistory();

  // The first row after (down) or before (up) row `from` (the selected row) whose
  // item name (inItem) or note (inNote) matches the text, or -1.
  int FindRow(const std::string& text, bool inNote, bool inItem, bool similar, bool caseSensitive, bool down,
              int from) const;
  // The row search's test of entry row `row`: its item name (inItem) or its note
  // (inNote) matches the text (TWordMatcher). FindRow gives the first row it accepts.
  bool RowMatches(int row, const std::string& text, bool inNote, bool inItem, bool similar, bool caseSensitive) const;

 private:
  // The stale records at the bottom of the undo and redo files (TakeFoundHistory).
  int staleUndo_ = 0;
  int staleRedo_ = 0;


  TEntryRows rows_;

  void InsertEntryRow(int row, const TEntryRecord& entry);
  // The entry's cells in row `row` as the entry editor gives them.
  void PutEntryCells(int row, const TEntryRecord& entry);
  // The rows become `rows`, taken from or added at the end; the view is told.
  void SetRowCount(int rows);
  // The view is told that rows first .. last changed.
  void Changed(int firstRow, int lastRow) const;
  void Select(int row) const;
  // A recorded edit begins: ShowModified, and the redo history goes.
  void BeginChange();
  // Undo (redo false) or Redo.
  void StepHistory(bool redo);
  bool RecordFits(const THistoryRecord& record, bool redo) const;
};
