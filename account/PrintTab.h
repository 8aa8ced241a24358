#pragma once
// The table printing component: prints what a string grid holds on the current
// printer, one page per print job, with the grid's header rows at the top of every
// page and a page line above the table, and draws the same page into a picture for
// the print preview. It knows nothing of what the grid holds.
//
//   TPrintTab* tab = new TPrintTab(window);      // the window owns it
//   tab->SetStringGrid(grid);                    // not owned
//   tab->SetLeftMargin(5); ...                   // the window's settings
//   tab->PrintAllPages(path);                    // one print job per page, each
//                                                // under FormatPageLine(path, p, n),
//                                                // with a progress window and Cancel
//
// Lengths are millimetres; the page is laid out in device pixels of the printer (or
// of the preview picture), from the printer's resolution and printable page.
#include "platform/widgets/Printer.h"
#include "platform/widgets/StringGrid.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <stdexcept>
#include <string>

class QPainter;

// The component's own error: a page asked of it without a grid to print.
class EPrintTabError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A font as the component keeps it: the typeface with its size and style, and the
// colour its text is drawn in.
struct TPrintFont {
  QFont Font;
  QColor Color;

  // The application's font in the window-text colour.
  static TPrintFont Default();
  // A regular font of this family and size in points, in the window-text colour.
  static TPrintFont WindowText(const QString& family, double points);
};

// A colour as 0x00BBGGRR.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
QColor ColorOf(TColor color);

class TPrintTab : public QObject {
  Q_OBJECT

 public:
  explicit TPrintTab(QObject* owner = nullptr);
  ~TPrintTab() override;

  // --- Properties; the value each has at creation is in brackets ---
  // Stretch the columns so that the table fills the width between the margins [false].
  bool AutoCellsWidth() const { return autoCellsWidth_; }
  void SetAutoCellsWidth(bool on) { autoCellsWidth_ = on; }
  // Font of the cell texts [the application font]; setting it copies the font.
  const TPrintFont& TableFont() const { return tableFont_; }
  void SetTableFont(const TPrintFont& font) { tableFont_ = font; }
  // Margins in millimetres [0]; the top margin lies between the page line's band and the table.
  double LeftMargin() const { return leftMargin_; }
  void SetLeftMargin(double mm) { leftMargin_ = mm; }
  double TopMargin() const { return topMargin_; }
  void SetTopMargin(double mm) { topMargin_ = mm; }
  double BottomMargin() const { return bottomMargin_; }
  void SetBottomMargin(double mm) { bottomMargin_ = mm; }
  double RightMargin() const { return rightMargin_; }
  void SetRightMargin(double mm) { rightMargin_ = mm; }
  // Font of the page line [the application font]; setting it copies the font.
  const TPrintFont& PageInfoFont() const { return pageInfoFont_; }
  void SetPageInfoFont(const TPrintFont& font) { pageInfoFont_ = font; }
  // The page line, Windows-1250 bytes; callers set it before each page [empty].
  const std::string& PageInfo() const { return pageInfo_; }
  void SetPageInfo(const std::string& text) { pageInfo_ = text; }
  // The grid to print, not owned [none].
  platform::TStringGrid* StringGrid() const { return grid_; }
  void SetStringGrid(platform::TStringGrid* grid) { grid_ = grid; }
  // Whether a page has the band with the page line at its top [false]. Without it
  // the table starts at the top margin and no page line is drawn.
  bool PrintPageInfo() const { return printPageInfo_; }
  void SetPrintPageInfo(bool on) { printPageInfo_ = on; }
  // Colour of the cell borders [black].
  TColor PenColor() const { return penColor_; }
  void SetPenColor(TColor color) { penColor_ = color; }
  // Page orientation [portrait]; setting it runs SetOrientation.
  platform::TPrinterOrientation Orientation() const { return orientation_; }
  void SetOrientation(platform::TPrinterOrientation orientation);
  // Height of the page line's band at the top of the page, mm [0].
  float InfoHeight_mm() const { return infoHeight_mm_; }
  void SetInfoHeight_mm(float mm) { infoHeight_mm_ = mm; }
  // Also draw body cells whose text is blank [false].
  bool BorderIfCellEmpty() const { return borderIfCellEmpty_; }
  void SetBorderIfCellEmpty(bool on) { borderIfCellEmpty_ = on; }
  // Every row CellHeight_mm high; otherwise rows follow the grid's row heights [false].
  bool FixedCellHeight() const { return fixedCellHeight_; }
  void SetFixedCellHeight(bool on) { fixedCellHeight_ = on; }
  float CellHeight_mm() const { return cellHeight_mm_; }
  void SetCellHeight_mm(float mm) { cellHeight_mm_ = mm; }

