#include "account/PrintTab.h"

#include "documents/LanguageTexts.h"
#include "documents/TextFormat.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/CloseHold.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/ErrorBox.h"
#include "platform/widgets/MessageDialogs.h"
#include "platform/core/Wording.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QProgressDialog>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const char kNoGrid[] = "No StringGrid assigned with TPrintTab component";
const char kNoPage[] = "Error:Page not exist!";
const char kNoPrinter[] = "Nenasla sa tlaciaren, pokracovat?";

// To the nearest integer, halves to even.
int RoundEven(double value) {
  if (!std::isfinite(value)) return 0;
  value = std::nearbyint(value);
  return int(std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

int Trunc(double value) {
  if (!std::isfinite(value)) return value > 0 ? std::numeric_limits<int>::max() : 0;
  return int(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                        double(std::numeric_limits<int>::max())));
}

// Nothing but blanks and control characters.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

QColor WindowTextColor() { return QGuiApplication::palette().color(QPalette::WindowText); }

// A print command is running (of any component): no other starts until it ends.
bool printCommandRunning = false;

// A print command shows its progress once it looks to take longer than this.
int showProgressAfterMs = 700;

// The progress window of a print command: the page line of the page about to print
// and Cancel. It is modal to the window that prints (to every window without one),
// so that while the program's events run between two pages nobody can edit what is
// being printed or start another print. The events run only while it is shown: a
// print too short to show it runs through without them, as it always did.
// The window is made on the heap and watched: the window it is modal to may be
// deleted while the events run, and takes it along.
class TPrintProgress {
 public:
  TPrintProgress(QWidget* window, int pages)
      : dialog_(new QProgressDialog(QString(), platform::AnsiToQString(GetLangText(CaptionTexts, 10)), 0, pages,
                                    window)),
        pages_(pages) {
    dialog_->setObjectName(QStringLiteral("PrintProgress"));
    dialog_->setWindowTitle(platform::TApplication::Title());
    dialog_->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog_->setMinimumDuration(showProgressAfterMs);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
  }
  ~TPrintProgress() { delete dialog_.data(); }
  TPrintProgress(const TPrintProgress&) = delete;
  TPrintProgress& operator=(const TPrintProgress&) = delete;

  // Before page p: its page line, and the events that came since the last page.
  // False when the user cancelled; the pages before p are then printed whole.
  bool BeforePage(int page) {
    if (!dialog_) return false;
    dialog_->setLabelText(platform::AnsiToQString(
        FormatText(GetLangText(MessageTexts, 36), {std::to_string(page), std::to_string(pages_)})));
    dialog_->setValue(page - 1);
    if (dialog_ && dialog_->isVisible()) QCoreApplication::processEvents();
    return dialog_ && !dialog_->wasCanceled();
  }

 private:
  QPointer<QProgressDialog> dialog_;
  int pages_;
};

}  // namespace

TPrintFont TPrintFont::Default() { return {QGuiApplication::font(), WindowTextColor()}; }

TPrintFont TPrintFont::WindowText(const QString& family, double points) {
  QFont font(family);
  font.setPointSizeF(points);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return {font, WindowTextColor()};
}

QColor ColorOf(TColor color) { return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)); }

TPrintTab::TPrintTab(QObject* owner)
    : QObject(owner), tableFont_(TPrintFont::Default()), pageInfoFont_(TPrintFont::Default()) {
  try {
    InitPrinterResolution();
  } catch (const std::exception&) {
    // A printer that cannot be reached now (its library missing) leaves the resolution
    // unknown: a window carrying the component still opens, and a print job measures
    // the printer again and reports what stops it.
  }
}

TPrintTab::~TPrintTab() = default;

void TPrintTab::InitPrinterResolution() const {
  // Where no printer is set up, the current printer is the PDF printer, whose
  // resolution is as real as a printer's: pages can be laid out all the same.
  pixelsPerMmX_ = float(platform::PrinterDpiX() / 25.4);
  pixelsPerMmY_ = float(platform::PrinterDpiY() / 25.4);
}

void TPrintTab::SetOrientation(platform::TPrinterOrientation orientation) {
  orientation_ = orientation;
  try {
    if (NoPrinterInstalled()) return;
    platform::SetPrinterOrientation(orientation);
  } catch (const std::exception&) {
    // The stored value stays; a window carrying the component still opens, also
    // when the printer cannot be reached at all.
  }
}

bool TPrintTab::NoPrinterInstalled() const { return platform::PrinterCount() == 0 && !platform::PrintOutputReady(); }

bool TPrintTab::ConfirmWithoutPrinter() const {
  if (!platform::AskErrorQuestion(platform::AnsiToQString(kNoPrinter))) return false;
  if (platform::PrintOutputReady()) return true;
  platform::ShowErrorBox(platform::TApplication::Title(), platform::NoPrintOutputText());
  return false;
}

