#pragma once
// The chart window of a summary: three paged bar charts (balance, income, expense)
// with ten bars a page, a legend window listing every bar, and the export of all
// pages of the shown chart with the legend into one Windows bitmap file.
//
//   TGraf* graf = platform::CreateForm<TGraf>();
//   graf->Chart1->AddPoint(250.0, "Food(FOOD)", 126146);  // value, label, 0x00BBGGRR
//   platform::ShowModal(graf);
//   delete graf;
#include <QDialog>
#include <QImage>
#include <QWidget>

#include "platform/widgets/BarChart.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/OnDemand.h"

class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

// The program's colours and its bar chart are the platform's.
using platform::ColorOfValue;
using platform::TBarChart;
using platform::TColorValue;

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
  platform::TOnDemand<QFileDialog> SaveDialog1;  // built at first use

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
