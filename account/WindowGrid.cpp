#include "account/WindowGrid.h"

#include "documents/Helpers.h"
#include "documents/LanguageTexts.h"

platform::TStringGrid* CreateWindowGrid(QWidget* parent, int columns, int fixedCols, int rowHeight) {
  auto* grid = new platform::TStringGrid(parent);
  grid->setObjectName(QStringLiteral("dTab"));
  grid->SetColCount(columns);
  grid->SetFixedRows(1);
  grid->SetFixedCols(fixedCols);
  grid->SetRowCount(2);
  grid->SetDefaultRowHeight(rowHeight);
  return grid;
}

void SetHeaderCaptions(platform::TStringGrid& grid, std::span<const int> captions) {
  platform::TStringGrid::Update batch(grid);
  for (std::size_t c = 0; c < captions.size(); ++c) grid.SetCell(int(c), 0, GetLangText(CaptionTexts, captions[c]));
}

void SetColumnPercents(platform::TStringGrid& grid, std::span<const int> percents, int width) {
  for (std::size_t c = 0; c < percents.size(); ++c) grid.SetColWidths(int(c), PercentOf(percents[c], width));
}
