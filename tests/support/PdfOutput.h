#pragma once
// Print jobs as PDF files, for tests that check what was printed.
//
//   testsupport::PdfPrintFolder pdf;           // every job of the test goes here
//   RunThePrintCommand();
//   ASSERT_EQ(pdf.files().size(), 2);          // job-0001.pdf, job-0002.pdf
//   EXPECT_TRUE(testsupport::PdfText(pdf.files()[0]).contains("page 1 of 2"));
//   QImage page = testsupport::RenderPdfPage(pdf.files()[0], 100);
//
// The PDF tools are poppler's pdfinfo, pdftotext and pdftoppm.
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// Hides the printers of the machine from this test process, so that it has none set
// up: the print system is asked through a socket that does not exist. Call it before
// the first use of the printer.
void HideSystemPrinters();

// A fresh folder that the PDF switch points at while this lives. The current printer
// is made afresh on both ends, so no setting leaks between tests.
class PdfPrintFolder {
 public:
  PdfPrintFolder();
  ~PdfPrintFolder();
  PdfPrintFolder(const PdfPrintFolder&) = delete;
  PdfPrintFolder& operator=(const PdfPrintFolder&) = delete;

  QString path() const { return dir_.path(); }
  // The job files written so far, in job order.
  QStringList files() const;

 private:
  QTemporaryDir dir_;
};

// The number of pages; -1 when the file is no PDF.
int PdfPageCount(const QString& pdf);
// The page size in points (1/72 inch) of the first page; empty when unreadable.
QSizeF PdfPageSize(const QString& pdf);
// The text of the file, laid out as on the page, with ligatures spelled out.
QString PdfText(const QString& pdf);
// One page rendered in grey at the resolution; a null image when it fails.
QImage RenderPdfPage(const QString& pdf, int dpi, int page = 1);

}  // namespace testsupport
