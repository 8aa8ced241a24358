/*
 * Exercises the print preview dialog, opened through ShowPrintPreview on a four-column string
 * grid: page stepping, the top-margin spin, the orientation lamps, printing to PDF files, and a
 * document without entries. SetUp loads the English texts, gives the shared printer an A4 portrait
 * layout with zero margins, and measures the body rows per page with a one-row probe grid. Tests
 * size their grids from that count rather than fixed numbers. Each test's checks run inside the
 * modal dialog through the responder, which then closes it by its frame.
 */
#include "account/PrintPreview.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/Printer.h"
#include "platform/widgets/StringGrid.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/TempProgramFolder.h"

#include <QLabel>
#include <QPageLayout>
#include <QPixmap>
#include <QPrinter>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// A document grid of a header row and the body rows, the first column fixed.
std::unique_ptr<platform::TStringGrid> MakeGrid(int bodyRows) {
  // Row 0 holds "Head0" to "Head3", and every cell of body row r holds "e" followed by r.
  auto grid = std::make_unique<platform::TStringGrid>();
  grid->SetColCount(4);
  grid->SetRowCount(bodyRows + 1);
  for (int c = 0; c < 4; ++c) grid->SetCell(c, 0, "Head" + std::to_string(c));
  for (int r = 1; r <= bodyRows; ++r)
    for (int c = 0; c < 4; ++c) grid->SetCell(c, r, "e" + std::to_string(r));
  return grid;
}

class PrintPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguageFile(program_.file("Language/English.lng"));
    platform::Printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                  QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // The body rows of a page with the preview's settings at opening.
    auto probe = MakeGrid(1);
    std::unique_ptr<TNahlad> preview(platform::CreateForm<TNahlad>());
    preview->SetDocument("probe", probe.get());
    // With N rows a page, N body rows fill exactly one page and 2N+1 give three pages (N, N and
    // 1).
    rowsPerPage_ = preview->pPrintTab->RowsPerPage();
  }
  void TearDown() override { DoneLanguageLists(); }

  // Opens the preview through the account window's command and runs the step in it.
  void OpenPreview(platform::TStringGrid& grid, const std::function<void(TNahlad&)>& step) {
    // The step runs while the dialog is modal; closing it by the frame lets ShowPrintPreview
    // return.
    responder_.expect("Nahlad")
        .run([&](QDialog& d) {
          auto* preview = qobject_cast<TNahlad*>(&d);
          ASSERT_NE(preview, nullptr);
          step(*preview);
        })
        .closeByFrame();
    // A full path is passed in, but the printed footers show only the file name (checked in the
    // printing test).
    ShowPrintPreview("/home/anna/May.qv3", &grid);
  }

  testsupport::PdfPrintFolder pdf_;
  testsupport::TempProgramFolder program_;
  testsupport::ModalResponder responder_;
  int rowsPerPage_ = 0;
};

// SpeedButton4 steps forward and SpeedButton5 back. Each is enabled only while a page lies in its
// direction: 1 → 2 → 3 → 2.
TEST_F(PrintPreviewTest, PageButtonsFollowThePagesOfAThreePageDocument) {
  auto grid = MakeGrid(2 * rowsPerPage_ + 1);
  OpenPreview(*grid, [&](TNahlad& p) {
    EXPECT_EQ(p.windowTitle(), "Print preview");
    EXPECT_EQ(p.AVLedLabel1->text(), "Portrait");
    EXPECT_EQ(p.AVLedLabel2->text(), "Landscape");
    EXPECT_TRUE(p.AVLedLabel1->Lit());
    EXPECT_FALSE(p.AVLedLabel2->Lit());
    EXPECT_EQ(p.AVSpinLabel1->Position(), 5);
    ASSERT_EQ(p.pPrintTab->PageCount(), 3);
    // A4 is 210 × 297 mm; at 3 pixels a millimetre that gives 630 × 891.
    EXPECT_EQ(p.Image1->pixmap().size(), QSize(630, 891));  // A4 at 3 pixels a millimetre
    EXPECT_TRUE(p.SpeedButton4->isEnabled());
    EXPECT_FALSE(p.SpeedButton5->isEnabled());
    p.SpeedButton4->click();
    EXPECT_EQ(p.CurrentPage, 2);
    EXPECT_TRUE(p.SpeedButton4->isEnabled() && p.SpeedButton5->isEnabled());
    p.SpeedButton4->click();
    EXPECT_EQ(p.CurrentPage, 3);
    EXPECT_FALSE(p.SpeedButton4->isEnabled());
    EXPECT_TRUE(p.SpeedButton5->isEnabled());
    p.SpeedButton5->click();
    EXPECT_EQ(p.CurrentPage, 2);
  });
}

