#include "account/WindowGrid.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <list>

#include "platform/core/Codepage.h"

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

int PercentOf(int percent, int total) {
  const double v = std::trunc(double(percent) * (double(total) / 100));
  return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

void SetColumnPercents(platform::TStringGrid& grid, std::span<const int> percents, int width) {
  for (std::size_t c = 0; c < percents.size(); ++c) grid.SetColWidths(int(c), PercentOf(percents[c], width));
}

namespace {

// Room kept on both sides of a cell text at the least, whatever the style asks.
constexpr int TextMargin = 4;

// The advances of the code page's characters in the font. Measuring the 255 of them
// took most of a refit's time, so each font's are measured once; the fonts of a
// grid and of its header are few.
const std::array<double, 256>& Advances(const QFont& font) {
  struct Measured {
    QFont font;
    std::array<double, 256> advance;
  };
  static std::list<Measured> measured;
  for (const Measured& m : measured)
    if (m.font == font) return m.advance;
  if (measured.empty()) qAddPostRoutine([] { measured.clear(); });  // no font outlives the application
  if (measured.size() >= 8) measured.pop_front();
  const QFontMetricsF metrics(font);
  std::array<double, 256> advance{};
  for (int b = 1; b < 256; ++b) {
    const QString ch = platform::AnsiToQString(std::string(1, char(b)));
    advance[std::size_t(b)] = ch.isEmpty() ? 0 : metrics.horizontalAdvance(ch);
  }
  measured.push_back({font, advance});
  return measured.back().advance;
}

// The row whose text in column col is widest, estimated from the advances of its
// characters (cheap enough for every cell of a large document); -1 when the column
// holds no text.
int WidestTextRow(const platform::TStringGrid& grid, int col, const QFont& font) {
  return grid.WidestTextRow(col, Advances(font));
}

}  // namespace

int WidestTextWidth(const platform::TStringGrid& grid, int col) {
  if (col < 0 || col >= grid.ColCount()) return 0;
  if (col < grid.FixedCols()) {
    const QHeaderView* header = grid.verticalHeader();
    const int row = WidestTextRow(grid, col, header->font());
    if (row < 0) return 0;
    // As the header sizes a section for its text, its padding and frame included.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Vertical;
    option.text = platform::AnsiToQString(grid.Cells(col, row));
    option.fontMetrics = QFontMetrics(header->font());
    const QSize text = option.fontMetrics.size(0, option.text);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    const QSize section = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, text, header);
    return std::max({section.width(), text.width() + 2 * margin, text.width() + 2 * TextMargin});
  }
  const int row = WidestTextRow(grid, col, grid.font());
  if (row < 0) return 0;
  const QModelIndex index = grid.model()->index(row - grid.FixedRows(), col - grid.FixedCols());
  // The delegate's size for the cell holds the text and its margins; the grid line
  // takes one pixel of the column.
  const int text = grid.fontMetrics().horizontalAdvance(platform::AnsiToQString(grid.Cells(col, row)));
  return std::max(grid.sizeHintForIndex(index).width() + (grid.showGrid() ? 1 : 0), text + 2 * TextMargin);
}

void FitWidestTexts(platform::TStringGrid& grid, std::span<const int> fitted, std::span<const int> giving,
                    const std::function<int(int col)>& alsoNeeded) {
  int gained = 0;
  for (int col : fitted) {
    const int needed = std::max(WidestTextWidth(grid, col), alsoNeeded ? alsoNeeded(col) : 0);
    if (needed > grid.ColWidths(col)) {
      gained += needed - grid.ColWidths(col);
      grid.SetColWidths(col, needed);
    }
  }
  if (gained == 0) return;
  int spare = 0;
  for (int col : giving) spare += grid.ColWidths(col) - grid.ColWidths(col) / 3;
  if (spare <= 0) return;
  const int taken = std::min(gained, spare);
  int left = taken;
  for (std::size_t i = 0; i < giving.size(); ++i) {
    const int col = giving[i];
    const int own = grid.ColWidths(col) - grid.ColWidths(col) / 3;
    const int share = i + 1 == giving.size() ? left : int(std::lround(double(taken) * own / spare));
    const int cut = std::min({share, own, left});
    grid.SetColWidths(col, grid.ColWidths(col) - cut);
    left -= cut;
  }
}

void AlignAmountColumns(platform::TStringGrid& grid, std::span<const int> columns) {
  for (int col : columns) grid.SetColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
}

void RefitAfterChanges(platform::TStringGrid& grid, std::function<void()> fit) {
  auto* timer = new QTimer(&grid);
  timer->setSingleShot(true);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, &grid, std::move(fit));
  auto later = [timer] { timer->start(); };
  const QAbstractItemModel* model = grid.model();
  QObject::connect(model, &QAbstractItemModel::dataChanged, timer, later);
  QObject::connect(model, &QAbstractItemModel::headerDataChanged, timer, later);
  QObject::connect(model, &QAbstractItemModel::modelReset, timer, later);
  QObject::connect(model, &QAbstractItemModel::rowsInserted, timer, later);
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, timer, later);
}
