#include "platform/Printer.h"

#include "platform/Codepage.h"
#include "platform/Modal.h"
#include "platform/Wording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <cstdlib>
#include <memory>

namespace platform {
namespace {

struct PrinterState {
  std::unique_ptr<QPrinter> printer;
  // The PDF file the print dialog chose, and how many jobs have written it or one of
  // its numbered siblings since.
  QString chosenFile;
  int chosenFileJobs = 0;
  // The number of the last job of the PDF folder in this run.
  long folderJobs = 0;
};

PrinterState& State() {
  static PrinterState state;
  return state;
}

// The PDF printer prints at the resolution of a common office printer.
constexpr int kPdfResolution = 300;

void UsePdf(QPrinter& printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat) printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(kPdfResolution);
}

// A fresh printer with the settings of the old one: the way out when a job failed to
// start and left the old one stuck in its active state.
std::unique_ptr<QPrinter> CopyPrinter(const QPrinter& old) {
  auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (old.outputFormat() == QPrinter::NativeFormat && !old.printerName().isEmpty()) {
    fresh->setPrinterName(old.printerName());
  } else {
    fresh->setOutputFormat(QPrinter::PdfFormat);
    fresh->setOutputFileName(old.outputFileName());
    fresh->setResolution(old.resolution());
  }
  fresh->setPageLayout(old.pageLayout());
  fresh->setCopyCount(old.copyCount());
  fresh->setColorMode(old.colorMode());
  return fresh;
}

// "out.pdf", 3 -> "out-3.pdf"; a name without an extension gets the number at its end.
QString NumberedFile(const QString& file, int n) {
  const QFileInfo info(file);
  const QString suffix = info.suffix();
  const QString stem = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
  const QString name = stem + QLatin1Char('-') + QString::number(n) + (suffix.isEmpty() ? QString() : "." + suffix);
  return info.dir().filePath(name);
}

QString FolderJobFile(const QString& folder, long n) {
  return QDir(folder).filePath(QStringLiteral("job-%1.pdf").arg(n, 4, 10, QLatin1Char('0')));
}

// The number of the next job of the PDF folder: above the run's last job and above
// the highest in the folder, and of no file that is there, so that no printout is
// ever overwritten.
long NextFolderJob(const QString& folder) {
  if (!QDir().mkpath(folder))
    throw EPrinterError(WithValue(Wording(TPlatformText::PdfFolderNotMade), QStringToAnsi(folder)));
  static const QRegularExpression pattern(QStringLiteral("^job-(\\d+)\\.pdf$"));
  long highest = State().folderJobs;
  const QStringList names = QDir(folder).entryList({QStringLiteral("job-*.pdf")}, QDir::Files | QDir::Hidden);
  for (const QString& name : names) {
    const auto match = pattern.match(name);
    if (match.hasMatch()) highest = std::max(highest, match.captured(1).toLong());
  }
  long n = highest + 1;
  while (QFileInfo::exists(FolderJobFile(folder, n))) ++n;
  return n;
}

void CheckIdle(const QPrinter& printer) {
  if (printer.printerState() == QPrinter::Active)
    throw EPrinterError(Wording(TPlatformText::PrinterBusy));
}

}  // namespace

QPrinter& Printer() {
  PrinterState& s = State();
  if (!s.printer) {
    s.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Without a printer set up, Qt's printer is the PDF printer.
    if (!PdfFolder().isEmpty() || s.printer->outputFormat() == QPrinter::PdfFormat) UsePdf(*s.printer);
  }
  return *s.printer;
}

QString PdfFolder() {
  const char* value = std::getenv(kPrintToPdfDirVariable);
  if (!value || !*value) return {};
  return QDir::cleanPath(QString::fromLocal8Bit(value));
}

QStringList InstalledPrinters() {
  const QString folder = PdfFolder();
  if (!folder.isEmpty()) return {folder};
  return QPrinterInfo::availablePrinterNames();
}

int PrinterCount() { return int(InstalledPrinters().size()); }

bool PrintOutputReady() {
  if (!PdfFolder().isEmpty()) return true;
  const QPrinter& printer = Printer();
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return !printer.printerName().isEmpty();
}

QString NoPrintOutputText() {
  return QStringLiteral(
             "No printer is set up and no PDF file is chosen, so nothing was printed. Choose \"Print to File (PDF)\" "
             "in the print dialog, or start the program with %1 set to a folder for the printouts.")
      .arg(QLatin1String(kPrintToPdfDirVariable));
}

