/*
 * Shows a grid of byte strings in a QTableView. TTextCells is a flat store of row-major cells.
 * TStringGridModel presents the grid to the view: at most one fixed row and one fixed column
 * become header texts, and body cells are shifted by the fixed counts. TStringGrid speaks grid
 * coordinates that include the fixed cells and converts them for the model. Cells live in an owned
 * TTextCells, or in an outside TGridCells shown with ShowCells, which reports its changes back
 * through the Begin and End calls. While an Update guard is alive, every change only sets
 * resetPending_; the outermost guard then resets the model once.
 */
#include "platform/widgets/StringGrid.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/core/Codepage.h"

namespace platform {

// Reports whether the text changed, so callers notify the view only on a real change.
bool TTextCells::SetText(int col, int row, std::string text) {
  std::string& cell = cells_[Index(col, row)];
  if (cell == text) return false;
  cell = std::move(text);
  return true;
}

// A new column count changes the row stride, so each kept cell is moved to its new place. For
// example, going from 2 to 3 columns moves cell (c=1, r=2) from slot 5 to slot 7. With the same
// column count, resize only adds or drops whole rows at the end.
void TTextCells::Resize(int rows, int cols) {
  if (cols != cols_) {
    std::vector<std::string> cells(std::size_t(rows) * std::size_t(cols));
    const int keepCols = std::min(cols, cols_);
    const int keepRows = std::min(rows, rows_);
    for (int r = 0; r < keepRows; ++r)
      for (int c = 0; c < keepCols; ++c)
        cells[std::size_t(r) * std::size_t(cols) + std::size_t(c)] = std::move(cells_[Index(c, r)]);
    cells_ = std::move(cells);
  } else {
    cells_.resize(std::size_t(rows) * std::size_t(cols));
  }
  rows_ = rows;
  cols_ = cols;
}

// Swapping row r with row r+1 down the grid carries the text of the removed row to the last row.
// Rows A, B, C shifted from row 0 become B, C, A, then B, C and an empty row. Only columns from
// firstCol on move.
void TTextCells::ShiftRowsUp(int row, int firstCol) {
  const std::size_t width = std::size_t(cols_ - firstCol);
  for (int r = row; r + 1 < rows_; ++r) {
    auto to = cells_.begin() + std::ptrdiff_t(Index(firstCol, r));
    auto from = cells_.begin() + std::ptrdiff_t(Index(firstCol, r + 1));
    std::swap_ranges(from, from + std::ptrdiff_t(width), to);
  }
  // The moved-out texts have travelled down to the last row by the swaps.
  for (int c = firstCol; c < cols_; ++c) cells_[Index(c, rows_ - 1)].clear();
}

// The last row is emptied first, and the swaps then carry that empty row up to row. A, B, C become
// A, B, "", then A, "", B, then "", A, B; the last row's text is lost.
void TTextCells::ShiftRowsDown(int row, int firstCol) {
  const std::size_t width = std::size_t(cols_ - firstCol);
  for (int c = firstCol; c < cols_; ++c) cells_[Index(c, rows_ - 1)].clear();
  for (int r = rows_ - 1; r > row; --r) {
    auto to = cells_.begin() + std::ptrdiff_t(Index(firstCol, r));
    auto from = cells_.begin() + std::ptrdiff_t(Index(firstCol, r - 1));
    std::swap_ranges(from, from + std::ptrdiff_t(width), to);
  }
}

TStringGridModel::TStringGridModel(TStringGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

// Body rows exclude the fixed row, which is shown as the horizontal header.
int TStringGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return std::max(0, grid_->rowCount_ - grid_->fixedRows_);
}

int TStringGridModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return std::max(0, grid_->colCount_ - grid_->fixedCols_);
}

