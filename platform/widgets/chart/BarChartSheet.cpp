// The chart library: the bar chart's sheet drawn with Qt Charts. It uses only Qt, so
// that none of the program's own state is doubled in it.
#include "platform/widgets/BarChartSheet.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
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

namespace {

using platform::TBarChartSheet;
using platform::TChartBar;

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

QBrush BarBrush(const QColor& color, bool gradient) {
  if (!gradient) return QBrush(color);
  // Darker at the edges, lighter in the middle of the bar.
  QLinearGradient fill(0, 0, 1, 0);
  fill.setCoordinateMode(QGradient::ObjectBoundingMode);
  fill.setColorAt(0, color.darker(140));
  fill.setColorAt(0.5, color.lighter(140));
  fill.setColorAt(1, color.darker(140));
  return QBrush(fill);
}

class TSheet final : public QChartView, public TBarChartSheet {
 public:
  TSheet(QWidget* parent, const QString& seriesName) : QChartView(parent) {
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
    series_->setObjectName(seriesName);
    series_->setBarWidth(0.6);
    chart->addSeries(series_);

    bottomAxis_ = new QBarCategoryAxis(chart);
    QStringList places;
    for (int k = 1; k <= BarSlots; ++k) places << QString::number(k);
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
  }

  QWidget* View() override { return this; }
  QChart* Chart() const override { return chart(); }
  QStackedBarSeries* Series() const override { return series_; }
  QGraphicsScene* Scene() const override { return scene(); }

  void SetTitle(const QString& html) override {
    if (chart()->title() != html) chart()->setTitle(html);
  }
  void SetBottomAxisVisible(bool visible) override { bottomAxis_->setVisible(visible); }
  bool BottomAxisVisible() const override { return bottomAxis_->isVisible(); }

  void SetGradientStart(const QColor& color) override {
    QLinearGradient gradient(0, 1, 0, 0);  // bottom to top
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, Silver);
    chart()->setBackgroundBrush(gradient);
  }

  void ShowBars(const std::vector<TChartBar>& bars, bool gradient) override {
    bars_ = bars;
    if (bars_.size() > std::size_t(BarSlots)) bars_.resize(std::size_t(BarSlots));
    series_->clear();
    double low = 0, high = 0;
    // One bar set per bar, holding its value in its own slot; a page of fewer bars
    // keeps the ten slots, so its bars are as wide as on every other page.
    for (std::size_t k = 0; k < bars_.size(); ++k) {
      const TChartBar& bar = bars_[k];
      auto* set = new QBarSet(bar.label);
      for (std::size_t slot = 0; slot < std::size_t(BarSlots); ++slot) set->append(slot == k ? bar.value : 0.0);
      set->setBrush(BarBrush(bar.color, gradient));
      set->setPen(Qt::NoPen);
      series_->append(set);
      low = std::min(low, bar.value);
      high = std::max(high, bar.value);
    }
    if (low == high) high = 1;
    // Room for the marks above (and below) the bars.
    const double span = high - low;
    if (high > 0) high += span * 0.35;
    if (low < 0) low -= span * 0.35;
    SetRoundRange(leftAxis_, low, high);
    PlaceMarks();
  }

  void Settle() override {
    // The chart's layout follows its series on the next event round.
    QCoreApplication::sendPostedEvents(chart());
    QCoreApplication::sendPostedEvents(scene());
    PlaceMarks();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QChartView::resizeEvent(event);
    PlaceMarks();
  }

 private:
  void PlaceMarks() {
    if (!marks_) return;
    for (QGraphicsItem* item : marks_->childItems()) {
      marks_->removeFromGroup(item);
      delete item;
    }
    markBoxes_.clear();
    const QFont font = MarkFont();
    const QRectF room = chart()->plotArea();
    for (std::size_t k = 0; k < bars_.size(); ++k) {
      const double value = bars_[k].value;
      const QPointF end = chart()->mapToPosition(QPointF(double(k), value), series_);
      const double direction = value < 0 ? 1 : -1;
      auto* text = new QGraphicsSimpleTextItem(bars_[k].mark);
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
        return std::any_of(markBoxes_.begin(), markBoxes_.end(),
                           [&](const QRectF& other) { return other.intersects(frame); });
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

  QStackedBarSeries* series_;
  QBarCategoryAxis* bottomAxis_;
  QValueAxis* leftAxis_;
  QGraphicsItemGroup* marks_ = nullptr;
  std::vector<TChartBar> bars_;
  std::vector<QRectF> markBoxes_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) TBarChartSheet* FiskoraMakeBarChartSheet(QWidget* parent,
                                                                                          const QString& seriesName) {
  return new TSheet(parent, seriesName);
}
