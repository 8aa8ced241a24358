#include "account/PrintTab.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Printer.h"
#include "platform/widgets/ProgramModule.h"
#include "platform/widgets/StringGrid.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QColor kFixed(200, 220, 240);

std::string RowName(int row) {
  char text[8];
  std::snprintf(text, sizeof text, "r%03d", row % 1000);
  return text;
}

// A grid of a header row and rows - 1 body rows: the header "H0", "H1", ..., the
// body "r001" in the first column and "x" in the others.
std::unique_ptr<platform::TStringGrid> MakeGrid(int rows, int cols = 3, int fixedCols = 1) {
  auto grid = std::make_unique<platform::TStringGrid>();
  grid->SetFixedCols(fixedCols);
  grid->SetColCount(cols);
  grid->SetRowCount(rows);
  grid->SetFixedColor(kFixed);
  for (int c = 0; c < cols; ++c) grid->SetCell(c, 0, "H" + std::to_string(c));
  for (int r = 1; r < rows; ++r) {
    grid->SetCell(0, r, RowName(r));
    for (int c = 1; c < cols; ++c) grid->SetCell(c, r, "x");
  }
  return grid;
}

// The page of the printer: a size in millimetres, with no unprintable margin.
void SetPaper(const QSizeF& mm) {
  platform::Printer().setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait,
                                                QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

// The settings the account window gives its component.
void AccountWindowSettings(TPrintTab& tab) {
  tab.SetLeftMargin(5);
  tab.SetTopMargin(5);
  tab.SetRightMargin(5);
  tab.SetBottomMargin(5);
  tab.SetPrintPageInfo(true);
  tab.SetInfoHeight_mm(5);
  tab.SetFixedCellHeight(true);
  tab.SetCellHeight_mm(6);
  tab.SetAutoCellsWidth(true);
  tab.SetBorderIfCellEmpty(true);
  tab.SetTableFont(TPrintFont::WindowText("MS Sans Serif", 8));
  tab.SetPageInfoFont(TPrintFont::WindowText("MS Sans Serif", 8));
}

// A row height that gives exactly this many body rows a page under one header row.
void SetRowsPerPage(TPrintTab& tab, int rows) {
  const double pageMm = platform::PrinterPageHeight() / double(tab.PixelsPerMmY());
  const double used = tab.TopMargin() + tab.BottomMargin() + (tab.PrintPageInfo() ? tab.InfoHeight_mm() : 0);
  tab.SetCellHeight_mm(float((pageMm - used) / (rows + 1.5)));
}

bool IsDark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

class PrintTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguageFile(program_.file("Language/English.lng"));
    SetPaper({210, 297});
  }
  void TearDown() override { DoneLanguageLists(); }

  testsupport::PdfPrintFolder pdf_;
  testsupport::TempProgramFolder program_;
};

TEST_F(PrintTabTest, StartsWithItsValuesAtCreation) {
  TPrintTab tab;
  EXPECT_FALSE(tab.AutoCellsWidth());
  EXPECT_EQ(tab.LeftMargin(), 0);
  EXPECT_EQ(tab.TopMargin(), 0);
  EXPECT_EQ(tab.BottomMargin(), 0);
  EXPECT_EQ(tab.RightMargin(), 0);
  EXPECT_EQ(tab.PageInfo(), "");
  EXPECT_EQ(tab.StringGrid(), nullptr);
  EXPECT_FALSE(tab.PrintPageInfo());
  EXPECT_EQ(tab.PenColor(), clBlack);
  EXPECT_EQ(tab.Orientation(), platform::poPortrait);
  EXPECT_EQ(tab.InfoHeight_mm(), 0);
  EXPECT_FALSE(tab.BorderIfCellEmpty());
  EXPECT_FALSE(tab.FixedCellHeight());
  EXPECT_EQ(tab.CellHeight_mm(), 0);
  EXPECT_EQ(tab.TableFont().Font, QGuiApplication::font());
  EXPECT_FLOAT_EQ(tab.PixelsPerMmX(), float(platform::Printer().logicalDpiX() / 25.4));
  EXPECT_FLOAT_EQ(tab.PixelsPerMmY(), float(platform::Printer().logicalDpiY() / 25.4));
  // Without a grid: one row a page and no page.
  EXPECT_EQ(tab.RowsPerPage(), 1);
  EXPECT_EQ(tab.PageCount(), 0);
}