TPrinterOrientation PrinterOrientation() {
  return Printer().pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void SetPrinterOrientation(TPrinterOrientation orientation) {
  QPrinter& printer = Printer();
  CheckIdle(printer);
  const auto wanted = orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (printer.pageLayout().orientation() == wanted) return;
  if (!printer.setPageOrientation(wanted)) throw EPrinterError(Wording(TPlatformText::OrientationRefused));
}

int PrinterDpiX() { return Printer().logicalDpiX(); }
int PrinterDpiY() { return Printer().logicalDpiY(); }
int PrinterPageWidth() { return Printer().width(); }
int PrinterPageHeight() { return Printer().height(); }

bool ExecutePrintDialog(QWidget* parent, const QString& objectName) {
  QPrinter& printer = Printer();
  CheckIdle(printer);
  // With the PDF folder the dialog shows the file the next job writes: a file that
  // does not exist yet, so the dialog has nothing to ask about it.
  const QString folder = PdfFolder();
  if (!folder.isEmpty()) {
    UsePdf(printer);
    printer.setOutputFileName(FolderJobFile(folder, NextFolderJob(folder)));
  }
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName(objectName);
  // Every print of the program prints all its pages; there is no range to choose.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  if (ShowModal(&dialog) != QDialog::Accepted) return false;
  PrinterState& s = State();
  if (!folder.isEmpty()) UsePdf(*s.printer);
  s.chosenFile = s.printer->outputFormat() == QPrinter::PdfFormat ? s.printer->outputFileName() : QString();
  s.chosenFileJobs = 0;
  return true;
}

TPrintJob::TPrintJob(const QString& title) {
  PrinterState& s = State();
  QPrinter& printer = Printer();
  CheckIdle(printer);
  const QString folder = PdfFolder();
  long folderJob = 0;
  if (!folder.isEmpty()) {
    UsePdf(printer);
    folderJob = NextFolderJob(folder);
    file_ = FolderJobFile(folder, folderJob);
  } else if (printer.outputFormat() == QPrinter::PdfFormat) {
    const QString chosen = printer.outputFileName();
    if (chosen.isEmpty()) throw EPrinterError(NoPrintOutputText().toStdString());
    if (chosen != s.chosenFile) {
      // A file set other than through the print dialog starts a numbering of its own.
      s.chosenFile = chosen;
      s.chosenFileJobs = 0;
    }
    const int n = s.chosenFileJobs + 1;
    file_ = n == 1 ? chosen : NumberedFile(chosen, n);
    restoreFile_ = chosen;
  } else if (printer.printerName().isEmpty()) {
    throw EPrinterError(NoPrintOutputText().toStdString());
  }
  if (!file_.isEmpty()) printer.setOutputFileName(file_);
  printer.setDocName(title.isEmpty() ? QStringLiteral("Fiskora") : title);
  const bool existed = !file_.isEmpty() && QFile::exists(file_);
  if (!painter_.begin(&printer)) {
    const QString where = file_.isEmpty() ? printer.printerName() : file_;
    // A refused start can leave the printer marked active for good: replace it.
    if (printer.printerState() == QPrinter::Active) s.printer = CopyPrinter(printer);
    if (!file_.isEmpty() && !existed) QFile::remove(file_);
    file_.clear();
    if (!restoreFile_.isEmpty()) s.printer->setOutputFileName(restoreFile_);
    throw EPrinterError(WithValue(Wording(TPlatformText::PrintJobNotStarted), QStringToAnsi(where)));
  }
  if (!restoreFile_.isEmpty()) ++s.chosenFileJobs;
  if (folderJob > 0) s.folderJobs = folderJob;
}

void TPrintJob::Finish() {
  // The printer keeps the file the user chose, not the numbered one of this job.
  if (!restoreFile_.isEmpty()) Printer().setOutputFileName(restoreFile_);
}

void TPrintJob::End() {
  if (ended_) return;
  ended_ = true;
  QPrinter& printer = Printer();
  const bool ok = painter_.end() && printer.printerState() != QPrinter::Error;
  Finish();
  if (!ok || (!file_.isEmpty() && QFileInfo(file_).size() == 0)) {
    if (!file_.isEmpty()) QFile::remove(file_);
    throw EPrinterError(WithValue(Wording(TPlatformText::PrintJobFailed),
                                  QStringToAnsi(file_.isEmpty() ? printer.printerName() : file_)));
  }
}

TPrintJob::~TPrintJob() {
  if (ended_ || !painter_.isActive()) return;
  // A printer that cannot abort (the PDF writer cannot) finishes the document, and
  // its file is removed: half a page never comes out.
  State().printer->abort();
  painter_.end();
  Finish();
  if (!file_.isEmpty()) QFile::remove(file_);
}

void ResetPrinterForTests() {
  PrinterState& s = State();
  s.printer.reset();
  s.chosenFile.clear();
  s.chosenFileJobs = 0;
  s.folderJobs = 0;
}

}  // namespace platform
