#pragma once
// A bar chart of one series of points (value, label, colour), drawn with Qt Charts:
// pages of ten bars, a percentage mark over each bar, a title of several lines, a
// value axis with round steps, a background gradient, and drawing into any painter
// for export. The drawing is the chart library's (BarChartSheet.h), loaded with the
// first chart; a library that cannot be loaded makes the constructor throw
// std::runtime_error with the program's words for it.
//
//   platform::TBarChart chart(parent, "Chart1", "BarSeries3");
//   chart.AddPoint(250.0, "Food(FOOD)", 126146);  // value, label, 0x00BBGGRR
//   chart.SetPage(2);
#include <QColor>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

class QChart;
class QGraphicsScene;
class QStackedBarSeries;

namespace platform {

// A colour as the program stores it: 0x00BBGGRR.
using TColorValue = std::uint32_t;
QColor ColorOfValue(TColorValue value);

class TBarChartSheet;

// One bar chart with a single series of points (value, label, colour), shown one
// page of ten points at a time. Each point gets its own colour; the bar of a point
// carries a mark with its share of the series total in percent.
class TBarChart : public QWidget {
  Q_OBJECT

 public:
  static constexpr int PointsPerPage = 10;

  TBarChart(QWidget* parent, const char* name, const char* seriesName);

  // --- the series ---
  void AddPoint(double value, const std::string& label, TColorValue color);
  int PointCount() const { return static_cast<int>(points_.size()); }
  TColorValue PointColor(int i) const { return points_.at(static_cast<std::size_t>(i)).color; }
  const std::string& PointLabel(int i) const { return points_.at(static_cast<std::size_t>(i)).label; }
  double PointValue(int i) const { return points_.at(static_cast<std::size_t>(i)).value; }
  // The mark of point i: its share of the sum of all values' sizes, e.g. "33.33 %".
  std::string MarkText(int i) const;
  // The chart, its scene and its one series as Qt Charts holds them.
  QChart* chart() const;
  QGraphicsScene* scene() const;
  QStackedBarSeries* Series() const;

  // --- paging ---
  // The number of points divided by ten, rounded up (0 without points).
  int PageCount() const;
  // The current page, 1-based.
  int Page() const { return page_; }
  // A value outside 1 .. PageCount() is brought into it (1 when there are no pages).
  void SetPage(int page);
  void NextPage();
  void PreviousPage();

  // --- the title ---
  void ClearTitle();
  void AddTitleLine(const std::string& line);
  const std::vector<std::string>& TitleLines() const { return title_; }

  void HideBottomAxis();
  bool BottomAxisVisible() const;

  // --- look ---
  // The background gradient runs from this colour at the bottom to silver at the top.
  void SetGradientStart(QColor color);
  QColor GradientStart() const { return gradientStart_; }
  // Bars filled with a gradient from their edges to their middle instead of plainly.
  void SetBarGradient(bool on);

  // Draws the chart as it shows now (its current page) into the rectangle.
  void Draw(QPainter& painter, const QRect& target);
  // Brings the bars, the marks and the value axis in line with the page.
  void Repaint();

 private:
  struct Point {
    double value;
    std::string label;
    TColorValue color;
  };
  void Rebuild();

  std::vector<Point> points_;
  std::vector<std::string> title_;
  int page_ = 1;
  int shownPage_ = 0;       // the page the bars were last built for (0: none yet)
  int shownPoints_ = -1;    // the number of points they were built with
  QColor gradientStart_;
  bool barGradient_ = false;
  TBarChartSheet* sheet_;  // a child widget: deleted with this one
};

}  // namespace platform