TEST_F(PrintTabTest, CountsPagesFromTheBodyRows) {
  struct Case {
    int rows;
    bool blankBody;
    int pages;
  };
  // 40 body rows a page under one header row.
  const Case cases[] = {{2, false, 1},  // one entry prints one page
                        {2, true, 0},   // an empty document prints nothing
                        {3, false, 1},  {41, false, 1}, {42, false, 2}, {81, false, 2}, {82, false, 3}};
  for (const Case& c : cases) {
    auto grid = MakeGrid(c.rows);
    if (c.blankBody)
      for (int col = 0; col < grid->ColCount(); ++col) grid->SetCell(col, 1, " \t");
    TPrintTab tab;
    AccountWindowSettings(tab);
    tab.SetStringGrid(grid.get());
    SetRowsPerPage(tab, 40);
    ASSERT_EQ(tab.RowsPerPage(), 40);
    EXPECT_EQ(tab.PageCount(), c.pages) << c.rows << " rows";
  }
}

TEST_F(PrintTabTest, RowsPerPageIsOneWhenNoRowFits) {
  auto grid = MakeGrid(5);
  TPrintTab tab;
  AccountWindowSettings(tab);
  tab.SetStringGrid(grid.get());
  tab.SetCellHeight_mm(400);
  EXPECT_EQ(tab.RowsPerPage(), 1);
  EXPECT_EQ(tab.PageCount(), 4);
}

TEST_F(PrintTabTest, PrintsEachPageAsAJobWithTheHeaderAndThePageLine) {
  auto grid = MakeGrid(82);
  TPrintTab tab;
  AccountWindowSettings(tab);
  tab.SetStringGrid(grid.get());
  SetRowsPerPage(tab, 40);
  const int pages = tab.PageCount();
  ASSERT_EQ(pages, 3);
  for (int p = 1; p <= pages; ++p) {
    tab.SetPageInfo(FormatPageLine("/home/anna/May.qv3", p, pages));
    tab.PrintPage(std::uint16_t(p));
  }
  const QStringList files = pdf_.files();
  ASSERT_EQ(files.size(), 3);
  for (int p = 1; p <= 3; ++p) {
    const QString& file = files[p - 1];
    EXPECT_EQ(testsupport::PdfPageCount(file), 1);
    const QString text = testsupport::PdfText(file);
    EXPECT_TRUE(text.contains(QString("/home/anna/May.qv3 - page %1 of 3").arg(p))) << text.toStdString();
    EXPECT_TRUE(text.contains("H0") && text.contains("H2")) << "page " << p;
    // Rows 1-40, 41-80 and 81: each on its page, none twice.
    for (int r = 1; r <= 81; ++r)
      EXPECT_EQ(text.contains(QString::fromStdString(RowName(r))), (r - 1) / 40 + 1 == p) << "row " << r << " page " << p;
  }
  EXPECT_NEAR(testsupport::PdfPageSize(files[0]).width(), 595, 1);  // A4
}

TEST_F(PrintTabTest, APageOutsideTheDocumentIsReportedAndNotPrinted) {
  auto grid = MakeGrid(5);
  TPrintTab tab;
  AccountWindowSettings(tab);
  tab.SetStringGrid(grid.get());
  ASSERT_EQ(tab.PageCount(), 1);
  testsupport::ModalResponder responder;
  responder.expect("ShowMessage").click("OK");
  responder.expect("ShowMessage").click("OK");
  responder.expect("ShowMessage").click("OK");
  tab.PrintPage(0);
  tab.PrintPage(2);
  const QImage& blank = tab.DrawPage(2);
  ASSERT_EQ(responder.shown().size(), 3u);
  for (const auto& shown : responder.shown()) EXPECT_TRUE(shown.texts.contains("Error:Page not exist!"));
  EXPECT_TRUE(pdf_.files().isEmpty());
  // The blank page: a black frame around white.
  EXPECT_TRUE(IsDark(blank, 0, 0) && IsDark(blank, blank.width() - 1, blank.height() - 1));
  for (int y = 1; y < blank.height() - 1; y += 7)
    for (int x = 1; x < blank.width() - 1; x += 7) ASSERT_EQ(blank.pixel(x, y), qRgb(255, 255, 255));
}

