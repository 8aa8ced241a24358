#pragma once
// Where a text grid keeps its cells, and how the grid that shows a store it does not
// own hears of the changes its owner makes. Needs no widget: a document keeps its
// rows in a store of its own and works on them whether a grid shows them or not.
#include <array>
#include <string>

namespace platform {

class TGridCellsViewer;

// A table of cell texts (fixed cells included), in grid coordinates. Whoever calls
// checks the coordinates; the store keeps what is written into a cell as written, so
// Text gives back the text last set.
class TGridCells {
 public:
  TGridCells() = default;
  TGridCells(const TGridCells&) = delete;
  TGridCells& operator=(const TGridCells&) = delete;
  // A grid that still shows the store goes back to cells of its own.
  virtual ~TGridCells();

  virtual std::string Text(int col, int row) const = 0;
  // False when the cell already held the text.
  virtual bool SetText(int col, int row, std::string text) = 0;
  // The table becomes rows x cols: the cells that stay keep their texts, new ones are
  // empty.
  virtual void Resize(int rows, int cols) = 0;
  virtual int RowCount() const = 0;
  virtual int ColCount() const = 0;
  // Moves the cells of columns firstCol and after one row up, from the row below
  // `row` to the last row: row `row` takes the cells of row + 1, and the last row is
  // left empty in those columns. ShiftRowsDown is the reverse: the last row's cells
  // are dropped and row `row` is left empty in those columns.
  virtual void ShiftRowsUp(int row, int firstCol) = 0;
  virtual void ShiftRowsDown(int row, int firstCol) = 0;
  // The first of rows firstRow .. rowCount - 1 whose text in column col is widest,
  // a text's width being the sum of advance[b] over its bytes b; -1 when none of
  // them holds a text there. This one reads every cell; a store that knows its
  // texts' forms answers without reading them all.
  virtual int WidestTextRow(int col, int firstRow, int rowCount, const std::array<double, 256>& advance) const;

  // The grid showing the store, or nullptr; set by the grid.
  TGridCellsViewer* Viewer() const { return viewer_; }
  void SetViewer(TGridCellsViewer* viewer) { viewer_ = viewer; }

 private:
  TGridCellsViewer* viewer_ = nullptr;
};

// Told by the owner of a store of the changes it makes itself, each change between
// its Begin and its End call: rows inserted at `row` or removed from it, or the
// whole table remade. Texts changed in place are told afterwards by RowsChanged.
class TGridCellsViewer {
 public:
  virtual void BeginResetCells() = 0;
  virtual void EndResetCells() = 0;
  virtual void BeginInsertRows(int row, int count) = 0;
  virtual void EndInsertRows() = 0;
  virtual void BeginRemoveRows(int row, int count) = 0;
  virtual void EndRemoveRows() = 0;
  virtual void RowsChanged(int firstRow, int lastRow) = 0;
  // The store is about to go.
  virtual void CellsGone() = 0;

 protected:
  virtual ~TGridCellsViewer() = default;
};

}  // namespace platform
