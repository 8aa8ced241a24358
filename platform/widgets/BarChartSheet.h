#pragma once
// What the chart library (libfiskora_barchart.so) gives a bar chart: the Qt Charts
// view that draws it. The library is loaded at the first chart the program makes, so
// that Qt Charts and the OpenGL libraries it needs load only then and not at every
// start. TBarChart (BarChart.h) keeps the points, the title and the page, and hands
// the sheet what it shows; the sheet draws the bars, the value axis and the marks,
// and places the marks again whenever its plot area moves.
#include <QColor>
#include <QString>
#include <vector>

class QChart;
class QGraphicsScene;
class QStackedBarSeries;
class QWidget;

namespace platform {

// One bar of the shown page: its value, its name, its colour and its mark ("25 %").
struct TChartBar {
  double value = 0;
  QString label;
  QColor color;
  QString mark;
};

class TBarChartSheet {
 public:
  static constexpr int BarSlots = 10;

  virtual ~TBarChartSheet() = default;

  // The view: a child of the chart's widget, which it fills.
  virtual QWidget* View() = 0;
  virtual QChart* Chart() const = 0;
  virtual QStackedBarSeries* Series() const = 0;
  virtual QGraphicsScene* Scene() const = 0;

  virtual void SetTitle(const QString& html) = 0;
  virtual void SetBottomAxisVisible(bool visible) = 0;
  virtual bool BottomAxisVisible() const = 0;
  // The background gradient runs from this colour at the bottom to silver at the top.
  virtual void SetGradientStart(const QColor& color) = 0;
  // The bars of a page, at most BarSlots, each in its own slot; with gradient set,
  // each is filled darker at its edges and lighter in its middle.
  virtual void ShowBars(const std::vector<TChartBar>& bars, bool gradient) = 0;
  // Brings the chart's layout in line with its series and places the marks again,
  // before the chart is drawn somewhere other than on screen.
  virtual void Settle() = 0;
};

// The library's one entry, looked up by this name: a new sheet in the parent widget.
using TMakeBarChartSheet = TBarChartSheet* (*)(QWidget* parent, const QString& seriesName);
inline constexpr char kBarChartLibrary[] = "libfiskora_barchart.so";
inline constexpr char kMakeBarChartSheet[] = "FiskoraMakeBarChartSheet";

}  // namespace platform
