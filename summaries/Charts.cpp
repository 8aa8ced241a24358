/*
 * Builds the summary chart dialog: three paged bar charts on tabs, a floating legend window, and
 * the export of the shown chart to a bitmap. The global LegendWindow links the two windows. TGraf
 * creates the legend from its check box and destroys it the same way. SyncWithActiveSheet, run on
 * every paint and tab change, points the legend at the active tab's chart. LegendPicture renders
 * the legend image for both the legend window and ExportImage, which draws every page of one chart
 * side by side and then a legend strip. Closing the legend hides it and later unticks the check
 * box, and CheckBox2Click then releases it.
 */
#include "summaries/Charts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "documents/AmountText.h"
#include "documents/DialogTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/Modal.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/RecordFile.h"
#include "summaries/core/SummaryTexts.h"

// Set only in CheckBox2Click, and cleared there, in FormCloseQuery and in TGraf's destructor, so
// that no cleared window is reached through it.
TLegend* LegendWindow = nullptr;

namespace {

// Each legend line takes 15 pixels, and the panel adds 10 below the last line. A chart with no
// points gives a 10-pixel panel.
constexpr int LegendLineHeight = 15;
constexpr int LegendExtraHeight = 10;
// The legend strip's width in an export made while no legend window is open.
constexpr int LegendStripWidth = 200;

// The legend is both drawn and measured in this 8-point font, so LegendWidth matches what
// LegendPicture draws.
QFont LegendFont() {
  QFont font = QApplication::font();
  font.setPointSize(8);
  return font;
}

// One legend line: the point's label, two blanks and its amount as AmountToText writes it, turned
// into a QString through AnsiToQString.
QString LegendLine(const TBarChart& chart, int i) {
  return platform::AnsiToQString(chart.PointLabel(i) + "  " + AmountToText(chart.PointValue(i)));
}

// Where a legend line's text starts, and the room it keeps before the frame.
constexpr int LegendTextLeft = 25;
constexpr int LegendTextRight = 4;

}  // namespace

// ---------------------------------------------------------------------------------