TEST_F(PrintTabTest, WithoutAGridPrintingAndDrawingRaiseTheComponentError) {
  TPrintTab tab;
  for (int kind = 0; kind < 2; ++kind) {
    try {
      if (kind == 0)
        tab.PrintPage(1);
      else
        tab.DrawPage(1);
      ADD_FAILURE() << "no error";
    } catch (const EPrintTabError& e) {
      EXPECT_STREQ(e.what(), "No StringGrid assigned with TPrintTab component");
    }
  }
  EXPECT_TRUE(pdf_.files().isEmpty());
}

// The drawn page: 2.8 pixels a millimetre, margins 5 mm, a 5 mm band, 6 mm rows.
TEST_F(PrintTabTest, DrawsHeaderFixedColumnAndBlankCellsAsSet) {
  struct Case {
    int fixedCols;
    bool borderIfEmpty;
  };
  for (const Case c : {Case{1, true}, Case{1, false}, Case{0, true}, Case{0, false}}) {
    auto grid = MakeGrid(4, 3, c.fixedCols);
    grid->SetCell(2, 0, "");     // a blank header cell
    grid->SetCell(1, 2, "   ");  // a blank body cell
    TPrintTab tab;
    AccountWindowSettings(tab);
    tab.SetBorderIfCellEmpty(c.borderIfEmpty);
    tab.SetStringGrid(grid.get());
    tab.SetPageInfo("May.qv3 - page 1 of 1");
    const QImage& page = tab.DrawPage(1);
    ASSERT_EQ(page.width(), 630);  // 210 mm at 3 pixels a millimetre
    const int left = 14, top = 28, rowHeight = 17, colWidth = 201;  // (630 - 28) / 3 columns
    auto fill = [&](int col, int row) { return QColor(page.pixel(left + col * colWidth + 2, top + row * rowHeight + 2)); };
    SCOPED_TRACE(testing::Message() << "fixed columns " << c.fixedCols << ", border if empty " << c.borderIfEmpty);
    for (int col = 0; col < 3; ++col) EXPECT_EQ(fill(col, 0), kFixed) << "header column " << col;
    EXPECT_EQ(fill(0, 1), c.fixedCols ? kFixed : QColor(Qt::white));
    EXPECT_EQ(fill(1, 1), QColor(Qt::white));
    // The blank body cell: outlined like the others, or a gap.
    const int blankX = left + colWidth, blankY = top + 2 * rowHeight + rowHeight / 2;
    EXPECT_EQ(IsDark(page, blankX, blankY), c.borderIfEmpty);
    EXPECT_TRUE(IsDark(page, blankX - 1, blankY));  // the border of its left neighbour
    EXPECT_TRUE(IsDark(page, left + 3 * colWidth - 1, top + rowHeight / 2));  // the table's right edge
  }
}

TEST_F(PrintTabTest, ThePageLineIsCentredOverTheWidthBetweenTheMargins) {
  auto grid = MakeGrid(4);
  TPrintTab tab;
  AccountWindowSettings(tab);
  tab.SetStringGrid(grid.get());
  tab.SetPageInfo("May.qv3 - page 1 of 1");
  const QImage& page = tab.DrawPage(1);
  int minX = page.width(), maxX = -1;
  for (int y = 1; y < 14; ++y)
    for (int x = 1; x < page.width() - 1; ++x)
      if (IsDark(page, x, y)) minX = std::min(minX, x), maxX = std::max(maxX, x);
  ASSERT_GE(maxX, 0) << "no page line";
  // Centred over 630 - 28 = 602 pixels from the page's left edge: 5 mm left of the table's centre.
  EXPECT_NEAR((minX + maxX) / 2.0, 301, 3);

  // Without the band the page has no page line and the table starts at the top margin.
  tab.SetPrintPageInfo(false);
  const QImage& bare = tab.DrawPage(1);
  for (int x = 1; x < bare.width() - 1; ++x) ASSERT_FALSE(IsDark(bare, x, 8)) << x;
  EXPECT_EQ(QColor(bare.pixel(16, 16)), kFixed);
}

