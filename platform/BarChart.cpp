#include "platform/BarChart.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QFont>
#include <QGraphicsItemGroup>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Codepage.h"

namespace {

constexpr int MarkArrowLength = 20;
const QColor BackWallColor(0xDF, 0xDF, 0xDF);
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor MarkColor(0xFF, 0xFF, 0xE1);

// The marks are written small, in the application's font.
QFont MarkFont() {
  QFont font = QApplication::font();
  font.setPointSize(8);
  return font;
}

// The range of the value axis: whole steps of 1, 2, 2.5 or 5 times a power of ten,
// about five of them, from the step at or below low to the step at or above high.
void SetRoundRange(QValueAxis* axis, double low, double high) {
  const double rough = (high - low) / 5;
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  double step = 10 * magnitude;
  for (double multiple : {1.0, 2.0, 2.5, 5.0})
    if (multiple * magnitude >= rough) {
      step = multiple * magnitude;
      break;
    }
  const double min = std::floor(low / step) * step;
  const double max = std::ceil(high / step) * step;
  axis->setRange(min, max);
  axis->setTickCount(int(std::lround((max - min) / step)) + 1);
  axis->setLabelFormat(step >= 1 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
}

}  // namespace

namespace platform {

QColor ColorOfValue(TColorValue value) {
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------------

TBarChart::TBarChart(QWidget* parent, const char* name, const char* seriesName) : QChartView(parent) {
  setObjectName(QString::fromLatin1(name));
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->hide();
  chart->setBackgroundRoundness(0);
  chart->setPlotAreaBackgroundBrush(BackWallColor);
  chart->setPlotAreaBackgroundVisible(true);
  // The plot takes what the title and the value axis leave of the sheet.
  chart->setMargins(QMargins(2, 0, 8, 6));
  chart->layout()->setContentsMargins(0, 0, 0, 0);

  series_ = new QStackedBarSeries(chart);
  series_->setObjectName(QString::fromLatin1(seriesName));
  series_->setBarWidth(0.6);
  chart->addSeries(series_);

  bottomAxis_ = new QBarCategoryAxis(chart);
  QStringList places;
  for (int k = 1; k <= PointsPerPage; ++k) places << QString::number(k);
  bottomAxis_->setCategories(places);
  chart->addAxis(bottomAxis_, Qt::AlignBottom);
  series_->attachAxis(bottomAxis_);

  leftAxis_ = new QValueAxis(chart);
  leftAxis_->setRange(0, 1);
  chart->addAxis(leftAxis_, Qt::AlignLeft);
  series_->attachAxis(leftAxis_);

  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
  // A single line round the chart, no bevel.
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);

  marks_ = new QGraphicsItemGroup;
  marks_->setZValue(100);
  scene()->addItem(marks_);
  connect(chart, &QChart::plotAreaChanged, this, [this] { PlaceMarks(); });
  SetGradientStart(Silver);
  Rebuild();
}

void TBarChart::AddPoint(double value, const std::string& label, TColorValue color) {
  points_.push_back({value, label, color});
  // The bars follow once the window shows them; many points cost one rebuild.
  QMetaObject::invokeMethod(this, [this] { Repaint(); }, Qt::QueuedConnection);
}

std::string TBarChart::MarkText(int i) const {
  double total = 0;
  for (const Point& p : points_) total += std::fabs(p.value);
  const double share = total == 0 ? 0 : PointValue(i) / total * 100.0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", share);
  std::string text = buffer;
  // At most two decimals, without trailing zeros.
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text + " %";
}

int TBarChart::PageCount() const { return (PointCount() + PointsPerPage - 1) / PointsPerPage; }

void TBarChart::SetPage(int page) {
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
  chart()->setTitle(QString());
}

void TBarChart::AddTitleLine(const std::string& line) {
  title_.push_back(line);
  QStringList lines;
  for (const std::string& l : title_) lines << AnsiToQString(l).toHtmlEscaped();
  const QString text = lines.join(QStringLiteral("<br>"));
  if (chart()->title() != text) chart()->setTitle(text);
}

void TBarChart::HideBottomAxis() { bottomAxis_->setVisible(false); }

bool TBarChart::BottomAxisVisible() const { return bottomAxis_->isVisible(); }

void TBarChart::SetGradientStart(QColor color) {
  gradientStart_ = color;
  QLinearGradient gradient(0, 1, 0, 0);  // bottom to top
  gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
  gradient.setColorAt(0, color);
  gradient.setColorAt(1, Silver);
  chart()->setBackgroundBrush(gradient);
}

void TBarChart::SetBarGradient(bool on) {
  barGradient_ = on;
  shownPage_ = 0;
  Repaint();
}

QBrush TBarChart::BarBrush(const QColor& color) const {
  if (!barGradient_) return QBrush(color);
  // Darker at the edges, lighter in the middle of the bar.
  QLinearGradient gradient(0, 0, 1, 0);
  gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
  gradient.setColorAt(0, color.darker(140));
  gradient.setColorAt(0.5, color.lighter(140));
  gradient.setColorAt(1, color.darker(140));
  return QBrush(gradient);
}

void TBarChart::Repaint() {
  if (shownPage_ != page_ || shownPoints_ != PointCount()) Rebuild();
}

void TBarChart::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  PlaceMarks();
}

void TBarChart::Rebuild() {
  shownPage_ = page_;
  shownPoints_ = PointCount();
  series_->clear();
  const int first = (page_ - 1) * PointsPerPage;
  double low = 0, high = 0;
  // One bar set per shown point, holding its value in its own slot; the last page
  // keeps the ten slots, so its bars are as wide as on every other page.
  for (int k = 0; k < PointsPerPage && first + k < PointCount(); ++k) {
    const Point& p = points_[static_cast<std::size_t>(first + k)];
    auto* set = new QBarSet(AnsiToQString(p.label));
    for (int slot = 0; slot < PointsPerPage; ++slot) set->append(slot == k ? p.value : 0.0);
    set->setBrush(BarBrush(ColorOfValue(p.color)));
    set->setPen(Qt::NoPen);
    series_->append(set);
    low = std::min(low, p.value);
    high = std::max(high, p.value);
  }
  if (low == high) high = 1;
  // Room for the marks above (and below) the bars.
  const double span = high - low;
  if (high > 0) high += span * 0.35;
  if (low < 0) low -= span * 0.35;
  SetRoundRange(leftAxis_, low, high);
  PlaceMarks();
}

void TBarChart::PlaceMarks() {
  if (!marks_) return;
  for (QGraphicsItem* item : marks_->childItems()) {
    marks_->removeFromGroup(item);
    delete item;
  }
  markBoxes_.clear();
  const int first = (shownPage_ - 1) * PointsPerPage;
  const QFont font = MarkFont();
  const QRectF room = chart()->plotArea();
  for (int k = 0; k < PointsPerPage && first + k < shownPoints_ && first + k < PointCount(); ++k) {
    const double value = PointValue(first + k);
    const QPointF end = chart()->mapToPosition(QPointF(k, value), series_);
    const double direction = value < 0 ? 1 : -1;
    auto* text = new QGraphicsSimpleTextItem(QString::fromStdString(MarkText(first + k)));
    text->setFont(font);
    const QRectF box = text->boundingRect().adjusted(-3, -1, 3, 1);
    // A mark that would cover one already placed moves further out from its bar,
    // one mark's height at a time, as long as it stays in the plot area; where
    // there is no such place the mark is left out.
    auto frameAt = [&](double arrow) {
      const QPointF tip(end.x(), end.y() + direction * arrow);
      return QRectF(QPointF(tip.x() - box.width() / 2, value < 0 ? tip.y() : tip.y() - box.height()), box.size());
    };
    auto covers = [this](const QRectF& frame) {
      return std::any_of(markBoxes_.begin(), markBoxes_.end(), [&](const QRectF& other) { return other.intersects(frame); });
    };
    double arrowLength = MarkArrowLength;
    QRectF frameRect = frameAt(arrowLength);
    while (covers(frameRect) && room.contains(frameRect)) {
      arrowLength += box.height() + 1;
      frameRect = frameAt(arrowLength);
    }
    if (covers(frameRect) || (arrowLength != MarkArrowLength && !room.contains(frameRect))) {
      delete text;
      continue;
    }
    const QPointF tip(end.x(), end.y() + direction * arrowLength);
    auto* arrow = new QGraphicsLineItem(QLineF(end, tip));
    arrow->setPen(QPen(Qt::black, 1));
    marks_->addToGroup(arrow);
    auto* frame = new QGraphicsRectItem(frameRect);
    frame->setBrush(MarkColor);
    frame->setPen(QPen(Qt::black, 1));
    marks_->addToGroup(frame);
    text->setPos(frameRect.topLeft() + QPointF(3, 1));
    marks_->addToGroup(text);
    markBoxes_.push_back(frameRect);
  }
}

void TBarChart::Draw(QPainter& painter, const QRect& target) {
  Repaint();
  // The chart's layout follows its series on the next event round; draw it as laid out.
  QCoreApplication::sendPostedEvents(chart());
  QCoreApplication::sendPostedEvents(scene());
  PlaceMarks();
  painter.save();
  painter.setClipRect(target);
  QWidget::render(&painter, target.topLeft(), QRegion(QRect(QPoint(0, 0), target.size())),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
  painter.restore();
}

}  // namespace platform