  // --- Operations ---
  // True when no job can come out: the platform lists no installed printer and no
  // PDF file was chosen in the print dialog (a chosen file counts as a printer).
  bool NoPrinterInstalled() const;
  // Body rows on a page, at least 1; 1 without a grid.
  int RowsPerPage() const;
  // Pages of the grid; 0 without a grid or without any text in its body.
  std::uint16_t PageCount() const;
  // Prints page 1 .. PageCount as one print job. Without a printer it asks first;
  // a page outside the range is reported and nothing is printed. Throws
  // EPrintTabError without a grid and platform::EPrinterError when the job fails.
  void PrintPage(std::uint16_t page);
  // One print command: every page, each its own print job, under the page line of
  // the document's name. Without a printer the question is asked once for all pages.
  // A long print shows its progress (the page about to print, of how many) with
  // Cancel, modal to the component's window, and runs the program's events between
  // two pages; Cancel stops before the next page, so every job that came out is
  // whole. A close of the component's window, or of a window it lies in, asked
  // while the events run stops the print as Cancel does; the window closes once
  // the print command has returned. Throws platform::EPrinterError while another
  // print command runs.
  void PrintAllPages(const std::string& documentName);
  // Draws the page into the page picture (3 pixels per millimetre of the printer
  // page, framed) and answers it; the picture stays the component's and is valid
  // until the next DrawPage. A page outside the range is reported and the blank
  // framed picture answered. Throws EPrintTabError without a grid.
  const QImage& DrawPage(int page);

  // Printer pixels per millimetre, from the current printer's resolution.
  float PixelsPerMmX() const { return pixelsPerMmX_; }
  float PixelsPerMmY() const { return pixelsPerMmY_; }

 private:
  void InitPrinterResolution() const;
  // The no-printer question; false when the user said No or, after Yes, when still
  // no job could come out (that is then reported).
  bool ConfirmWithoutPrinter() const;
  // Lays page p out on the surface: sx, sy pixels per millimetre, page width in pixels.
  void LayOutPage(QPainter& canvas, int page, double sx, double sy, int pageWidth) const;

  bool autoCellsWidth_ = false;
  TPrintFont tableFont_;
  double leftMargin_ = 0;
  double topMargin_ = 0;
  double bottomMargin_ = 0;
  double rightMargin_ = 0;
  TPrintFont pageInfoFont_;
  std::string pageInfo_;
  QPointer<platform::TStringGrid> grid_;
  bool printPageInfo_ = false;
  TColor penColor_ = clBlack;
  platform::TPrinterOrientation orientation_ = platform::poPortrait;
  float infoHeight_mm_ = 0;
  bool borderIfCellEmpty_ = false;
  bool fixedCellHeight_ = false;
  float cellHeight_mm_ = 0;

  // The printer's resolution is read again before each use: the print dialog may
  // have chosen a printer of another resolution since.
  mutable float pixelsPerMmX_ = 0;
  mutable float pixelsPerMmY_ = 0;
  // Millimetres per grid pixel: column widths without AutoCellsWidth, row heights
  // without FixedCellHeight.
  float columnScale_ = 0.35f;
  float rowScale_ = 0.35f;
  QImage pageBitmap_;
  bool withinPrintCommand_ = false;  // the no-printer question is answered for all pages
};

// Test-only: how long a print command runs before it shows its progress (and from
// then on runs the program's events between its pages); 0 shows it from the
// second page on.
void SetPrintProgressDelayForTests(int milliseconds);

// The page line of every print: the language's page line text (message 35, e.g.
// "%s - page %d of %d") with the document's path (a file-system name, shown as
// stored text), the page and the page count.
std::string FormatPageLine(const std::string& documentPath, int page, int pages);
