#pragma once
// The printer: the program's one current printer, the installed printers, the print
// dialog and print jobs.
//
// Qt Print Support comes from the print library (PrintSupport.h), loaded at the first
// use of the printer; a library that cannot be loaded makes that use throw
// std::runtime_error with the program's words for it.
//
// The current printer is a QPrinter at the device's own resolution. With printers
// set up (CUPS), a job goes to the printer chosen in the print dialog, the system's
// default printer until then. Where no printer is set up, the current printer is a
// PDF printer: its page size, orientation and resolution are real, so pages can be
// laid out and previewed, and a job goes to the PDF file chosen in the print dialog
// ("Print to File"). Every job is a file of its own: the first job after the dialog
// writes the chosen file, job n writes the chosen name with "-n" before the
// extension (out.pdf, out-2.pdf, out-3.pdf, ...).
//
// The PDF folder switch: with the environment variable FISKORA_PRINT_TO_PDF_DIR set
// to a folder, every job of the run goes to a PDF file of its own in that folder,
// whatever printers are set up or the print dialog chose; the folder is created when
// missing. The files are job-0001.pdf, job-0002.pdf, ...: the numbering goes on for
// the whole run, each job one number above the run's last one and above the highest
// already in the folder, so no printout of this or an earlier run is overwritten. The
// print dialog shows the file the next job writes and so never asks to overwrite
// one. The folder then counts as the one installed printer. This is how a user
// without a printer prints, and what the tests print to.
//
//   if (platform::ExecutePrintDialog(this)) {
//     platform::TPrintJob job(QStringLiteral("Page 1"));
//     job.Canvas().drawText(100, 100, QStringLiteral("Hello"));
//     job.End();                        // the job is complete when End returns
//   }                                   // a job not ended is aborted
#include <QPainter>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>
#include <string>

class QPrinter;
class QWidget;

namespace platform {

// An error of the printer layer; its text says what went wrong for the user.
class EPrinterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Page orientation, as stored by the callers: 0 portrait, 1 landscape.
enum TPrinterOrientation : std::uint8_t { poPortrait = 0, poLandscape = 1 };

// The name of the PDF folder switch.
inline constexpr char kPrintToPdfDirVariable[] = "FISKORA_PRINT_TO_PDF_DIR";

// The current printer, made on first use (the application object must exist) and
// deleted with the application object. A print job that fails to start may replace
// it: do not keep the reference across one.
QPrinter& Printer();

// The folder of the PDF switch; empty when the switch is off.
QString PdfFolder();

// The installed printers: the CUPS printers, or the PDF folder alone when the switch
// is on. PrinterCount() is the length of that list.
QStringList InstalledPrinters();
int PrinterCount();

// True when a job started now has somewhere to go: the PDF folder, a chosen PDF
// file, or a printer.
bool PrintOutputReady();

// The text reported when no job can come out (no printer and no PDF output chosen).
QString NoPrintOutputText();

// The orientation of the current printer's page; setting it changes the printable
// page size. Setting it during a job throws EPrinterError.
TPrinterOrientation PrinterOrientation();
void SetPrinterOrientation(TPrinterOrientation orientation);

// The printer's logical pixels per inch, horizontal and vertical, and the printable
// page in device pixels for the current orientation.
int PrinterDpiX();
int PrinterDpiY();
int PrinterPageWidth();
int PrinterPageHeight();

// Shows the print dialog (a QPrintDialog named objectName on the current printer)
// through ShowModal. True when the user confirmed it; the next job then starts the
// numbering of a chosen PDF file again.
bool ExecutePrintDialog(QWidget* parent = nullptr, const QString& objectName = QStringLiteral("PrintDialog1"));

// One print job on the current printer: begun by the constructor, finished by End.
// A job destroyed before End (an exception while drawing) is aborted: nothing comes
// out of the printer, and its PDF file is removed.
class TPrintJob {
 public:
  // Begins the job under this title. Throws EPrinterError when it cannot start
  // (no output, an unwritable PDF file, a printer that refuses the job).
  explicit TPrintJob(const QString& title);
  ~TPrintJob();
  TPrintJob(const TPrintJob&) = delete;
  TPrintJob& operator=(const TPrintJob&) = delete;

  // The drawing surface: device pixels, origin at the top-left of the printable page.
  QPainter& Canvas() { return painter_; }
  // Finishes the job. Throws EPrinterError when the printer reports a failure.
  void End();
  // The PDF file this job writes; empty when it goes to a printer.
  const QString& OutputFile() const { return file_; }

 private:
  void Finish();

  QPainter painter_;
  QString file_;
  QString restoreFile_;  // the chosen PDF file, set back on the printer after the job
  bool ended_ = false;
};

// Test-only: forgets the current printer and the numbering of chosen PDF files, so
// the next use starts as a fresh run would.
void ResetPrinterForTests();

}  // namespace platform