QImage LegendPicture(const TBarChart& chart, int width) {
  const int n = chart.PointCount();
  // Worked size: 3 points at width 201 give a 201 by 55 image (15 * 3 + 10). The width is kept at
  // least 1 so that a zero width still gives a drawable image.
  QImage picture(std::max(1, width), LegendLineHeight * n + LegendExtraHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  // A white panel framed in black: the frame covers the outermost pixels.
  painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
  painter.setFont(LegendFont());
  for (int i = 0; i < n; ++i) {
    const int top = LegendLineHeight * i;
    // The colour box uses the point's own colour; the brush returns to white before the text is
    // drawn.
    painter.setBrush(ColorOfValue(chart.PointColor(i)));
    painter.drawRect(5, top + 2, 14, 10);  // (5, top + 2) to (20, top + 13)
    painter.setBrush(Qt::white);
    painter.setBackground(Qt::white);
    // The text is drawn over an opaque white background. The mode is set back to transparent after
    // the text, so the opaque background stays limited to the text.
    painter.setBackgroundMode(Qt::OpaqueMode);
    // The text box starts at x = 25 and is picture.width() - 26 wide, clamped at 0. At width 201
    // it is 175 pixels wide and one line high.
    painter.drawText(QRect(LegendTextLeft, top + 2, std::max(0, picture.width() - 26), LegendLineHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, LegendLine(chart, i));
    painter.setBackgroundMode(Qt::TransparentMode);
  }
  return picture;
}

// A tool window with only a title and a close button. The label and window keep the design size
// until DrawLegend sizes them to the picture.
TLegend::TLegend(QWidget* parent)
    : platform::TForm<QWidget>(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Legend"));
  LegImage = MakeNamed<QLabel>(this, "LegImage", {0, 0, DesignWidth, DesignHeight});
  LegImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFixedSize(DesignWidth, DesignHeight);
}

// While LegendChart is still null, DrawLegend returns at once. CheckBox2Click draws again after it
// has set the chart.
void TLegend::FormCreate() {
  setWindowTitle(CaptionText(136));
  DrawLegend();
}

// Example: a widest line of 250 pixels gives 25 + 250 + 4 = 279. A chart whose lines all fit in
// less keeps the design width of 201.
int LegendWidth(const TBarChart& chart) {
  const QFontMetrics metrics(LegendFont());
  int width = TLegend::DesignWidth;
  for (int i = 0; i < chart.PointCount(); ++i)
    width = std::max(width, LegendTextLeft + metrics.horizontalAdvance(LegendLine(chart, i)) + LegendTextRight);
  return width;
}

void TLegend::DrawLegend() {
  if (!LegendChart) return;
  // The label and window take exactly the picture's size. With 12 points and narrow lines that is
  // 201 by 190.
  const QImage picture = LegendPicture(*LegendChart, LegendWidth(*LegendChart));
  LegImage->setFixedSize(picture.size());
  LegImage->setPixmap(QPixmap::fromImage(picture));
  // The window sizes itself to its picture.
  setFixedSize(picture.size());
}

void TLegend::FormClose(platform::TCloseAction& action) {
  // Hide instead of destroy: the window is released only through CheckBox2Click or FormCloseQuery.
  action = platform::TCloseAction::Hide;
  // Unticking the box releases this window, once its own closing is over.
  QPointer<QCheckBox> box = LegendCheckBox;
  QTimer::singleShot(0, qApp, [box] {
    if (box) box->setChecked(false);
  });
}

// A resize only schedules a repaint; the picture itself is set by DrawLegend.
void TLegend::FormResize() { update(); }

// ---------------------------------------------------------------------------------

TGraf::TGraf(QWidget* parent) : platform::TForm<QDialog>(parent) {
  setObjectName(QStringLiteral("Graf"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  // The tabs fill the left 401 by 289, with the paging buttons along the bottom at y = 288. The
  // column from x = 408 holds the picture, the check box and the two buttons.
  PageControl1 = MakeNamed<QTabWidget>(this, "PageControl1", {0, 0, 401, 289});
  auto sheet = [this](const char* name, TBarChart*& chart, const char* chartName, const char* seriesName) {
    auto* page = new QWidget(PageControl1);  // owned already, should the chart fail to load
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each chart is built inside a page that the tab control already owns, and fills it through a
    // zero-margin layout.
    chart = new TBarChart(page, chartName, seriesName);
    layout->addWidget(chart);
    PageControl1->addTab(page, QString());
    return page;
  };
  // The pairing TabSheet3 with Chart1, TabSheet1 with Chart2 and TabSheet2 with Chart3 is what
  // ChartOfActiveSheet relies on. TabSheet3 is the first tab.
  TabSheet3 = sheet("TabSheet3", Chart1, "Chart1", "BarSeries3");
  TabSheet1 = sheet("TabSheet1", Chart2, "Chart2", "BarSeries1");
  TabSheet2 = sheet("TabSheet2", Chart3, "Chart3", "BarSeries2");
  Chart1->SetGradientStart(ColorOfValue(0xAF7041));
  Chart2->SetGradientStart(ColorOfValue(0x009500));
  Chart3->SetGradientStart(ColorOfValue(0x0000FF));
  // Only Chart2 and Chart3 draw their bars as gradients, but all three charts get a gradient start
  // colour.
  Chart2->SetBarGradient(true);
  Chart3->SetBarGradient(true);

  auto pageButton = [this](const char* name, const QRect& geometry) {
    auto* b = MakeNamed<QPushButton>(this, name, geometry);
    // The paging buttons start disabled; only UpdatePaging enables them.
    b->setEnabled(false);
    return b;
  };
  // Left to right: first page (BitBtn1), previous (BitBtn3), next (BitBtn2), last (BitBtn4).
  BitBtn1 = pageButton("BitBtn1", {0, 288, 81, 25});
  BitBtn3 = pageButton("BitBtn3", {88, 288, 105, 25});
  BitBtn2 = pageButton("BitBtn2", {200, 288, 89, 25});
  BitBtn4 = pageButton("BitBtn4", {296, 288, 105, 25});

  Bevel1 = MakeNamed<QFrame>(this, "Bevel1", {408, 24, 89, 185});
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  myImage = MakeNamed<QLabel>(this, "myImage", {410, 26, 85, 181});
  myImage->setAlignment(Qt::AlignCenter);
  myImage->setPixmap(QPixmap(QString::fromStdString(platform::ProgramFolder() + "/icons/summary-48.png")));

  CheckBox2 = MakeNamed<QCheckBox>(this, "CheckBox2", {408, 216, 89, 17});
  Button2 = MakeNamed<QPushButton>(this, "Button2", {408, 258, 89, 25});
  Button1 = MakeNamed<QPushButton>(this, "Button1", {408, 288, 89, 25});
  QFont bold = Button1->font();
  bold.setBold(true);
  Button1->setFont(bold);
  Button1->setDefault(true);

  // The save dialog is built only when it is first shown, and it offers only BMP files.
  SaveDialog1.Prepare([this] {
    QFileDialog* dialog = platform::MakeFileDialog(this, "SaveDialog1", QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Windows bitmaps (*.bmp)"));
    return dialog;
  });

  // The size is fixed, and the dialog is centred on the primary screen when there is one.
  setFixedSize(497, 313);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  // toggled fires for programmatic changes too, so the legend's own close, by unticking the box,
  // reaches CheckBox2Click.
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TGraf::~TGraf() {
  // The legend is a child of this dialog, and Qt deletes children only after this destructor's
  // body. Clearing the global here keeps it from pointing at a deleted window.
  if (LegendWindow && LegendWindow->parent() == this) LegendWindow = nullptr;
}

void TGraf::FormCreate() {
  // The bottom axes are hidden and the first tab is selected; every caption comes from CaptionText
  // by number.
  for (TBarChart* chart : {Chart1, Chart2, Chart3}) chart->HideBottomAxis();
  PageControl1->setCurrentWidget(TabSheet3);
  PageControl1->setTabText(PageControl1->indexOf(TabSheet3), CaptionText(138));
  PageControl1->setTabText(PageControl1->indexOf(TabSheet1), CaptionText(139));
  PageControl1->setTabText(PageControl1->indexOf(TabSheet2), CaptionText(140));
  BitBtn1->setText(CaptionText(132));
  BitBtn2->setText(CaptionText(133));
  BitBtn3->setText(CaptionText(134));
  BitBtn4->setText(CaptionText(135));
  CheckBox2->setText(CaptionText(136));
  Button2->setText(CaptionText(137));
  Button1->setText(CaptionText(124));
  setWindowTitle(CaptionText(141));
}

// Any page other than TabSheet1 or TabSheet2 gives Chart1, including when no page is current.
TBarChart* TGraf::ChartOfActiveSheet() const {
  QWidget* sheet = PageControl1->currentWidget();
  if (sheet == TabSheet1) return Chart2;
  if (sheet == TabSheet2) return Chart3;
  return Chart1;
}

void TGraf::SyncWithActiveSheet() {
  // CurrentChart is set here before UpdatePaging enables any paging button, so the page handlers
  // find it set.
  CurrentChart = ChartOfActiveSheet();
  UpdatePaging(CurrentChart);
  // An open legend follows the tab and is redrawn for the new chart.
  if (LegendWindow) {
    LegendWindow->LegendChart = CurrentChart;
    LegendWindow->DrawLegend();
  }
}

// Running the sync on every paint keeps buttons, title and legend in line with the page.
// UpdatePaging only rewrites the title when it differs, so a repaint changes nothing when nothing
// changed.
void TGraf::FormPaint() { SyncWithActiveSheet(); }

void TGraf::PageControl1Change() { SyncWithActiveSheet(); }

void TGraf::UpdatePaging(TBarChart* chart) {
  // Every button enabled, then first and previous off on page 1 and next and last
  // off on the last page; each button is set once, so that a repaint that runs
  // this changes nothing when nothing changed.
  const bool atFirst = chart->Page() == 1;
  // Example: a one-page chart has Page 1 and PageCount 1, which disables all four buttons. Page 2
  // of 3 enables all four.
  const bool atLast = chart->PageCount() == chart->Page();
  BitBtn1->setEnabled(!atFirst);
  BitBtn3->setEnabled(!atFirst);
  BitBtn2->setEnabled(!atLast);
  BitBtn4->setEnabled(!atLast);
  // Message 36 takes the page and the page count, for example "2" and "3".
  const std::string title =
      summaries::FormatMessage(36, {std::to_string(chart->Page()), std::to_string(chart->PageCount())});
  if (chart->TitleLines() != std::vector<std::string>{title}) {
    chart->ClearTitle();
    chart->AddTitleLine(title);
  }
  chart->Repaint();
}

void TGraf::BitBtn1Click() {
  CurrentChart->SetPage(1);
  UpdatePaging(CurrentChart);
}

void TGraf::BitBtn3Click() {
  // Previous and next are guarded again, so a click on a stale enabled button cannot move past
  // either end.
  if (CurrentChart->Page() > 1) {
    CurrentChart->PreviousPage();
    UpdatePaging(CurrentChart);
  }
}

void TGraf::BitBtn2Click() {
  if (CurrentChart->PageCount() > CurrentChart->Page()) {
    CurrentChart->NextPage();
    UpdatePaging(CurrentChart);
  }
}

void TGraf::BitBtn4Click() {
  CurrentChart->SetPage(CurrentChart->PageCount());
  UpdatePaging(CurrentChart);
}

// The window opens only when the box is ticked and none is open, and closes only when the box is
// unticked and one is open. Any other combination does nothing.
void TGraf::CheckBox2Click() {
  if (CheckBox2->isChecked() && !LegendWindow) {
    // A tick before the first paint finds no CurrentChart yet, so it takes the active tab's chart.
    if (!CurrentChart) CurrentChart = ChartOfActiveSheet();
    LegendWindow = platform::CreateForm<TLegend>(this);
    LegendWindow->LegendCheckBox = CheckBox2;
    LegendWindow->LegendChart = CurrentChart;
    // Beside the chart window, on its right.
    LegendWindow->move(frameGeometry().topRight() + QPoint(4, 0));
    LegendWindow->show();
    LegendWindow->DrawLegend();
  } else if (!CheckBox2->isChecked() && LegendWindow) {
    // The global is cleared and the check box detached before hiding, so the window's own close
    // path cannot untick the box again. deleteLater leaves the destruction to the event loop.
    TLegend* legend = LegendWindow;
    LegendWindow = nullptr;
    legend->LegendCheckBox = nullptr;
    legend->hide();
    legend->deleteLater();
  }
}

// Example: a 400 by 250 chart with 3 pages and no legend open gives a 1400 by 250 picture (3 * 400
// + 200). With a legend open, the strip takes the legend window's frame width.
QImage TGraf::ExportImage(TBarChart* chart) {
  const int w = chart->width();
  const int h = chart->height();
  const int pages = chart->PageCount();
  const int strip = LegendWindow ? LegendWindow->frameGeometry().width() : LegendStripWidth;
  QImage picture(pages * w + strip, h, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  // Drawing each page moves the chart's page. The page shown before is restored afterwards, and
  // buttons and title are synced with it again.
  const int remembered = chart->Page();
  for (int p = 1; p <= pages; ++p) {
    chart->SetPage(p);
    UpdatePaging(chart);  // each page is drawn with its own title line
    chart->Draw(painter, QRect((p - 1) * w, 0, w, h));
  }
  chart->SetPage(remembered);
  UpdatePaging(chart);
  // The legend beside the pages; what lies below the chart's height is cut off.
  painter.drawImage(pages * w, 0, LegendPicture(*chart, strip));
  painter.end();
  return picture;
}

void TGraf::Button2Click() {
  // An export before the first paint still has a chart: the active tab's.
  if (!CurrentChart) CurrentChart = ChartOfActiveSheet();
  if (platform::ShowModal(SaveDialog1) != QDialog::Accepted) return;
  const QStringList chosen = SaveDialog1->selectedFiles();
  if (chosen.isEmpty()) return;
  QString name = chosen.first();
  const QString last = QFileInfo(name).fileName();
  const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot < 0 ? QString() : last.mid(dot);
  // The extension is compared without case. "report" and "report.txt" become "report.BMP" and
  // "report.txt.BMP", while "Report.bmp" is kept. selectFile makes the dialog offer the new name
  // next time.
  if (extension.toUpper() != QLatin1String(".BMP")) {
    name += QLatin1String(".BMP");
    SaveDialog1->selectFile(name);
  }
  const QImage picture = ExportImage(CurrentChart);
  // Written beside the old file and renamed over it once complete.
  QSaveFile file(name);
  QImageWriter writer(&file, "bmp");
  // On a failure to open, write or commit, the file's own error is preferred over the writer's.
  // The partial file is discarded, and an EInOutError of kind DiskWrite carries the native path
  // and the reason.
  if (!file.open(QIODevice::WriteOnly) || !writer.write(picture) || !file.commit()) {
    const QString reason = file.errorString().isEmpty() ? writer.errorString() : file.errorString();
    file.cancelWriting();
    throw platform::EInOutError(platform::ioerror::DiskWrite,
                                platform::QStringToAnsi(QDir::toNativeSeparators(name) + QStringLiteral(": ") + reason));
  }
}

// Close goes through FormCloseQuery, which removes the legend.
void TGraf::Button1Click() { Close(); }

void TGraf::FormCloseQuery(bool& canClose) {
  // Closing is never refused. The legend is deleted at once, after the global is cleared and its
  // check box detached, so its teardown does not touch CheckBox2.
  canClose = true;
  if (LegendWindow) {
    TLegend* legend = LegendWindow;
    LegendWindow = nullptr;
    legend->LegendCheckBox = nullptr;
    delete legend;
  }
}