int TPrintTab::RowsPerPage() const {
  if (!grid_) return 1;
  InitPrinterResolution();
  const double sy = pixelsPerMmY_;
  const double height = double(platform::PrinterPageHeight()) - Trunc((topMargin_ + bottomMargin_) * sy) -
                        (printPageInfo_ ? RoundEven(double(infoHeight_mm_) * sy) : 0);
  const double rowHeight = fixedCellHeight_ ? double(cellHeight_mm_) * sy
                                            : double(grid_->DefaultRowHeight()) * double(rowScale_) * sy;
  // Rows of no height all fit on one page.
  if (!(rowHeight > 0)) return std::max(1, grid_->RowCount() - grid_->FixedRows());
  const long rows = long(Trunc(height / rowHeight)) - grid_->FixedRows();
  return int(std::clamp(rows, 1L, long(std::numeric_limits<int>::max())));
}

std::uint16_t TPrintTab::PageCount() const {
  if (!grid_) return 0;
  const int n = grid_->RowCount() - 2;
  if (n < 1) {
    // A grid with one body row has a page when that row holds any text: a document
    // of one entry prints. A blank body row (an empty document) has none.
    for (int r = grid_->FixedRows(); r < grid_->RowCount(); ++r)
      for (int c = 0; c < grid_->ColCount(); ++c)
        if (!IsBlank(grid_->Cells(c, r))) return 1;
    return 0;
  }
  const long pages = long(n / RowsPerPage()) + 1;
  return std::uint16_t(std::min(pages, long(std::numeric_limits<std::uint16_t>::max())));
}

void TPrintTab::PrintPage(std::uint16_t page) {
  if (!withinPrintCommand_ && NoPrinterInstalled() && !ConfirmWithoutPrinter()) return;
  if (!grid_) throw EPrintTabError(kNoGrid);
  if (page == 0 || page > PageCount()) {
    platform::ShowMessage(QString::fromLatin1(kNoPage));
    return;
  }
  platform::TPrintJob job(platform::AnsiToQString(pageInfo_));
  InitPrinterResolution();
  LayOutPage(job.Canvas(), page, pixelsPerMmX_, pixelsPerMmY_, platform::PrinterPageWidth());
  job.End();
}

void TPrintTab::PrintAllPages(const std::string& documentName) {
  if (printCommandRunning) throw platform::EPrinterError(platform::Wording(platform::TPlatformText::PrinterBusy));
  const int pages = PageCount();
  if (pages == 0) return;
  // From the first question on, the program's events run: a close of the window
  // that prints, or of the main window, waits until the print has stopped, and
  // stops it before its next page as Cancel does.
  QWidget* window = qobject_cast<QWidget*>(parent());
  platform::TCloseHold hold(window);
  const QPointer<TPrintTab> self(this);
  if (NoPrinterInstalled() && !ConfirmWithoutPrinter()) return;
  if (!self || hold.CloseAsked()) return;
  struct Running {
    QPointer<TPrintTab> tab;
    explicit Running(TPrintTab* t) : tab(t) { tab->withinPrintCommand_ = printCommandRunning = true; }
    ~Running() {
      printCommandRunning = false;
      if (tab) tab->withinPrintCommand_ = false;
    }
  } running(this);
  TPrintProgress progress(window, pages);
  for (int p = 1; p <= pages; ++p) {
    // A component deleted meanwhile (its window deleted outright) is not touched again.
    if (!progress.BeforePage(p) || !self || hold.CloseAsked()) break;
    SetPageInfo(FormatPageLine(documentName, p, pages));
    PrintPage(std::uint16_t(p));
  }
}

void SetPrintProgressDelayForTests(int milliseconds) { showProgressAfterMs = milliseconds; }

const QImage& TPrintTab::DrawPage(int page) {
  platform::SetPrinterOrientation(orientation_);
  InitPrinterResolution();
  if (!(pixelsPerMmX_ > 0) || !(pixelsPerMmY_ > 0)) throw platform::EPrinterError(GetLangText(MessageTexts, 74));
  const int width = std::max(1, RoundEven(platform::PrinterPageWidth() / double(pixelsPerMmX_) * 3));
  const int height = std::max(1, RoundEven(platform::PrinterPageHeight() / double(pixelsPerMmY_) * 3));
  if (pageBitmap_.width() != width || pageBitmap_.height() != height)
    pageBitmap_ = QImage(width, height, QImage::Format_RGB32);
  {
    QPainter canvas(&pageBitmap_);
    canvas.setPen(QPen(Qt::black, 0));
    canvas.setBrush(Qt::white);
    canvas.drawRect(0, 0, width - 1, height - 1);
    if (!grid_) throw EPrintTabError(kNoGrid);
    if (page >= 1 && page <= PageCount()) {
      LayOutPage(canvas, page, 2.8, 2.8, width);
      return pageBitmap_;
    }
  }
  platform::ShowMessage(QString::fromLatin1(kNoPage));
  return pageBitmap_;
}