// The printed table spans the width between the margins: 190 mm of a 200 mm page,
// whatever the grid's column widths, also when they add up to nothing.
TEST_F(PrintTabTest, FittedColumnsSpanTheWidthBetweenTheMargins) {
  for (const int widths : {0, 1}) {
    testsupport::PdfPrintFolder pdf;
    SetPaper({200, 280});
    auto grid = MakeGrid(4, 4);
    for (int c = 0; c < 4; ++c) grid->SetColWidths(c, widths ? 20 + 40 * c : 0);
    TPrintTab tab;
    AccountWindowSettings(tab);
    tab.SetStringGrid(grid.get());
    tab.PrintPage(1);
    ASSERT_EQ(pdf.files().size(), 1u);
    const QImage page = testsupport::RenderPdfPage(pdf.files()[0], 254);  // 10 pixels a millimetre
    ASSERT_NEAR(page.width(), 2000, 1);
    const int y = 10 * (10 + 6 + 3);  // through the middle of the first body row
    int minX = page.width(), maxX = -1;
    for (int x = 0; x < page.width(); ++x)
      if (IsDark(page, x, y)) minX = std::min(minX, x), maxX = std::max(maxX, x);
    EXPECT_NEAR(minX, 50, 2) << "widths " << widths;
    EXPECT_NEAR(maxX, 1950, 2) << "widths " << widths;
  }
}

// Without any printer the question comes once per print command, whatever its pages;
// Yes is then told that nothing could be printed. A PDF file chosen in the print
// dialog is a printer: its pages print without a question.
TEST(PrintTabWithoutPrinter, AsksOncePerCommandAndNeverForAChosenFile) {
  testsupport::HideSystemPrinters();
  enum Answer { No, Yes, ChosenFile };
  for (const Answer answer : {No, Yes, ChosenFile}) {
    SCOPED_TRACE(int(answer));
    platform::ResetPrinterForTests();
    QTemporaryDir dir;
    const QString chosen = dir.filePath("v\u00FDpis \u0161tvrtrok.pdf");
    auto grid = MakeGrid(150);
    TPrintTab tab;
    AccountWindowSettings(tab);
    tab.SetStringGrid(grid.get());
    const int pages = tab.PageCount();
    ASSERT_GE(pages, 3);
    testsupport::ModalResponder responder;
    if (answer == ChosenFile) {
      responder.expect("PrintDialog1").printToFile(chosen);
      ASSERT_TRUE(platform::ExecutePrintDialog());
      EXPECT_FALSE(tab.NoPrinterInstalled());
    } else {
      EXPECT_TRUE(tab.NoPrinterInstalled());
      responder.expect("MessageDlg").click(answer == No ? "No" : "Yes");
      if (answer == Yes) responder.expect("ErrorBox").click("OK");
    }
    tab.PrintAllPages("Janu\xE1r.qv3");
    QStringList questions;
    for (const testsupport::ShownDialog& shown : responder.shown())
      if (shown.texts.contains("Nenasla sa tlaciaren, pokracovat?")) questions << shown.name;
    EXPECT_EQ(questions.size(), answer == ChosenFile ? 0 : 1);
    if (answer == Yes) {
      EXPECT_TRUE(responder.last().texts.join(' ').contains(platform::NoPrintOutputText()));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), answer == ChosenFile ? pages : 0);
    if (answer == ChosenFile) {
      EXPECT_EQ(testsupport::PdfPageCount(chosen), 1);
      EXPECT_TRUE(testsupport::PdfText(dir.filePath("v\u00FDpis \u0161tvrtrok-3.pdf"))
                      .contains(platform::AnsiToQString(FormatPageLine("Janu\xE1r.qv3", 3, pages))));
    }
  }
  platform::ResetPrinterForTests();
}

}  // namespace

// Without the print library a window's print component is still made; printing then
// reports the missing library in the program's words.
TEST(PrintTabWithoutItsLibraryTest, TheComponentIsMadeAndAPrintReportsTheMissingLibrary) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libfiskora_print.so"))
    GTEST_SKIP() << "an earlier test of this process loaded the print library";
  testsupport::TempProgramFolder program;
  InitLanguageLists();
  LoadLanguageFile(program.file("Language/English.lng"));
  platform::SetProgramModuleFoldersForTests({program.file("no-such-folder")});
  auto grid = MakeGrid(3);
  TPrintTab tab;
  tab.SetStringGrid(grid.get());
  EXPECT_EQ(tab.PixelsPerMmX(), 0);
  tab.SetOrientation(platform::poLandscape);  // as the account window sets it
  EXPECT_EQ(tab.Orientation(), platform::poLandscape);
  try {
    tab.PrintPage(1);
    ADD_FAILURE() << "the page printed without the print library";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("The program file libfiskora_print.so cannot be loaded.", 0), 0u) << e.what();
  }
  platform::SetProgramModuleFoldersForTests({});
  DoneLanguageLists();
}
