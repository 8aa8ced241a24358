#include "platform/StringGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>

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

}  // namespace
