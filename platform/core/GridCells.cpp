/*
 * Supplies the store's default widest-text search, which reads every cell's text, and tells any
 * grid still attached that the store is going.
 */
#include "platform/core/GridCells.h"

namespace platform {

TGridCells::~TGridCells() {
  if (viewer_) viewer_->CellsGone();
}

int TGridCells::WidestTextRow(int col, int firstRow, int rowCount, const std::array<double, 256>& advance) const {
  int widestRow = -1;
  double widest = -1;
  for (int r = firstRow; r < rowCount; ++r) {
    const std::string text = Text(col, r);
    if (text.empty()) continue;
    double width = 0;
    for (char c : text) width += advance[static_cast<unsigned char>(c)];
    // Strictly greater, so the first of equally wide rows wins. Starting at -1 lets a zero-width
    // text still count.
    if (width > widest) {
      widest = width;
      widestRow = r;
    }
  }
  return widestRow;
}

}  // namespace platform