// Model coordinates plus the fixed counts give grid coordinates. A tooltip appears only when
// cellTips_ is set and the cell has text.
QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    const std::string text = grid_->Cells(index.column() + grid_->fixedCols_, index.row() + grid_->fixedRows_);
    if (role == Qt::ToolTipRole && (text.empty() || !grid_->cellTips_)) return {};
    return AnsiToQString(text);
  }
  if (role == Qt::TextAlignmentRole) return int(grid_->ColAlignment(index.column() + grid_->fixedCols_));
  return {};
}

// The fixed row supplies the column header texts, and the fixed column supplies the row header
// texts. The row header takes the alignment of column 0.
QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::TextAlignmentRole) {
    if (orientation == Qt::Horizontal) return int(grid_->ColAlignment(section + grid_->fixedCols_));
    return int(grid_->ColAlignment(0));
  }
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) {
    if (grid_->fixedRows_ == 0) return {};
    return AnsiToQString(grid_->Cells(section + grid_->fixedCols_, 0));
  }
  if (grid_->fixedCols_ == 0) return {};
  return AnsiToQString(grid_->Cells(0, section + grid_->fixedRows_));
}

// Items are never editable, which matches NoEditTriggers.
Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The cells must exist before setModel, because the view queries the model's data as soon as it is
// attached.
TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), model_(new TStringGridModel(this)) {
  ownCells_ = std::make_unique<TTextCells>();
  ownCells_->Resize(rowCount_, colCount_);
  cells_ = ownCells_.get();
  colWidths_.assign(std::size_t(colCount_), 64);
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setShowGrid(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionsClickable(false);
  verticalHeader()->setHighlightSections(false);
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verticalHeader()->setMinimumSectionSize(0);
  color_ = palette().color(QPalette::Base);
  fixedColor_ = palette().color(QPalette::Button);
  // A double-click is reported in grid coordinates, with the fixed row and column counted.
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    emit CellActivated(index.column() + fixedCols_, index.row() + fixedRows_);
  });
  Relayout();
  ApplyColors();
}

// Out-of-range cells read as empty, so model and header queries never index past the store.
std::string TStringGrid::Cells(int col, int row) const {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return std::string();
  return cells_->Text(col, row);
}

void TStringGrid::SetCell(int col, int row, std::string text) {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return;
  // An unchanged text sends no signal; inside an Update the change is only marked for the final
  // reset.
  if (!cells_->SetText(col, row, std::move(text))) return;
  if (updateDepth_ > 0) {
    resetPending_ = true;
    return;
  }
  // The corner cell in both the fixed row and the fixed column falls in no branch and emits
  // nothing.
  if (row < fixedRows_) {
    if (col >= fixedCols_) emit model_->headerDataChanged(Qt::Horizontal, col - fixedCols_, col - fixedCols_);
  } else if (col < fixedCols_) {
    emit model_->headerDataChanged(Qt::Vertical, row - fixedRows_, row - fixedRows_);
  } else {
    const QModelIndex index = model_->index(row - fixedRows_, col - fixedCols_);
    emit model_->dataChanged(index, index, {Qt::DisplayRole});
  }
}

// The current texts are copied into the new store, which the grid then owns. Empty texts are
// skipped, which relies on the new store starting empty. An outside store that was shown is
// detached first.
void TStringGrid::SetCellStore(std::unique_ptr<TGridCells> store) {
  store->Resize(rowCount_, colCount_);
  for (int r = 0; r < rowCount_; ++r)
    for (int c = 0; c < colCount_; ++c) {
      std::string text = cells_->Text(c, r);
      if (!text.empty()) store->SetText(c, r, std::move(text));
    }
  if (updateDepth_ == 0) model_->beginResetModel();
  if (cells_ != ownCells_.get()) cells_->SetViewer(nullptr);
  ownCells_ = std::move(store);
  cells_ = ownCells_.get();
  if (updateDepth_ == 0)
    model_->endResetModel();
  else
    resetPending_ = true;
}

// Detaching keeps an outside store from calling back into a destroyed grid.
TStringGrid::~TStringGrid() {
  if (cells_ != ownCells_.get()) cells_->SetViewer(nullptr);
}

