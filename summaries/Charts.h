#pragma once
// The chart window of a summary: three paged bar charts (balance, income, expense)
// with ten bars a page, a legend window listing every bar, and the export of all
// pages of the shown chart with the legend into one Windows bitmap file.
//
//   TGraf* graf = platform::CreateForm<TGraf>();
//   graf->Chart1->AddPoint(250.0, "Food(FOOD)", 126146);  // value, label, 0x00BBGGRR
//   platform::ShowModal(graf);
//   delete graf;
#include <QChartView>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Form.h"

class QBarCategoryAxis;
class QCheckBox;
class QFileDialog;
class QFrame;
class QGraphicsItemGroup;
class QLabel;
class QPushButton;
class QStackedBarSeries;
class QTabWidget;
class QValueAxis;

// A colour as the program stores it: 0x00BBGGRR.
using TColorValue = std::uint32_t;
QColor ColorOfValue(TColorValue value);

// One bar chart with a single series of points (value, label, colour), shown one
// page of ten points at a time. Each point gets its own colour; the bar of a point
// carries a mark with its share of the series total in percent.
class TBarChart : public QChartView {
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
  QStackedBarSeries* Series() const { return series_; }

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

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Point {
    double value;
    std::string label;
    TColorValue color;
  };
  void Rebuild();
  void PlaceMarks();
  QBrush BarBrush(const QColor& color) const;

  std::vector<Point> points_;
  std::vector<std::string> title_;
  int page_ = 1;
  int shownPage_ = 0;       // the page the bars were last built for (0: none yet)
  int shownPoints_ = -1;    // the number of points they were built with
  QColor gradientStart_;
  bool barGradient_ = false;
  QStackedBarSeries* series_;
  QBarCategoryAxis* bottomAxis_;
  QValueAxis* leftAxis_;
  QGraphicsItemGroup* marks_ = nullptr;
  std::vector<QRectF> markBoxes_;
};

class TLegend;

class TGraf : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TGraf(QWidget* parent = nullptr);
  ~TGraf() override;

  void FormCreate() override;
  void FormPaint() override;
  void FormCloseQuery(bool& canClose) override;
  void PageControl1Change();
  void BitBtn1Click();  // first page
  void BitBtn3Click();  // previous page
  void BitBtn2Click();  // next page
  void BitBtn4Click();  // last page
  void CheckBox2Click();
  void Button2Click();  // export
  void Button1Click();  // close

  // Buttons and title in line with the chart's page.
  void UpdatePaging(TBarChart* chart);
  // The export picture of the chart: every page side by side, then the legend strip.
  QImage ExportImage(TBarChart* chart);
  TBarChart* ChartOfActiveSheet() const;

  QTabWidget* PageControl1;
  QWidget* TabSheet3;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  TBarChart* Chart1;  // balance
  TBarChart* Chart2;  // income
  TBarChart* Chart3;  // expense
  QPushButton* BitBtn1;
  QPushButton* BitBtn3;
  QPushButton* BitBtn2;
  QPushButton* BitBtn4;
  QFrame* Bevel1;
  QLabel* myImage;
  QCheckBox* CheckBox2;
  QPushButton* Button2;
  QPushButton* Button1;
  QFileDialog* SaveDialog1;

  TBarChart* CurrentChart = nullptr;

 private:
  void SyncWithActiveSheet();
};

// The legend window: one line per point of a chart, its colour, label and amount.
class TLegend : public platform::TForm<QWidget> {
  Q_OBJECT

 public:
  static constexpr int DesignWidth = 201;
  static constexpr int DesignHeight = 41;

  explicit TLegend(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormClose(platform::TCloseAction& action) override;
  void FormResize() override;

  // Draws the legend of LegendChart into LegImage; nothing without a chart.
  void DrawLegend();

  QLabel* LegImage;
  QCheckBox* LegendCheckBox = nullptr;
  TBarChart* LegendChart = nullptr;
};

// The open legend window, or nullptr.
extern TLegend* LegendWindow;

// Draws the legend of a chart: a white panel with a black frame, 15 * n + 10 pixels
// high, and per point a colour box with its label, two blanks and its amount.
QImage LegendPicture(const TBarChart& chart, int width);
// The legend window's width for the chart: the design width, or wider where the
// longest line needs it in the platform's font.
int LegendWidth(const TBarChart& chart);
