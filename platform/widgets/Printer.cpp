#include "platform/widgets/Printer.h"

#include "platform/core/Codepage.h"
#include "platform/widgets/Modal.h"
#include "platform/widgets/PrintSupport.h"
#include "platform/widgets/ProgramModule.h"
#include "platform/core/ProgramName.h"
#include "platform/core/Wording.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QRegularExpression>
#include <cstdlib>
#include <memory>

namespace platform {
namespace {

// Qt's printer, through the print library, loaded at the first use of the printer.
TPrintSupport& Library() {
  static TPrintSupport* const support =
      reinterpret_cast<TGetPrintSupport>(ProgramModuleEntry(kPrintLibrary, kGetPrintSupport))();
  return *support;
}

struct PrinterDeleter {
  void operator()(QPrinter* printer) const { Library().DeletePrinter(printer); }
};
using TPrinterPointer = std::unique_ptr<QPrinter, PrinterDeleter>;

struct PrinterState {
  TPrinterPointer printer;
  // The PDF file the print dialog chose, and how many jobs have written it or one of
  // its numbered siblings since.
  QString chosenFile;
  int chosenFileJobs = 0;
  // The number of the last job of the PDF folder in this run.
  long folderJobs = 0;
  // The printer is given back when the application object goes.
  bool releaseAtApplicationEnd = false;
};

PrinterState& State() {
  static PrinterState state;
  return state;
}

// The PDF printer prints at the resolution of a common office printer.
constexpr int kPdfResolution = 300;

void UsePdf(QPrinter& printer) { Library().UsePdf(printer, kPdfResolution); }

// A fresh printer with the settings of the old one: the way out when a job failed to
// start and left the old one stuck in its active state.
TPrinterPointer CopyPrinter(const QPrinter& old) { return TPrinterPointer(Library().CopyPrinter(old)); }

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

// The printer goes back to the print library while the application and the library
// still live. Left to the end of the program, it would be deleted among the
// program's statics, after the library's own if this state was made before the
// library was first used.
void ReleasePrinter() {
  PrinterState& s = State();
  s.printer.reset();
  s.releaseAtApplicationEnd = false;
}

void CheckIdle(const QPrinter& printer) {
  if (Library().Active(printer)) throw EPrinterError(Wording(TPlatformText::PrinterBusy));
}

}  // namespace

QPrinter& Printer() {
  PrinterState& s = State();
  if (!s.printer) {
    s.printer = TPrinterPointer(Library().NewPrinter());
    // Without a printer set up, Qt's printer is the PDF printer.
    if (!PdfFolder().isEmpty() || Library().IsPdf(*s.printer)) UsePdf(*s.printer);
    if (!s.releaseAtApplicationEnd) {
      qAddPostRoutine(ReleasePrinter);
      s.releaseAtApplicationEnd = true;
    }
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
  return Library().PrinterNames();
}

int PrinterCount() { return int(InstalledPrinters().size()); }

bool PrintOutputReady() {
  if (!PdfFolder().isEmpty()) return true;
  const QPrinter& printer = Printer();
  if (Library().IsPdf(printer)) return !Library().OutputFile(printer).isEmpty();
  return !Library().PrinterName(printer).isEmpty();
}

QString NoPrintOutputText() {
  return QStringLiteral(
             "No printer is set up and no PDF file is chosen, so nothing was printed. Choose \"Print to File (PDF)\" "
             "in the print dialog, or start the program with %1 set to a folder for the printouts.")
      .arg(QLatin1String(kPrintToPdfDirVariable));
}

TPrinterOrientation PrinterOrientation() {
  return Library().Landscape(Printer()) ? poLandscape : poPortrait;
}

void SetPrinterOrientation(TPrinterOrientation orientation) {
  QPrinter& printer = Printer();
  CheckIdle(printer);
  const bool landscape = orientation == poLandscape;
  if (Library().Landscape(printer) == landscape) return;
  if (!Library().SetLandscape(printer, landscape)) throw EPrinterError(Wording(TPlatformText::OrientationRefused));
}

int PrinterDpiX() { return Library().Device(Printer())->logicalDpiX(); }
int PrinterDpiY() { return Library().Device(Printer())->logicalDpiY(); }
int PrinterPageWidth() { return Library().Device(Printer())->width(); }
int PrinterPageHeight() { return Library().Device(Printer())->height(); }

bool ExecutePrintDialog(QWidget* parent, const QString& objectName) {
  QPrinter& printer = Printer();
  CheckIdle(printer);
  // With the PDF folder the dialog shows the file the next job writes: a file that
  // does not exist yet, so the dialog has nothing to ask about it.
  const QString folder = PdfFolder();
  if (!folder.isEmpty()) {
    UsePdf(printer);
    Library().SetOutputFile(printer, FolderJobFile(folder, NextFolderJob(folder)));
  }
  const std::unique_ptr<QDialog> dialog(Library().NewPrintDialog(printer, parent));
  dialog->setObjectName(objectName);
  if (ShowModal(dialog.get()) != QDialog::Accepted) return false;
  PrinterState& s = State();
  if (!folder.isEmpty()) UsePdf(*s.printer);
  s.chosenFile = Library().IsPdf(*s.printer) ? Library().OutputFile(*s.printer) : QString();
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
  } else if (Library().IsPdf(printer)) {
    const QString chosen = Library().OutputFile(printer);
    if (chosen.isEmpty()) throw EPrinterError(NoPrintOutputText().toStdString());
    if (chosen != s.chosenFile) {
      // A file set other than through the print dialog starts a numbering of its own.
      s.chosenFile = chosen;
      s.chosenFileJobs = 0;
    }
    const int n = s.chosenFileJobs + 1;
    file_ = n == 1 ? chosen : NumberedFile(chosen, n);
    restoreFile_ = chosen;
  } else if (Library().PrinterName(printer).isEmpty()) {
    throw EPrinterError(NoPrintOutputText().toStdString());
  }
  if (!file_.isEmpty()) Library().SetOutputFile(printer, file_);
  Library().SetDocName(printer, title.isEmpty() ? QString::fromLatin1(platform::ProgramName) : title);
  const bool existed = !file_.isEmpty() && QFile::exists(file_);
  if (!painter_.begin(Library().Device(printer))) {
    const QString where = file_.isEmpty() ? Library().PrinterName(printer) : file_;
    // A refused start can leave the printer marked active for good: replace it.
    if (Library().Active(printer)) s.printer = CopyPrinter(printer);
    if (!file_.isEmpty() && !existed) QFile::remove(file_);
    file_.clear();
    if (!restoreFile_.isEmpty()) Library().SetOutputFile(*s.printer, restoreFile_);
    throw EPrinterError(WithValue(Wording(TPlatformText::PrintJobNotStarted), QStringToAnsi(where)));
  }
  if (!restoreFile_.isEmpty()) ++s.chosenFileJobs;
  if (folderJob > 0) s.folderJobs = folderJob;
}

void TPrintJob::Finish() {
  // The printer keeps the file the user chose, not the numbered one of this job.
  if (!restoreFile_.isEmpty()) Library().SetOutputFile(Printer(), restoreFile_);
}

void TPrintJob::End() {
  if (ended_) return;
  ended_ = true;
  QPrinter& printer = Printer();
  const bool ok = painter_.end() && !Library().Failed(printer);
  Finish();
  if (!ok || (!file_.isEmpty() && QFileInfo(file_).size() == 0)) {
    if (!file_.isEmpty()) QFile::remove(file_);
    throw EPrinterError(WithValue(Wording(TPlatformText::PrintJobFailed),
                                  QStringToAnsi(file_.isEmpty() ? Library().PrinterName(printer) : file_)));
  }
}

TPrintJob::~TPrintJob() {
  if (ended_ || !painter_.isActive()) return;
  // A printer that cannot abort (the PDF writer cannot) finishes the document, and
  // its file is removed: half a page never comes out.
  Library().Abort(*State().printer);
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
