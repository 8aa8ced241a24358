// The width a fitted column needs follows the grid's font: each font's character
// advances are measured once and kept, and a change of font is seen at the next fit.
#include <gtest/gtest.h>

#include <QFont>

#include "account/WindowGrid.h"
#include "platform/widgets/StringGrid.h"

namespace {

TEST(WindowGridTest, TheWidestTextWidthFollowsTheGridsFont) {
  platform::TStringGrid grid;
  grid.SetColCount(2);
  grid.SetRowCount(3);
  grid.SetCell(1, 1, "Potraviny a n\xE1" "kupy");  // Windows-1250 bytes
  grid.SetCell(1, 2, "\x9A\x9D\xBE\xE8\xF2");
  QFont font = grid.font();
  font.setPointSize(9);
  grid.setFont(font);
  const int small = WidestTextWidth(grid, 1);
  font.setPointSize(27);
  grid.setFont(font);
  const int large = WidestTextWidth(grid, 1);
  font.setPointSize(9);
  grid.setFont(font);
  EXPECT_GT(small, 0);
  EXPECT_GT(large, 2 * small);
  EXPECT_EQ(WidestTextWidth(grid, 1), small);
}

}  // namespace