// The grid does not own an outside store; passing null returns to fresh, empty owned cells. The
// old store is detached before the new one is attached.
void TStringGrid::ShowCells(TGridCells* store) {
  if (store == cells_ || (!store && cells_ == ownCells_.get())) return;
  BeginResetCells();
  if (cells_ != ownCells_.get()) cells_->SetViewer(nullptr);
  if (store) {
    store->SetViewer(this);
    cells_ = store;
  } else {
    TakeEmptyCells();
  }
  EndResetCells();
}

// The new cells have one body row under the fixed rows and keep the current column count.
void TStringGrid::TakeEmptyCells() {
  rowCount_ = fixedRows_ + 1;
  ownCells_ = std::make_unique<TTextCells>();
  ownCells_->Resize(rowCount_, colCount_);
  cells_ = ownCells_.get();
}

// The store is enlarged if needed, so there is always at least one body row and one body column;
// the grid then adopts the store's size.
void TStringGrid::TakeStoreSize() {
  if (cells_->RowCount() < fixedRows_ + 1 || cells_->ColCount() < fixedCols_ + 1)
    cells_->Resize(std::max(cells_->RowCount(), fixedRows_ + 1), std::max(cells_->ColCount(), fixedCols_ + 1));
  rowCount_ = cells_->RowCount();
  colCount_ = cells_->ColCount();
}

void TStringGrid::BeginResetCells() {
  if (updateDepth_ == 0)
    model_->beginResetModel();
  else
    resetPending_ = true;
}

