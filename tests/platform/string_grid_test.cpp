#include "platform/widgets/StringGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <memory>
#include <string>

namespace {

TEST(StringGrid, CellsMapOntoHeadersAndBody) {
  platform::TStringGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(3);
  grid.SetCell(0, 1, "1");
  grid.SetCell(1, 0, "Date");
  grid.SetCell(2, 2, "Bread");
  auto* model = grid.Model();
  EXPECT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->columnCount(), 2);
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Date");
  EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "1");
  EXPECT_EQ(model->data(model->index(1, 1)).toString(), "Bread");
  EXPECT_EQ(grid.Cells(2, 2), "Bread");
  EXPECT_EQ(grid.Cells(9, 9), "");  // outside: empty, no crash
  grid.SetCell(9, 9, "x");
}

TEST(StringGrid, BatchedUpdateKeepsSelectionAndShrinkKeepsFixedRow) {
  platform::TStringGrid grid;
  grid.SetColCount(2);
  grid.SetRowCount(5);
  grid.SetRow(3);
  {
    platform::TStringGrid::Update batch(grid);
    for (int r = 1; r < 5; ++r) grid.SetCell(1, r, std::to_string(r));
  }
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.Model()->data(grid.Model()->index(3, 0)).toString(), "4");
  // The selected last row goes: the new last row is selected.
  grid.SetRow(4);
  {
    platform::TStringGrid::Update batch(grid);
    grid.SetRowCount(4);
  }
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_TRUE(grid.currentIndex().isValid());
  grid.SetRowCount(0);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Model()->rowCount(), 1);
}

TEST(StringGrid, ColumnWidthsIncludeTheFixedColumn) {
  platform::TStringGrid grid;
  grid.SetColCount(3);
  grid.SetColWidths(0, 20);
  grid.SetColWidths(2, 135);
  EXPECT_EQ(grid.ColWidths(0), 20);
  EXPECT_EQ(grid.verticalHeader()->width(), 20);
  EXPECT_EQ(grid.columnWidth(1), 135);
}

TEST(StringGrid, RowSelectionWithoutScrollBarKeepsTheColumnsInPlace) {
  struct Case {
    bool rowSelect;
    bool scrolls;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    platform::TStringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(50);
    for (int col = 0; col < 4; ++col) grid.SetColWidths(col, 120);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.SetRowSelect(c.rowSelect);
    grid.resize(300, 200);  // narrower than the columns
    grid.show();
    QApplication::processEvents();
    grid.setCurrentIndex(grid.Model()->index(45, 2));  // last row, last column
    EXPECT_EQ(grid.horizontalScrollBar()->value() > 0, c.scrolls) << c.rowSelect;
    EXPECT_GT(grid.verticalScrollBar()->value(), 0) << c.rowSelect;  // the row is still brought into view
  }
}

// A large table that makes its texts when asked, as a document's rows do.
class TMadeCells : public platform::TGridCells {
 public:
  TMadeCells(int rows, int cols) : rows_(rows), cols_(cols) {}
  std::string Text(int col, int row) const override {
    return row == 0 ? "St\xE1\xE8" + std::to_string(col) : std::to_string(row) + "." + std::to_string(col);
  }
  bool SetText(int, int, std::string) override { return false; }
  void Resize(int rows, int cols) override {
    rows_ = rows;
    cols_ = cols;
  }
  int RowCount() const override { return rows_; }
  int ColCount() const override { return cols_; }
  void ShiftRowsUp(int, int) override {}
  void ShiftRowsDown(int, int) override {}

 private:
  int rows_, cols_;
};

// Whether the store is destroyed under the grid or the grid is told to leave it, the
// grid keeps its columns and goes back to one empty body row of its own: it makes no
// table of the store's size, and works as a grid of its own cells afterwards.
TEST(StringGrid, AGridWhoseStoreGoesKeepsNoRowsOfIt) {
  for (const bool destroyed : {true, false}) {
    SCOPED_TRACE(destroyed ? "store destroyed" : "store left");
    platform::TStringGrid grid;
    grid.SetColCount(8);
    grid.resize(400, 300);
    grid.show();
    auto store = std::make_unique<TMadeCells>(200001, 8);
    grid.ShowCells(store.get());
    ASSERT_EQ(grid.RowCount(), 200001);
    grid.SetRow(150000);
    QApplication::processEvents();
    ASSERT_EQ(grid.Cells(3, 150000), "150000.3");
    QSignalSpy resets(grid.Model(), &QAbstractItemModel::modelReset);
    if (destroyed)
      store.reset();
    else
      grid.ShowCells(nullptr);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.ColCount(), 8);
    EXPECT_EQ(grid.CellStore().RowCount(), 2);
    EXPECT_EQ(grid.Model()->rowCount(), 1);
    EXPECT_EQ(grid.Cells(3, 1), "");
    EXPECT_EQ(grid.Cells(3, 150000), "");
    EXPECT_EQ(grid.Model()->headerData(2, Qt::Horizontal).toString(), "");
    grid.repaint();

    grid.SetRowCount(4);
    grid.SetCell(2, 3, "\x8A\x9D\xE1stn\xFD");
    grid.SetCell(2, 0, "Meno");
    EXPECT_EQ(grid.Cells(2, 3), "\x8A\x9D\xE1stn\xFD");
    EXPECT_EQ(grid.Model()->data(grid.Model()->index(2, 1)).toString(), QString::fromUtf8("Šťástný"));
    EXPECT_EQ(grid.Model()->headerData(1, Qt::Horizontal).toString(), "Meno");
    EXPECT_EQ(grid.CellStore().RowCount(), 4);
  }
}

}  // namespace