// A grid that just fills one page gets a second page once the top margin is 20, and the forward
// button must turn on without any other action. A value of 25 is past the spin's range, so 20 is
// kept.
TEST_F(PrintPreviewTest, WiderMarginsThatNeedASecondPageEnableNextAtOnce) {
  auto grid = MakeGrid(rowsPerPage_);
  OpenPreview(*grid, [&](TNahlad& p) {
    EXPECT_EQ(p.pPrintTab->PageCount(), 1);
    EXPECT_FALSE(p.SpeedButton4->isEnabled());
    p.AVSpinLabel1->SpinBox()->setValue(20);
    EXPECT_EQ(p.pPrintTab->TopMargin(), 20);
    EXPECT_EQ(p.pPrintTab->PageCount(), 2);
    EXPECT_TRUE(p.SpeedButton4->isEnabled());
    p.AVSpinLabel1->SpinBox()->setValue(25);  // beyond the range: kept at 20
    EXPECT_EQ(p.AVSpinLabel1->Position(), 20);
  });
}

// In landscape the image is the portrait size transposed (891 × 630) and fewer rows fit, so N rows
// take two pages. Clicking the already lit portrait lamp unlights both lamps but keeps orientation
// 0 and one page.
TEST_F(PrintPreviewTest, LandscapeDrawsAWiderPageWithFewerRows) {
  auto grid = MakeGrid(rowsPerPage_);
  OpenPreview(*grid, [&](TNahlad& p) {
    const QSize portrait = p.Image1->pixmap().size();
    p.AVLedLabel2->click();
    EXPECT_FALSE(p.AVLedLabel1->Lit());
    EXPECT_EQ(p.PreviewOrientation, 1);
    const QSize landscape = p.Image1->pixmap().size();
    EXPECT_EQ(landscape, portrait.transposed());
    EXPECT_LT(p.pPrintTab->RowsPerPage(), rowsPerPage_);
    EXPECT_EQ(p.pPrintTab->PageCount(), 2);
    EXPECT_TRUE(p.SpeedButton4->isEnabled());
    // Back to portrait; then the lit lamp clicked leaves both unlit and the page as it is.
    p.AVLedLabel1->click();
    EXPECT_FALSE(p.AVLedLabel2->Lit());
    EXPECT_EQ(p.Image1->pixmap().size(), portrait);
    p.AVLedLabel1->click();
    EXPECT_FALSE(p.AVLedLabel1->Lit() || p.AVLedLabel2->Lit());
    EXPECT_EQ(p.PreviewOrientation, 0);
    EXPECT_EQ(p.pPrintTab->PageCount(), 1);
  });
}

// Landscape, both toggle labels on (page info and automatic cell widths), margin 10, then
// SpeedButton3 prints. Each printed page becomes one PDF file, wider than tall, with "May.qv3 -
// page i of n", no folder, and the header row repeated.
TEST_F(PrintPreviewTest, PrintsEveryPageWithThePreviewSettings) {
  auto grid = MakeGrid(2 * rowsPerPage_ + 1);
  int pages = 0;
  OpenPreview(*grid, [&](TNahlad& p) {
    p.AVLedLabel2->click();
    p.AVBtnLabel1->click();
    p.AVBtnLabel2->click();
    p.AVSpinLabel1->SetPosition(10);
    EXPECT_TRUE(p.pPrintTab->PrintPageInfo() && p.pPrintTab->AutoCellsWidth());
    pages = p.pPrintTab->PageCount();
    p.SpeedButton3->click();
  });
  ASSERT_GT(pages, 3);  // landscape and wider margins: more pages than in portrait
  const QStringList files = pdf_.files();
  ASSERT_EQ(files.size(), pages);
  for (int i = 0; i < pages; ++i) {
    const QSizeF size = testsupport::PdfPageSize(files[i]);
    EXPECT_GT(size.width(), size.height()) << "page " << i + 1;
    const QString text = testsupport::PdfText(files[i]);
    EXPECT_TRUE(text.contains(QString("May.qv3 - page %1 of %2").arg(i + 1).arg(pages))) << text.toStdString();
    EXPECT_FALSE(text.contains("/home/anna"));
    EXPECT_TRUE(text.contains("Head3"));
  }
  // The other windows' printouts keep the printer's orientation.
  EXPECT_EQ(platform::PrinterOrientation(), platform::poPortrait);
}

// Clearing the only body row leaves no entries. Both page buttons stay off, and printing shows one
// error message (shown()[0]) and writes no PDF file.
TEST_F(PrintPreviewTest, ADocumentWithoutEntriesShowsABlankPageAndPrintsNothing) {
  auto grid = MakeGrid(1);
  grid->ClearRow(1);
  responder_.expect("ShowMessage").click("OK");
  OpenPreview(*grid, [&](TNahlad& p) {
    EXPECT_FALSE(p.SpeedButton4->isEnabled());
    EXPECT_FALSE(p.SpeedButton5->isEnabled());
    p.SpeedButton3->click();
  });
  ASSERT_EQ(responder_.shown().size(), 2u);
  EXPECT_TRUE(responder_.shown()[0].texts.contains("Error:Page not exist!"));
  EXPECT_TRUE(pdf_.files().isEmpty());
}

}  // namespace