// When the column count changes, the widths and alignments are resized, and Relayout runs after
// the reset so that new sections get their widths.
void TStringGrid::EndResetCells() {
  const int cols = colCount_;
  TakeStoreSize();
  if (colCount_ != cols) {
    colWidths_.resize(std::size_t(colCount_), 64);
    if (!colAlignments_.empty()) colAlignments_.resize(std::size_t(colCount_), Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (updateDepth_ == 0) model_->endResetModel();
  if (colCount_ != cols) Relayout();
}

// A store calls this around its own insert. Rows in the fixed area, and inserts inside an Update,
// fall back to a full reset instead. With one fixed row, inserting 2 rows at row 3 announces model
// rows 2 to 3.
void TStringGrid::BeginInsertRows(int row, int count) {
  changeSignalled_ = updateDepth_ == 0 && row >= fixedRows_ && count > 0;
  if (changeSignalled_)
    model_->beginInsertRows(QModelIndex(), row - fixedRows_, row - fixedRows_ + count - 1);
  else
    resetPending_ = true;
}

void TStringGrid::EndInsertRows() {
  // The row count is read back from the store after it has changed.
  rowCount_ = cells_->RowCount();
  if (changeSignalled_) model_->endInsertRows();
  changeSignalled_ = false;
}

void TStringGrid::BeginRemoveRows(int row, int count) {
  changeSignalled_ = updateDepth_ == 0 && row >= fixedRows_ && count > 0;
  if (changeSignalled_)
    model_->beginRemoveRows(QModelIndex(), row - fixedRows_, row - fixedRows_ + count - 1);
  else
    resetPending_ = true;
}

void TStringGrid::EndRemoveRows() {
  rowCount_ = cells_->RowCount();
  if (changeSignalled_) model_->endRemoveRows();
  changeSignalled_ = false;
}

// The last row is clamped to the grid's current size.
void TStringGrid::RowsChanged(int firstRow, int lastRow) { BodyChanged(firstRow, std::min(lastRow, rowCount_ - 1)); }

// The outside store has gone away, so the grid falls back to empty owned cells.
void TStringGrid::CellsGone() {
  BeginResetCells();
  TakeEmptyCells();
  if (updateDepth_ == 0) model_->endResetModel();
}

// The width search covers only the body rows, from fixedRows_ up to rowCount_.
int TStringGrid::WidestTextRow(int col, const std::array<double, 256>& advance) const {
  if (col < 0 || col >= colCount_) return -1;
  return cells_->WidestTextRow(col, fixedRows_, rowCount_, advance);
}

void TStringGrid::CellsChanged() { BodyChanged(0, rowCount_ - 1); }

void TStringGrid::ClearRow(int row) {
  for (int c = 0; c < colCount_; ++c) SetCell(c, row, std::string());
}

void TStringGrid::ShiftRowsUp(int row, int firstCol) {
  if (row < 0 || row >= rowCount_ || firstCol >= colCount_) return;
  // A negative firstCol is treated as 0.
  cells_->ShiftRowsUp(row, std::max(firstCol, 0));
  BodyChanged(row, rowCount_ - 1);
}

void TStringGrid::ShiftRowsDown(int row, int firstCol) {
  if (row < 0 || row >= rowCount_ || firstCol >= colCount_) return;
  cells_->ShiftRowsDown(row, std::max(firstCol, 0));
  BodyChanged(row, rowCount_ - 1);
}

// With a fixed column, its cells are row header texts, so those header sections are refreshed too.
// A change that reaches the fixed row refreshes every column header. For example, with one fixed
// row and one fixed column, rows 0 to 5 refresh row headers 0 to 4, every column header, and body
// rows 0 to 4.
void TStringGrid::BodyChanged(int firstRow, int lastRow) {
  if (updateDepth_ > 0) {
    resetPending_ = true;
    return;
  }
  if (firstRow < fixedRows_ || fixedCols_ > 0) {
    // Fixed cells are header data.
    emit model_->headerDataChanged(Qt::Vertical, std::max(0, firstRow - fixedRows_), lastRow - fixedRows_);
    if (firstRow < fixedRows_) emit model_->headerDataChanged(Qt::Horizontal, 0, colCount_ - fixedCols_ - 1);
  }
  const int top = std::max(firstRow, fixedRows_) - fixedRows_;
  const int bottom = lastRow - fixedRows_;
  // Nothing more is sent when the range covers only the fixed row or there are no body columns.
  if (bottom < top || colCount_ <= fixedCols_) return;
  emit model_->dataChanged(model_->index(top, 0), model_->index(bottom, colCount_ - fixedCols_ - 1),
                           {Qt::DisplayRole});
}

// There is always at least one body row. Only the difference in body rows is announced: with one
// fixed row, going from 5 rows to 3 removes model rows 2 to 3.
void TStringGrid::SetRowCount(int rows) {
  rows = std::max(rows, fixedRows_ + 1);
  if (rows == rowCount_) return;
  const int oldBody = rowCount_ - fixedRows_;
  const int newBody = rows - fixedRows_;
  const bool signal = updateDepth_ == 0;
  if (signal) {
    if (newBody > oldBody)
      model_->beginInsertRows(QModelIndex(), oldBody, newBody - 1);
    else
      model_->beginRemoveRows(QModelIndex(), newBody, oldBody - 1);
  } else {
    resetPending_ = true;
  }
  rowCount_ = rows;
  cells_->Resize(rowCount_, colCount_);
  if (signal) {
    if (newBody > oldBody)
      model_->endInsertRows();
    else
      model_->endRemoveRows();
  }
}

// A column change resets the whole model. New columns get width 64, and left alignment if any
// alignment has been set.
void TStringGrid::SetColCount(int cols) {
  cols = std::max(cols, fixedCols_ + 1);
  if (cols == colCount_) return;
  if (updateDepth_ == 0) model_->beginResetModel();
  cells_->Resize(rowCount_, cols);
  colCount_ = cols;
  colWidths_.resize(std::size_t(cols), 64);
  if (!colAlignments_.empty()) colAlignments_.resize(std::size_t(cols), Qt::AlignLeft | Qt::AlignVCenter);
  if (updateDepth_ == 0)
    model_->endResetModel();
  else
    resetPending_ = true;
  Relayout();
}

void TStringGrid::SetFixedRows(int rows) {
  // The view has one header on each side, so at most one fixed row or column is kept.
  rows = std::clamp(rows, 0, 1);
  if (rows == fixedRows_) return;
  model_->beginResetModel();
  fixedRows_ = rows;
  rowCount_ = std::max(rowCount_, fixedRows_ + 1);
  cells_->Resize(rowCount_, colCount_);
  model_->endResetModel();
  Relayout();
}

void TStringGrid::SetFixedCols(int cols) {
  cols = std::clamp(cols, 0, 1);
  if (cols == fixedCols_) return;
  model_->beginResetModel();
  fixedCols_ = cols;
  model_->endResetModel();
  Relayout();
}

int TStringGrid::ColWidths(int col) const {
  if (col < 0 || col >= colCount_) return 0;
  return colWidths_[std::size_t(col)];
}

// The width of the fixed column is the width of the row header.
void TStringGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= colCount_) return;
  colWidths_[std::size_t(col)] = std::max(0, width);
  if (col < fixedCols_)
    verticalHeader()->setFixedWidth(colWidths_[std::size_t(col)]);
  else
    setColumnWidth(col - fixedCols_, colWidths_[std::size_t(col)]);
}

