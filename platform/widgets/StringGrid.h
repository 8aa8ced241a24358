#pragma once
// A text grid with fixed header rows and columns, backed by a table model of ANSI
// (Windows-1250) strings, so that a grid of 100,000 rows holds no widget item per
// cell and scrolls smoothly. The cells live in a cell store (platform/GridCells.h): by
// default a table of strings of the grid's own; a document whose rows are records
// keeps them in a store of its own, which the grid shows (ShowCells) and which makes
// each cell's text when it is asked for.
//
// Coordinates follow the classic grid: Cells(col, row), row 0 and column 0 being the
// first fixed row and column when FixedRows / FixedCols are 1. The view shows the
// first fixed row as its horizontal header and the first fixed column as its vertical
// header, so they stay in place while the body scrolls; FixedRows and FixedCols are 0
// or 1. ColWidths(0) is then the width of the vertical header.
//
//   platform::TStringGrid* g = new platform::TStringGrid(parent);
//   g->SetColCount(8);
//   g->SetRowCount(3);
//   g->SetCell(2, 1, "Bread");           // column 2 of the first body row
//   {
//     platform::TStringGrid::Update batch(*g);  // many cells, one model reset
//     for (...) g->SetCell(c, r, text);
//   }
#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GridCells.h"

namespace platform {

class TStringGrid;

// The default store: one string per cell.
class TTextCells : public TGridCells {
 public:
  std::string Text(int col, int row) const override { return cells_[Index(col, row)]; }
  bool SetText(int col, int row, std::string text) override;
  void Resize(int rows, int cols) override;
  int RowCount() const override { return rows_; }
  int ColCount() const override { return cols_; }
  void ShiftRowsUp(int row, int firstCol) override;
  void ShiftRowsDown(int row, int firstCol) override;

 private:
  std::size_t Index(int col, int row) const { return std::size_t(row) * std::size_t(cols_) + std::size_t(col); }
  std::vector<std::string> cells_;  // row-major, rows x cols
  int rows_ = 0;
  int cols_ = 0;
};

// The model behind a TStringGrid: the body cells as table cells, the fixed row and
// column as header data. Holds no data of its own; it reads the grid's cells.
class TStringGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TStringGridModel(TStringGrid* grid);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  friend class TStringGrid;
  TStringGrid* grid_;
};

class TStringGrid : public QTableView, private TGridCellsViewer {
  Q_OBJECT

 public:
  explicit TStringGrid(QWidget* parent = nullptr);
  ~TStringGrid() override;

  // --- Cells, in grid coordinates (fixed cells included) ---
  // The cell's text; empty for a cell outside the grid.
  std::string Cells(int col, int row) const;
  // Out-of-range cells are ignored.
  void SetCell(int col, int row, std::string text);
  // Empties every cell of the row.
  void ClearRow(int row);
  // Moves the cells of columns firstCol and after one row up, from the row below
  // `row` to the last row: row `row` takes the cells of row + 1, and the last row is
  // left empty in those columns. The row count stays. Columns before firstCol do not
  // move. A whole-grid move costs no copy of a cell text.
  void ShiftRowsUp(int row, int firstCol);
  // The reverse: the cells of columns firstCol and after move one row down from
  // `row` to the last row; the last row's cells are dropped and row `row` is left
  // empty in those columns.
  void ShiftRowsDown(int row, int firstCol);

