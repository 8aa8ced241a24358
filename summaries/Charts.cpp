#include "summaries/Charts.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsItemGroup>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStackedBarSeries>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "documents/AmountText.h"
#include "platform/Codepage.h"
#include "platform/FileDialogs.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/RecordFile.h"
#include "summaries/SummaryTexts.h"

TLegend* LegendWindow = nullptr;

using summaries::Place;

namespace {

constexpr int MarkArrowLength = 20;
constexpr int LegendLineHeight = 15;
constexpr int LegendExtraHeight = 10;
constexpr int LegendStripWidth = 200;
const QColor BackWallColor(0xDF, 0xDF, 0xDF);
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor MarkColor(0xFF, 0xFF, 0xE1);

QFont LegendFont() {
  QFont font = QApplication::font();
  font.setPointSize(8);
  return font;
}

QString LegendLine(const TBarChart& chart, int i) {
  return platform::AnsiToQString(chart.PointLabel(i) + "  " + AmountToText(chart.PointValue(i)));
}

// Where a legend line's text starts, and the room it keeps before the frame.
constexpr int LegendTextLeft = 25;
constexpr int LegendTextRight = 4;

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
  for (const std::string& l : title_) lines << platform::AnsiToQString(l).toHtmlEscaped();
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
    auto* set = new QBarSet(platform::AnsiToQString(p.label));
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
  const QFont font = LegendFont();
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

// ---------------------------------------------------------------------------------

QImage LegendPicture(const TBarChart& chart, int width) {
  const int n = chart.PointCount();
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
    painter.setBrush(ColorOfValue(chart.PointColor(i)));
    painter.drawRect(5, top + 2, 14, 10);  // (5, top + 2) to (20, top + 13)
    painter.setBrush(Qt::white);
    painter.setBackground(Qt::white);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.drawText(QRect(LegendTextLeft, top + 2, std::max(0, picture.width() - 26), LegendLineHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, LegendLine(chart, i));
    painter.setBackgroundMode(Qt::TransparentMode);
  }
  return picture;
}

TLegend::TLegend(QWidget* parent)
    : platform::TForm<QWidget>(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Legend"));
  LegImage = Place<QLabel>(this, "LegImage", {0, 0, DesignWidth, DesignHeight});
  LegImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFixedSize(DesignWidth, DesignHeight);
}

void TLegend::FormCreate() {
  setWindowTitle(summaries::Caption(136));
  DrawLegend();
}

int LegendWidth(const TBarChart& chart) {
  const QFontMetrics metrics(LegendFont());
  int width = TLegend::DesignWidth;
  for (int i = 0; i < chart.PointCount(); ++i)
    width = std::max(width, LegendTextLeft + metrics.horizontalAdvance(LegendLine(chart, i)) + LegendTextRight);
  return width;
}

void TLegend::DrawLegend() {
  if (!LegendChart) return;
  const QImage picture = LegendPicture(*LegendChart, LegendWidth(*LegendChart));
  LegImage->setFixedSize(picture.size());
  LegImage->setPixmap(QPixmap::fromImage(picture));
  // The window sizes itself to its picture.
  setFixedSize(picture.size());
}

void TLegend::FormClose(platform::TCloseAction& action) {
  action = platform::TCloseAction::Hide;
  // Unticking the box releases this window, once its own closing is over.
  QPointer<QCheckBox> box = LegendCheckBox;
  QTimer::singleShot(0, qApp, [box] {
    if (box) box->setChecked(false);
  });
}

void TLegend::FormResize() { update(); }

// ---------------------------------------------------------------------------------

TGraf::TGraf(QWidget* parent) : platform::TForm<QDialog>(parent) {
  setObjectName(QStringLiteral("Graf"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  PageControl1 = Place<QTabWidget>(this, "PageControl1", {0, 0, 401, 289});
  auto sheet = [this](const char* name, TBarChart*& chart, const char* chartName, const char* seriesName) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    chart = new TBarChart(page, chartName, seriesName);
    layout->addWidget(chart);
    PageControl1->addTab(page, QString());
    return page;
  };
  TabSheet3 = sheet("TabSheet3", Chart1, "Chart1", "BarSeries3");
  TabSheet1 = sheet("TabSheet1", Chart2, "Chart2", "BarSeries1");
  TabSheet2 = sheet("TabSheet2", Chart3, "Chart3", "BarSeries2");
  Chart1->SetGradientStart(ColorOfValue(0xAF7041));
  Chart2->SetGradientStart(ColorOfValue(0x009500));
  Chart3->SetGradientStart(ColorOfValue(0x0000FF));
  Chart2->SetBarGradient(true);
  Chart3->SetBarGradient(true);

  auto pageButton = [this](const char* name, const QRect& geometry) {
    auto* b = Place<QPushButton>(this, name, geometry);
    b->setEnabled(false);
    return b;
  };
  BitBtn1 = pageButton("BitBtn1", {0, 288, 81, 25});
  BitBtn3 = pageButton("BitBtn3", {88, 288, 105, 25});
  BitBtn2 = pageButton("BitBtn2", {200, 288, 89, 25});
  BitBtn4 = pageButton("BitBtn4", {296, 288, 105, 25});

  Bevel1 = Place<QFrame>(this, "Bevel1", {408, 24, 89, 185});
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  myImage = Place<QLabel>(this, "myImage", {410, 26, 85, 181});
  myImage->setAlignment(Qt::AlignCenter);
  myImage->setPixmap(QPixmap(QString::fromStdString(platform::ProgramFolder() + "/icons/summary-48.png")));

  CheckBox2 = Place<QCheckBox>(this, "CheckBox2", {408, 216, 89, 17});
  Button2 = Place<QPushButton>(this, "Button2", {408, 258, 89, 25});
  Button1 = Place<QPushButton>(this, "Button1", {408, 288, 89, 25});
  QFont bold = Button1->font();
  bold.setBold(true);
  Button1->setFont(bold);
  Button1->setDefault(true);

  SaveDialog1.Prepare([this] {
    QFileDialog* dialog = platform::MakeFileDialog(this, "SaveDialog1", QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Windows bitmaps (*.bmp)"));
    return dialog;
  });

  setFixedSize(497, 313);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { CheckBox2Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TGraf::~TGraf() {
  if (LegendWindow && LegendWindow->parent() == this) LegendWindow = nullptr;
}

void TGraf::FormCreate() {
  for (TBarChart* chart : {Chart1, Chart2, Chart3}) chart->HideBottomAxis();
  PageControl1->setCurrentWidget(TabSheet3);
  using summaries::Caption;
  PageControl1->setTabText(PageControl1->indexOf(TabSheet3), Caption(138));
  PageControl1->setTabText(PageControl1->indexOf(TabSheet1), Caption(139));
  PageControl1->setTabText(PageControl1->indexOf(TabSheet2), Caption(140));
  BitBtn1->setText(Caption(132));
  BitBtn2->setText(Caption(133));
  BitBtn3->setText(Caption(134));
  BitBtn4->setText(Caption(135));
  CheckBox2->setText(Caption(136));
  Button2->setText(Caption(137));
  Button1->setText(Caption(124));
  setWindowTitle(Caption(141));
}

TBarChart* TGraf::ChartOfActiveSheet() const {
  QWidget* sheet = PageControl1->currentWidget();
  if (sheet == TabSheet1) return Chart2;
  if (sheet == TabSheet2) return Chart3;
  return Chart1;
}

void TGraf::SyncWithActiveSheet() {
  CurrentChart = ChartOfActiveSheet();
  UpdatePaging(CurrentChart);
  if (LegendWindow) {
    LegendWindow->LegendChart = CurrentChart;
    LegendWindow->DrawLegend();
  }
}

void TGraf::FormPaint() { SyncWithActiveSheet(); }

void TGraf::PageControl1Change() { SyncWithActiveSheet(); }

void TGraf::UpdatePaging(TBarChart* chart) {
  // Every button enabled, then first and previous off on page 1 and next and last
  // off on the last page; each button is set once, so that a repaint that runs
  // this changes nothing when nothing changed.
  const bool atFirst = chart->Page() == 1;
  const bool atLast = chart->PageCount() == chart->Page();
  BitBtn1->setEnabled(!atFirst);
  BitBtn3->setEnabled(!atFirst);
  BitBtn2->setEnabled(!atLast);
  BitBtn4->setEnabled(!atLast);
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

void TGraf::CheckBox2Click() {
  if (CheckBox2->isChecked() && !LegendWindow) {
    if (!CurrentChart) CurrentChart = ChartOfActiveSheet();
    LegendWindow = platform::CreateForm<TLegend>(this);
    LegendWindow->LegendCheckBox = CheckBox2;
    LegendWindow->LegendChart = CurrentChart;
    // Beside the chart window, on its right.
    LegendWindow->move(frameGeometry().topRight() + QPoint(4, 0));
    LegendWindow->show();
    LegendWindow->DrawLegend();
  } else if (!CheckBox2->isChecked() && LegendWindow) {
    TLegend* legend = LegendWindow;
    LegendWindow = nullptr;
    legend->LegendCheckBox = nullptr;
    legend->hide();
    legend->deleteLater();
  }
}

QImage TGraf::ExportImage(TBarChart* chart) {
  const int w = chart->width();
  const int h = chart->height();
  const int pages = chart->PageCount();
  const int strip = LegendWindow ? LegendWindow->frameGeometry().width() : LegendStripWidth;
  QImage picture(pages * w + strip, h, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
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
  if (!CurrentChart) CurrentChart = ChartOfActiveSheet();
  if (platform::ShowModal(SaveDialog1) != QDialog::Accepted) return;
  const QStringList chosen = SaveDialog1->selectedFiles();
  if (chosen.isEmpty()) return;
  QString name = chosen.first();
  const QString last = QFileInfo(name).fileName();
  const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
  const QString extension = dot < 0 ? QString() : last.mid(dot);
  if (extension.toUpper() != QLatin1String(".BMP")) {
    name += QLatin1String(".BMP");
    SaveDialog1->selectFile(name);
  }
  const QImage picture = ExportImage(CurrentChart);
  // Written beside the old file and renamed over it once complete.
  QSaveFile file(name);
  QImageWriter writer(&file, "bmp");
  if (!file.open(QIODevice::WriteOnly) || !writer.write(picture) || !file.commit()) {
    const QString reason = file.errorString().isEmpty() ? writer.errorString() : file.errorString();
    file.cancelWriting();
    throw platform::EInOutError(platform::ioerror::DiskWrite,
                                platform::QStringToAnsi(QDir::toNativeSeparators(name) + QStringLiteral(": ") + reason));
  }
}

void TGraf::Button1Click() { Close(); }

void TGraf::FormCloseQuery(bool& canClose) {
  canClose = true;
  if (LegendWindow) {
    TLegend* legend = LegendWindow;
    LegendWindow = nullptr;
    legend->LegendCheckBox = nullptr;
    delete legend;
  }
}
