/*
 * Tests of printing: TPrintJob starts a job on the shared Printer(), Canvas paints it and End
 * finishes it. Output goes to a folder switch, numbering job-NNNN.pdf above the highest number
 * already there, or to a file chosen in the print dialog, which is numbered -2, -3 and so on from
 * its second job. A job with no output or an unwritable file throws EPrinterError, and a job
 * destroyed before End is aborted and leaves no file. HideSystemPrinters and ResetPrinterForTests
 * leave a printer without any output.
 */
#include "platform/widgets/Printer.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/TempProgramFolder.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRadioButton>
#include <map>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using testsupport::PdfPageCount;
using testsupport::PdfText;

// Each job is one page; End finishes it, and only then is the file complete.
void PrintOneJob(const QString& text) {
  platform::TPrintJob job(text);
  job.Canvas().drawText(200, 400, text);
  job.End();
}

TEST(Printer, TheFolderSwitchGivesEveryJobItsOwnFileNumberedAboveTheLastOne) {
  testsupport::PdfPrintFolder pdf;
  // A printout of an earlier run stays.
  ASSERT_TRUE(QDir().mkpath(pdf.path()));
  // With job-0007 already present, the next jobs become 0008 and 0009 and the earlier file keeps
  // its bytes.
  QFile earlier(QDir(pdf.path()).filePath("job-0007.pdf"));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();

  // With the folder switch, the one installed printer is the cleaned folder path.
  EXPECT_EQ(platform::InstalledPrinters(), QStringList{QDir::cleanPath(pdf.path())});
  EXPECT_TRUE(platform::PrintOutputReady());
  PrintOneJob("one job");
  PrintOneJob("another job");
  const QStringList files = pdf.files();
  ASSERT_EQ(files.size(), 3);
  EXPECT_TRUE(files[1].endsWith("/job-0008.pdf"));
  EXPECT_TRUE(files[2].endsWith("/job-0009.pdf"));
  EXPECT_EQ(PdfPageCount(files[1]), 1);
  EXPECT_TRUE(PdfText(files[1]).contains("one job"));
  EXPECT_TRUE(PdfText(files[2]).contains("another job"));
  EXPECT_EQ(testsupport::ReadFileBytes(files[0].toStdString()), "earlier");
}

TEST(Printer, TheFolderSwitchIsCreatedWhenMissing) {
  testsupport::PdfPrintFolder pdf;
  const QString nested = QDir(pdf.path()).filePath("a/b");
  // The variable now names a folder that does not exist yet; in it the first job gets number 0001.
  setenv(platform::kPrintToPdfDirVariable, nested.toLocal8Bit().constData(), 1);
  PrintOneJob("nested");
  EXPECT_EQ(PdfPageCount(QDir(nested).filePath("job-0001.pdf")), 1);
}

TEST(Printer, AFileChosenInTheDialogIsNumberedFromItsSecondJobOn) {
  testsupport::HideSystemPrinters();
  platform::ResetPrinterForTests();
  QTemporaryDir dir;
  const QString chosen = dir.filePath("out.pdf");
  // No system printer and no output file: nothing to print to.
  EXPECT_EQ(platform::PrinterCount(), 0);
  EXPECT_FALSE(platform::PrintOutputReady());

  testsupport::ModalResponder responder;
  responder.expect("PrintDialog1").printToFile(chosen);
  // ExecutePrintDialog shows the dialog named PrintDialog1 and answers true when it is accepted.
  ASSERT_TRUE(platform::ExecutePrintDialog());
  EXPECT_TRUE(platform::PrintOutputReady());
  // The first job writes the chosen file itself, the second out-2.pdf, the third out-3.pdf, while
  // the printer's output name stays the chosen file.
  for (const char* text : {"page one", "page two", "page three"}) PrintOneJob(text);
  EXPECT_TRUE(PdfText(chosen).contains("page one"));
  EXPECT_TRUE(PdfText(dir.filePath("out-2.pdf")).contains("page two"));
  EXPECT_TRUE(PdfText(dir.filePath("out-3.pdf")).contains("page three"));
  EXPECT_EQ(platform::Printer().outputFileName(), chosen);

  // The dialog confirmed again starts from the chosen file again.
  responder.expect("PrintDialog1").printToFile(chosen);
  ASSERT_TRUE(platform::ExecutePrintDialog());
  PrintOneJob("again");
  EXPECT_TRUE(PdfText(chosen).contains("again"));
  // Confirming the dialog again restarts the numbering: "again" goes to out.pdf and no out-4.pdf
  // appears.
  EXPECT_FALSE(QFile::exists(dir.filePath("out-4.pdf")));

  // Cancelled, it answers false.
  responder.expect("PrintDialog1").closeByFrame();
  EXPECT_FALSE(platform::ExecutePrintDialog());
  // Reset so later tests do not inherit the chosen file.
  platform::ResetPrinterForTests();
}

