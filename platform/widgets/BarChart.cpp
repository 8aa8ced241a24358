/*
 * The chart's points, title and page are kept here, and the library's sheet is handed only the
 * bars of the current page. AddPoint queues a Repaint. Repaint rebuilds only when the page or the
 * point count differs from the last build's, so many points added at once cost one rebuild. Draw
 * settles the sheet before rendering it into another painter.
 */
#include "platform/widgets/BarChart.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/widgets/BarChartSheet.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/ProgramModule.h"

namespace platform {
namespace {

const QColor Silver(0xC0, 0xC0, 0xC0);

TBarChartSheet* MakeSheet(QWidget* parent, const char* seriesName) {
  // The entry is looked up once, at the first chart, and reused for every later chart.
  static const auto make =
      reinterpret_cast<TMakeBarChartSheet>(ProgramModuleEntry(kBarChartLibrary, kMakeBarChartSheet));
  return make(parent, QString::fromLatin1(seriesName));
}

}  // namespace

QColor ColorOfValue(TColorValue value) {
  // Red is the low byte: 126146 (0x01ECC2) gives red 0xC2, green 0xEC and blue 0x01.
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------------

TBarChart::TBarChart(QWidget* parent, const char* name, const char* seriesName)
    : QWidget(parent), sheet_(MakeSheet(this, seriesName)) {
  static_assert(PointsPerPage == TBarChartSheet::BarSlots);
  setObjectName(QString::fromLatin1(name));
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(sheet_->View());
  SetGradientStart(Silver);
  Rebuild();
}

QChart* TBarChart::chart() const { return sheet_->Chart(); }
QGraphicsScene* TBarChart::scene() const { return sheet_->Scene(); }
QStackedBarSeries* TBarChart::Series() const { return sheet_->Series(); }

void TBarChart::AddPoint(double value, const std::string& label, TColorValue color) {
  points_.push_back({value, label, color});
  // The bars follow once the window shows them; many points cost one rebuild.
  QMetaObject::invokeMethod(this, [this] { Repaint(); }, Qt::QueuedConnection);
}

std::string TBarChart::MarkText(int i) const {
  double total = 0;
  for (const Point& p : points_) total += std::fabs(p.value);
  // Shares are of the sum of absolute values, so a negative value gives a negative share, and a
  // series whose values are all zero gives 0 for every mark. For example, values 1 and 2 give
  // "33.33 %" for the first.
  const double share = total == 0 ? 0 : PointValue(i) / total * 100.0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", share);
  std::string text = buffer;
  // At most two decimals, without trailing zeros.
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative share prints as "-0.00", which the trimming leaves as "-0".
  if (text == "-0") text = "0";
  return text + " %";
}

// For example, 25 points give (25 + 9) / 10 = 3 pages.
int TBarChart::PageCount() const { return (PointCount() + PointsPerPage - 1) / PointsPerPage; }

void TBarChart::SetPage(int page) {
  // std::max(1, ...) keeps the clamp's range valid when there are no points.
  page_ = std::clamp(page, 1, std::max(1, PageCount()));
  Repaint();
}

void TBarChart::NextPage() {
  if (page_ < PageCount()) SetPage(page_ + 1);
}

void TBarChart::PreviousPage() {
  if (page_ > 1) SetPage(page_ - 1);
}

void TBarChart::ClearTitle() {
  title_.clear();
  sheet_->SetTitle(QString());
}

void TBarChart::AddTitleLine(const std::string& line) {
  title_.push_back(line);
  QStringList lines;
  for (const std::string& l : title_) lines << AnsiToQString(l).toHtmlEscaped();
  sheet_->SetTitle(lines.join(QStringLiteral("<br>")));
}

void TBarChart::HideBottomAxis() { sheet_->SetBottomAxisVisible(false); }

bool TBarChart::BottomAxisVisible() const { return sheet_->BottomAxisVisible(); }

void TBarChart::SetGradientStart(QColor color) {
  gradientStart_ = color;
  sheet_->SetGradientStart(color);
}

void TBarChart::SetBarGradient(bool on) {
  barGradient_ = on;
  // Clearing shownPage_ makes the next Repaint rebuild, even though the page and the count are
  // unchanged.
  shownPage_ = 0;
  Repaint();
}

void TBarChart::Repaint() {
  if (shownPage_ != page_ || shownPoints_ != PointCount()) Rebuild();
}

void TBarChart::Rebuild() {
  shownPage_ = page_;
  shownPoints_ = PointCount();
  // Page 3 starts at point 20 and shows at most points 20 to 29.
  const int first = (page_ - 1) * PointsPerPage;
  std::vector<TChartBar> bars;
  for (int k = 0; k < PointsPerPage && first + k < PointCount(); ++k) {
    const Point& p = points_[static_cast<std::size_t>(first + k)];
    bars.push_back({p.value, AnsiToQString(p.label), ColorOfValue(p.color), QString::fromStdString(MarkText(first + k))});
  }
  sheet_->ShowBars(bars, barGradient_);
}

void TBarChart::Draw(QPainter& painter, const QRect& target) {
  Repaint();
  sheet_->Settle();
  painter.save();
  painter.setClipRect(target);
  // The region starts at the widget's own top-left, so only a target-sized part of the widget is
  // drawn, placed at target's corner.
  QWidget::render(&painter, target.topLeft(), QRegion(QRect(QPoint(0, 0), target.size())),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
  painter.restore();
}

}  // namespace platform