void TStringGrid::SetColAlignment(int col, Qt::Alignment alignment) {
  if (col < 0 || col >= colCount_) return;
  // colAlignments_ stays empty until the first alignment is set; until then ColAlignment reports
  // left alignment for every column.
  if (colAlignments_.size() < std::size_t(colCount_))
    colAlignments_.resize(std::size_t(colCount_), Qt::AlignLeft | Qt::AlignVCenter);
  if (colAlignments_[std::size_t(col)] == alignment) return;
  colAlignments_[std::size_t(col)] = alignment;
  // The row header takes the fixed column's alignment, so every row header section is refreshed.
  if (col < fixedCols_) {
    if (rowCount_ > fixedRows_) emit model_->headerDataChanged(Qt::Vertical, 0, rowCount_ - fixedRows_ - 1);
    return;
  }
  emit model_->headerDataChanged(Qt::Horizontal, col - fixedCols_, col - fixedCols_);
  if (rowCount_ > fixedRows_)
    emit model_->dataChanged(model_->index(0, col - fixedCols_), model_->index(rowCount_ - fixedRows_ - 1, col - fixedCols_),
                             {Qt::TextAlignmentRole});
}

Qt::Alignment TStringGrid::ColAlignment(int col) const {
  if (col < 0 || std::size_t(col) >= colAlignments_.size()) return Qt::AlignLeft | Qt::AlignVCenter;
  return colAlignments_[std::size_t(col)];
}

// Every row has the same height.
int TStringGrid::RowHeights(int row) const {
  return (row >= 0 && row < rowCount_) ? defaultRowHeight_ : 0;
}

void TStringGrid::SetDefaultRowHeight(int height) {
  defaultRowHeight_ = std::max(1, height);
  Relayout();
}

// With no current index, the first body row is reported.
int TStringGrid::Row() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() + fixedRows_ : fixedRows_;
}

void TStringGrid::SetRow(int row) {
  if (row < fixedRows_ || row >= rowCount_) return;
  // The current column is kept, and the whole row is selected.
  const QModelIndex index = model_->index(row - fixedRows_, std::max(0, Col() - fixedCols_));
  setCurrentIndex(index);
  selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

int TStringGrid::Col() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.column() + fixedCols_ : fixedCols_;
}

int TStringGrid::TopRow() const {
  // rowAt(0) is -1 when the view has no rows, which reads as the first body row.
  const int r = rowAt(0);
  return (r < 0 ? 0 : r) + fixedRows_;
}

void TStringGrid::SetTopRow(int row) {
  if (row < fixedRows_ || row >= rowCount_) return;
  // With ScrollPerItem the scroll bar value counts rows, so a body row index is a scroll position.
  verticalScrollBar()->setValue(row - fixedRows_);
}

int TStringGrid::LeftCol() const {
  const int c = columnAt(0);
  return (c < 0 ? 0 : c) + fixedCols_;
}