void TPrintTab::LayOutPage(QPainter& canvas, int page, double sx, double sy, int pageWidth) const {
  const platform::TStringGrid& grid = *grid_;
  const int cols = grid.ColCount();
  const int width = pageWidth - RoundEven((leftMargin_ + rightMargin_) * sx);

  std::vector<int> colWidth(std::size_t(std::max(cols, 0)));
  double sum = 0;
  for (int j = 0; j < cols; ++j) sum += grid.ColWidths(j);
  if (autoCellsWidth_ && !(sum > 0)) {
    // Columns of no width at all share the width between the margins equally.
    for (int j = 0; j < cols; ++j) colWidth[std::size_t(j)] = RoundEven(double(width) / cols);
  } else {
    const double k = autoCellsWidth_ ? (width / sx) / sum : double(columnScale_);
    for (int j = 0; j < cols; ++j) colWidth[std::size_t(j)] = RoundEven(grid.ColWidths(j) * sx * k);
  }
  auto rowHeight = [&](int r) {
    return fixedCellHeight_ ? RoundEven(double(cellHeight_mm_) * sy)
                            : RoundEven(grid.RowHeights(r) * sy * double(rowScale_));
  };

  // The band with the page line, centred over the width between the margins as
  // measured from the page's left edge.
  const int band = printPageInfo_ ? RoundEven(double(infoHeight_mm_) * sy) : 0;
  if (printPageInfo_) {
    canvas.setFont(pageInfoFont_.Font);
    const QFontMetrics metrics = canvas.fontMetrics();
    const QString text = platform::AnsiToQString(pageInfo_);
    const int x = (width - metrics.horizontalAdvance(text)) / 2;
    const int y = (band - metrics.height()) / 2;
    canvas.setBrush(Qt::white);
    canvas.setBackground(Qt::white);
    canvas.setBackgroundMode(Qt::OpaqueMode);
    canvas.setPen(pageInfoFont_.Color);
    canvas.drawText(QPoint(x, y + metrics.ascent()), text);
    canvas.setBackgroundMode(Qt::TransparentMode);
  }

  canvas.setFont(tableFont_.Font);
  const QFontMetrics metrics = canvas.fontMetrics();
  const QPen border(ColorOf(penColor_), 0, Qt::SolidLine);
  const QPen text(tableFont_.Color);
  const QColor fixed = grid.FixedColor();
  // One cell: outlined and filled (right and bottom edges exclusive), then its text
  // clipped inside the border, its top-left corner 6 device pixels in.
  auto cell = [&](int x, int y, int w, int h, const QColor& fill, const std::string& cellText) {
    if (w <= 0 || h <= 0) return;
    canvas.setPen(border);
    canvas.setBrush(fill);
    canvas.drawRect(x, y, w - 1, h - 1);
    if (cellText.empty() || w <= 2 || h <= 2) return;
    canvas.setClipRect(QRect(x + 1, y + 1, w - 2, h - 2));
    canvas.setPen(text);
    canvas.drawText(QPoint(x + 6, y + 6 + metrics.ascent()), platform::AnsiToQString(cellText));
    canvas.setClipping(false);
  };

  const int left = RoundEven(leftMargin_ * sx);
  int y = RoundEven(((printPageInfo_ ? double(infoHeight_mm_) : 0.0) + topMargin_) * sy);
  for (int r = 0; r < grid.FixedRows(); ++r) {
    int x = left;
    for (int j = 0; j < cols; ++j) {
      cell(x, y, colWidth[std::size_t(j)], rowHeight(r), fixed, grid.Cells(j, r));
      x += colWidth[std::size_t(j)];
    }
    y += rowHeight(r);
  }

  const long long perPage = RowsPerPage();
  const long long first = perPage * (page - 1) + grid.FixedRows();
  const long long last = std::min<long long>(perPage * page + grid.FixedRows() - 1, grid.RowCount() - 1);
  for (long long row = first; row <= last; ++row) {
    const int r = int(row);
    int x = left;
    for (int j = 0; j < cols; ++j) {
      const std::string& cellText = grid.Cells(j, r);
      if (borderIfCellEmpty_ || !IsBlank(cellText))
        cell(x, y, colWidth[std::size_t(j)], rowHeight(r), j < grid.FixedCols() ? fixed : QColor(Qt::white), cellText);
      x += colWidth[std::size_t(j)];
    }
    y += rowHeight(r);
  }
}

std::string FormatPageLine(const std::string& documentPath, int page, int pages) {
  return FormatText(GetLangText(MessageTexts, 35),
                    {platform::FileNameToAnsi(documentPath), std::to_string(page), std::to_string(pages)});
}
