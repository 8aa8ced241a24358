#pragma once
// The grid set-up that the account and summary windows share: the grid itself, its
// header captions from the language file and its column widths as shares of the
// window.
#include <QWidget>
#include <functional>
#include <span>

#include "platform/widgets/StringGrid.h"

// A window's grid, objectName "dTab": columns columns, one fixed header row and
// fixedCols fixed columns, one empty row below the header, rows rowHeight pixels high.
platform::TStringGrid* CreateWindowGrid(QWidget* parent, int columns, int fixedCols, int rowHeight);

// The header row: column c gets item captions[c] of the caption texts.
void SetHeaderCaptions(platform::TStringGrid& grid, std::span<const int> captions);

// percent * (total / 100), truncated toward zero.
int PercentOf(int percent, int total);

// Column c gets percents[c] percent of width (rounded as PercentOf rounds).
void SetColumnPercents(platform::TStringGrid& grid, std::span<const int> percents, int width);

// The width column col needs to show its widest body text whole in the grid's font,
// the cell's text margins and grid line included; for the fixed column 0 the width
// of the row header that shows its widest number whole. 0 for a column without text.
int WidestTextWidth(const platform::TStringGrid& grid, int col);

// Widens each of the fitted columns that is narrower than its widest text to that
// text's width (WidestTextWidth), and takes the room it gains from the giving
// columns, in proportion to their widths, none below a third of its own width.
// alsoNeeded, when given, names a width a fitted column needs besides its texts
// (the width of a total shown under it).
void FitWidestTexts(platform::TStringGrid& grid, std::span<const int> fitted, std::span<const int> giving,
                    const std::function<int(int col)>& alsoNeeded = {});

// Right-aligns the amount columns of a window's grid, header included.
void AlignAmountColumns(platform::TStringGrid& grid, std::span<const int> columns);

// Calls fit once the cell changes of the current command are done (from the event
// loop, one call for many changes), so that column widths follow the texts.
void RefitAfterChanges(platform::TStringGrid& grid, std::function<void()> fit);