// Counts whole rows that fit in the viewport, with at least 1.
int TStringGrid::VisibleRowCount() const {
  return std::max(1, viewport()->height() / defaultRowHeight_);
}

bool TStringGrid::MouseToCell(const QPoint& viewportPos, int& col, int& row) const {
  const QModelIndex index = indexAt(viewportPos);
  if (!index.isValid()) return false;
  col = index.column() + fixedCols_;
  row = index.row() + fixedRows_;
  return true;
}

void TStringGrid::SetColor(const QColor& color) {
  color_ = color;
  ApplyColors();
}

void TStringGrid::SetFixedColor(const QColor& color) {
  fixedColor_ = color;
  ApplyColors();
}

void TStringGrid::SetRowSelect(bool on) {
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

// With the horizontal scroll bar off and whole rows selected, the base scrollTo could still shift
// the view sideways to show the cell; restoring the value keeps the left edge in place.
void TStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || selectionBehavior() != SelectRows) {
    QTableView::scrollTo(index, hint);
    return;
  }
  const int left = horizontalScrollBar()->value();
  QTableView::scrollTo(index, hint);
  horizontalScrollBar()->setValue(left);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  // Enter or Return without modifiers activates the current cell, as a double-click does; any
  // other key goes to the table.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    emit CellActivated(Col(), Row());
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TStringGrid::Relayout() {
  horizontalHeader()->setVisible(fixedRows_ > 0);
  verticalHeader()->setVisible(fixedCols_ > 0);
  // Setting the default size walks every section of the header, a row's worth of work
  // for each of a large document's rows: only when it changes.
  if (verticalHeader()->defaultSectionSize() != defaultRowHeight_)
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_);
  // The column header is as tall as a row.
  horizontalHeader()->setFixedHeight(defaultRowHeight_);
  for (int c = 0; c < colCount_; ++c) {
    if (c < fixedCols_)
      verticalHeader()->setFixedWidth(colWidths_[std::size_t(c)]);
    else
      setColumnWidth(c - fixedCols_, colWidths_[std::size_t(c)]);
  }
}

// Both colours go into one style sheet: the cell colour for the table and the fixed colour for the
// header sections and the corner button.
void TStringGrid::ApplyColors() {
  setStyleSheet(QStringLiteral("QTableView { background-color: %1; gridline-color: #a0a0a0; }"
                               "QHeaderView::section { background-color: %2; font-weight: bold;"
                               " border: none; border-right: 1px solid #808080; border-bottom: 1px solid #808080;"
                               " padding-left: 3px; }"
                               "QTableCornerButton::section { background-color: %2; border: none;"
                               " border-right: 1px solid #808080; border-bottom: 1px solid #808080; }")
                    .arg(color_.name(), fixedColor_.name()));
}

// Guards can nest; only the depth count tracks them.
TStringGrid::Update::Update(TStringGrid& grid) : grid_(grid) { ++grid_.updateDepth_; }

// Only the outermost guard with a pending change resets the model. The current cell, the selection
// and the scroll position are captured first, because the reset clears them.
TStringGrid::Update::~Update() {
  if (--grid_.updateDepth_ > 0 || !grid_.resetPending_) return;
  grid_.resetPending_ = false;
  const int row = grid_.Row();
  const int col = grid_.Col();
  const bool hadCurrent = grid_.currentIndex().isValid();
  const int scroll = grid_.verticalScrollBar()->value();
  grid_.model_->beginResetModel();
  grid_.model_->endResetModel();
  grid_.Relayout();
  if (hadCurrent) {
    // A selected row that is gone leaves the new last row selected, as in any grid.
    const int kept = std::min(row, grid_.rowCount_ - 1);
    const QModelIndex index = grid_.model_->index(kept - grid_.fixedRows_, std::max(0, col - grid_.fixedCols_));
    grid_.setCurrentIndex(index);
    grid_.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // The scroll bar clamps the restored value to its new range.
  grid_.verticalScrollBar()->setValue(scroll);
}

}  // namespace platform
