#pragma once
// The grid set-up that the account and summary windows share: the grid itself, its
// header captions from the language file and its column widths as shares of the
// window.
#include <QWidget>
#include <span>

#include "platform/StringGrid.h"

// A window's grid, objectName "dTab": columns columns, one fixed header row and
// fixedCols fixed columns, one empty row below the header, rows rowHeight pixels high.
platform::TStringGrid* CreateWindowGrid(QWidget* parent, int columns, int fixedCols, int rowHeight);

// The header row: column c gets item captions[c] of the caption texts.
void SetHeaderCaptions(platform::TStringGrid& grid, std::span<const int> captions);

// Column c gets percents[c] percent of width (rounded as PercentOf rounds).
void SetColumnPercents(platform::TStringGrid& grid, std::span<const int> percents, int width);
