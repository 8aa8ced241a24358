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
#include <string>
#include <vector>

#include "account/EntryRows.h"
#include "account/History.h"
#include "documents/DocumentFormat.h"
#include "platform/RecordFile.h"

namespace platform {
class TStringGrid;
}

class TAccountDocument {
 public:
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

  // Reverses (undo) or re-applies (redo) a change on the grid; the record's Entry
  // then holds what the opposite file must keep. False, with nothing changed, when
  // the record's row lies outside the current rows (a stale or foreign record).
  bool ApplyHistory(platform::TStringGrid& grid, THistoryRecord& record, bool redo);

  // Whether row `row`'s item name (inItem) or note (inNote) matches the text.
  bool RowMatches(const platform::TStringGrid& grid, int row, const std::string& text, bool inNote, bool inItem,
                  bool similar, bool caseSensitive) const;
  // The first matching row after (down) or before (up) the selected row, or -1.
  int FindRow(const platform::TStringGrid& grid, const std::string& text, bool inNote, bool inItem, bool similar,
              bool caseSensitive, bool down) const;

 private:
  TEntryRows& Rows(platform::TStringGrid& grid) const { return EntryRowsOf(grid, DocumentHeader); }
  void InsertEntryRow(platform::TStringGrid& grid, int row, const TEntryRecord& entry);
};