  int RowCount() const { return rowCount_; }
  void SetRowCount(int rows);  // at least FixedRows + 1 rows are kept
  int ColCount() const { return colCount_; }
  void SetColCount(int cols);  // at least FixedCols + 1 columns are kept
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int rows);  // 0 or 1
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int cols);  // 0 or 1

  // --- Geometry in pixels ---
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int height);

  // --- Selection and scrolling (grid coordinates) ---
  // The selected row; FixedRows when the body has no selection yet.
  int Row() const;
  void SetRow(int row);
  int Col() const;
  // The first body row / column scrolled into view.
  int TopRow() const;
  void SetTopRow(int row);
  int LeftCol() const;
  // The rows that fit in the visible body.
  int VisibleRowCount() const;
  // The grid cell under a point of the viewport, false when none is there.
  bool MouseToCell(const QPoint& viewportPos, int& col, int& row) const;

  // --- Look ---
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  QColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(const QColor& color);
  // Whole-row selection (on by default, like the program's grids).
  void SetRowSelect(bool on);
  // Whether a body cell shows its text as a tooltip (on by default); a window that
  // shows cut-off texts its own way turns it off.
  void SetCellTips(bool on) { cellTips_ = on; }
  // How column col's cells and header text are aligned (left and vertically centred
  // unless set); amounts are set to the right.
  void SetColAlignment(int col, Qt::Alignment alignment);
  Qt::Alignment ColAlignment(int col) const;

  // With whole-row selection and no horizontal scroll bar, moving the selection never
  // scrolls the columns sideways: the body stays aligned under the header.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  // Batches cell changes: while one lives, cell changes send no per-cell signal; the
  // outermost one ends with one model reset. Selection and scrolling are kept.
  class Update {
   public:
    explicit Update(TStringGrid& grid);
    ~Update();
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

   private:
    TStringGrid& grid_;
  };

  // The cell store. Installing one hands it the current texts (it is resized to the
  // grid first) and resets the view.
  TGridCells& CellStore() const { return *cells_; }
  void SetCellStore(std::unique_ptr<TGridCells> store);
  // Shows a store that someone else owns and changes (telling the grid through
  // TGridCellsViewer), at its size; the grid's cell operations then work on it too.
  // Until it goes or another is shown. When it goes, or nullptr is shown, the grid
  // goes back to empty cells of its own: its columns stay, and it has the least rows
  // (FixedRows + 1), whatever the number of the rows it showed, so that the grid
  // over a large document makes no table of that size when the document goes.
  void ShowCells(TGridCells* store);
  // Tells the view that the store changed behind the grid's back (a store's own
  // operations on many rows); inside an Update, once at its end.
  void CellsChanged();

  TStringGridModel* Model() const { return model_; }

  // The first body row whose text in column col is widest by the advances of its
  // bytes (see TGridCells::WidestTextRow); -1 when the column's body holds no text.
  int WidestTextRow(int col, const std::array<double, 256>& advance) const;

 signals:
  // A body cell was double-clicked or Enter was pressed on the selected row.
  void CellActivated(int col, int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TStringGridModel;
  void Relayout();
  void ApplyColors();
  // Tells the view that the body cells of rows first..last changed.
  void BodyChanged(int firstRow, int lastRow);
  // The grid takes the size of the store now shown.
  void TakeStoreSize();
  // Empty cells of the grid's own at the least rows, its columns kept.
  void TakeEmptyCells();

  // --- TGridCellsViewer: the shown store's owner changed it ---
  void BeginResetCells() override;
  void EndResetCells() override;
  void BeginInsertRows(int row, int count) override;
  void EndInsertRows() override;
  void BeginRemoveRows(int row, int count) override;
  void EndRemoveRows() override;
  void RowsChanged(int firstRow, int lastRow) override;
  void CellsGone() override;

  TStringGridModel* model_;
  // The store shown: ownCells_, or one shown by ShowCells.
  std::unique_ptr<TGridCells> ownCells_;
  TGridCells* cells_ = nullptr;
  // Whether the insertion or removal under way is signalled (inside an Update: a reset).
  bool changeSignalled_ = false;
  int rowCount_ = 5;
  int colCount_ = 5;
  int fixedRows_ = 1;
  int fixedCols_ = 1;
  int defaultRowHeight_ = 24;
  std::vector<int> colWidths_;
  std::vector<Qt::Alignment> colAlignments_;  // per column; empty until one is set
  QColor color_;
  QColor fixedColor_;
  int updateDepth_ = 0;
  bool resetPending_ = false;
  bool cellTips_ = true;
};

}  // namespace platform