TEST(Printer, ThePrintDialogOffersNoPageRange) {
  // Every print prints all its pages, so the dialog offers no range that would be
  // ignored: only "all pages" can be chosen.
  testsupport::HideSystemPrinters();
  platform::ResetPrinterForTests();
  QTemporaryDir dir;
  std::map<QString, bool> enabled;
  testsupport::ModalResponder responder;
  responder.expect("PrintDialog1")
      .run([&](QDialog& dialog) {
        // Records whether each radio button of the print dialog is enabled, by object name.
        for (auto* button : dialog.findChildren<QRadioButton*>()) enabled[button->objectName()] = button->isEnabled();
      })
      .printToFile(dir.filePath("out.pdf"));
  ASSERT_TRUE(platform::ExecutePrintDialog());
  EXPECT_TRUE(enabled["printAll"]);
  for (const char* range : {"printRange", "pagesRadioButton", "printSelection", "printCurrentPage"})
    EXPECT_FALSE(enabled[range]) << range;
  EXPECT_EQ(platform::Printer().printRange(), QPrinter::AllPages);
  platform::ResetPrinterForTests();
}

TEST(Printer, AJobWithNowhereToGoOrAnUnwritableFileFailsCleanly) {
  testsupport::HideSystemPrinters();
  platform::ResetPrinterForTests();
  try {
    // With no output at all, the constructor throws, and the message is NoPrintOutputText().
    platform::TPrintJob job("nowhere");
    FAIL() << "a job without output started";
  } catch (const platform::EPrinterError& e) {
    EXPECT_EQ(QString::fromStdString(e.what()), platform::NoPrintOutputText());
  }
  platform::Printer().setOutputFileName("/nonexistent/folder/x.pdf");
  // The folder does not exist, so starting the job throws.
  EXPECT_THROW(platform::TPrintJob("unwritable"), platform::EPrinterError);

  // The printer is not left stuck: the next job with a good file prints.
  QTemporaryDir dir;
  platform::Printer().setOutputFileName(dir.filePath("good.pdf"));
  PrintOneJob("good");
  EXPECT_EQ(PdfPageCount(dir.filePath("good.pdf")), 1);
  platform::ResetPrinterForTests();
}

TEST(Printer, AJobThatFailsMidwayIsAbortedAndLeavesNoFile) {
  testsupport::PdfPrintFolder pdf;
  try {
    platform::TPrintJob job("half");
    job.Canvas().drawText(200, 400, "half a page");
    throw std::runtime_error("drawing failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(pdf.files().isEmpty());
  // The job left by the exception was aborted instead of staying active, so the next job can
  // begin.
  EXPECT_NE(platform::Printer().printerState(), QPrinter::Active);
  PrintOneJob("whole");
  ASSERT_EQ(pdf.files().size(), 1);
  EXPECT_TRUE(PdfText(pdf.files()[0]).contains("whole"));
}

TEST(Printer, OrientationTurnsThePrintablePage) {
  testsupport::PdfPrintFolder pdf;
  platform::SetPrinterOrientation(platform::poPortrait);
  const int width = platform::PrinterPageWidth();
  const int height = platform::PrinterPageHeight();
  // In portrait the printable page is narrower than it is tall; landscape swaps width and height
  // exactly.
  ASSERT_LT(width, height);
  platform::SetPrinterOrientation(platform::poLandscape);
  EXPECT_EQ(platform::PrinterOrientation(), platform::poLandscape);
  EXPECT_EQ(platform::PrinterPageWidth(), height);
  EXPECT_EQ(platform::PrinterPageHeight(), width);
  PrintOneJob("wide");
  // value(0) gives an empty path instead of indexing past the end when no file was written.
  const QSizeF size = testsupport::PdfPageSize(pdf.files().value(0));
  EXPECT_GT(size.width(), size.height());
}

}  // namespace
