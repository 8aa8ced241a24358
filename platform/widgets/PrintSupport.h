#pragma once
// What the print library (libfiskora_print.so) gives the printer layer (Printer.h):
// Qt's printer, its print dialog and the list of installed printers. The library is
// loaded at the first use of the printer, so that Qt Print Support loads only then
// and not at every start. The printer layer keeps the numbering of jobs and files
// and the reports; the library only reaches into Qt's printer.
#include <QString>
#include <QStringList>

class QDialog;
class QPaintDevice;
class QPrinter;
class QWidget;

namespace platform {

class TPrintSupport {
 public:
  virtual ~TPrintSupport() = default;

  // A printer at the device's own resolution, the system's default printer or,
  // without printers, the PDF printer.
  virtual QPrinter* NewPrinter() = 0;
  // A fresh printer with the settings of the old one (printer or PDF file, page
  // layout, copies, colour).
  virtual QPrinter* CopyPrinter(const QPrinter& old) = 0;
  virtual void DeletePrinter(QPrinter* printer) = 0;
  // The printer as a paint device, to draw on and to measure.
  virtual QPaintDevice* Device(QPrinter& printer) = 0;

  virtual bool IsPdf(const QPrinter& printer) = 0;
  // Makes the printer the PDF printer at this resolution.
  virtual void UsePdf(QPrinter& printer, int resolution) = 0;
  virtual QString OutputFile(const QPrinter& printer) = 0;
  virtual void SetOutputFile(QPrinter& printer, const QString& file) = 0;
  virtual QString PrinterName(const QPrinter& printer) = 0;
  virtual void SetDocName(QPrinter& printer, const QString& name) = 0;

  virtual bool Landscape(const QPrinter& printer) = 0;
  // False when the printer refuses the orientation.
  virtual bool SetLandscape(QPrinter& printer, bool landscape) = 0;

  // A job is running on the printer; the printer reports a failure.
  virtual bool Active(const QPrinter& printer) = 0;
  virtual bool Failed(const QPrinter& printer) = 0;
  virtual void Abort(QPrinter& printer) = 0;

  // The names of the installed printers.
  virtual QStringList PrinterNames() = 0;
  // The print dialog on the printer, offering a PDF file and the page size and no
  // range of pages; the caller shows and deletes it.
  virtual QDialog* NewPrintDialog(QPrinter& printer, QWidget* parent) = 0;
};

// The library's one entry, looked up by this name: its print support.
using TGetPrintSupport = TPrintSupport* (*)();
inline constexpr char kPrintLibrary[] = "libfiskora_print.so";
inline constexpr char kGetPrintSupport[] = "FiskoraPrintSupport";

}  // namespace platform
