// The print library: Qt Print Support behind the printer layer's interface. It uses
// only Qt, so that none of the program's own state is doubled in it.
#include "platform/widgets/PrintSupport.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Turns a button off again whenever something turns it on.
class TRangeChoicesOff : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange)
      if (auto* button = qobject_cast<QAbstractButton*>(watched); button && button->isEnabled())
        button->setEnabled(false);
    return false;
  }
};

using platform::TPrintSupport;

class TQtPrintSupport final : public TPrintSupport {
 public:
  QPrinter* NewPrinter() override { return new QPrinter(QPrinter::HighResolution); }

  QPrinter* CopyPrinter(const QPrinter& old) override {
    auto* fresh = new QPrinter(QPrinter::HighResolution);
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

  void DeletePrinter(QPrinter* printer) override { delete printer; }
  QPaintDevice* Device(QPrinter& printer) override { return &printer; }

  bool IsPdf(const QPrinter& printer) override { return printer.outputFormat() == QPrinter::PdfFormat; }
  void UsePdf(QPrinter& printer, int resolution) override {
    if (printer.outputFormat() != QPrinter::PdfFormat) printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(resolution);
  }
  QString OutputFile(const QPrinter& printer) override { return printer.outputFileName(); }
  void SetOutputFile(QPrinter& printer, const QString& file) override { printer.setOutputFileName(file); }
  QString PrinterName(const QPrinter& printer) override { return printer.printerName(); }
  void SetDocName(QPrinter& printer, const QString& name) override { printer.setDocName(name); }

  bool Landscape(const QPrinter& printer) override {
    return printer.pageLayout().orientation() == QPageLayout::Landscape;
  }
  bool SetLandscape(QPrinter& printer, bool landscape) override {
    return printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  }

  bool Active(const QPrinter& printer) override { return printer.printerState() == QPrinter::Active; }
  bool Failed(const QPrinter& printer) override { return printer.printerState() == QPrinter::Error; }
  void Abort(QPrinter& printer) override { printer.abort(); }

  QStringList PrinterNames() override { return QPrinterInfo::availablePrinterNames(); }

  QDialog* NewPrintDialog(QPrinter& printer, QWidget* parent) override {
    auto* dialog = new QPrintDialog(&printer, parent);
    // Every print of the program prints all its pages; there is no range to choose.
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The option alone leaves the dialog's range choices enabled (and the dialog
    // enables them again as it shows), while a range chosen there would be ignored:
    // they stay off, leaving "all pages".
    auto* keeper = new TRangeChoicesOff(dialog);
    for (const char* choice : {"printRange", "pagesRadioButton", "printSelection", "printCurrentPage"})
      if (auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(choice))) {
        button->setEnabled(false);
        button->installEventFilter(keeper);
      }
    printer.setPrintRange(QPrinter::AllPages);
    return dialog;
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) TPrintSupport* FiskoraPrintSupport() {
  // Never destroyed: it holds nothing, and the printer layer may still give a printer
  // back to it while the program's statics are destroyed.
  static TQtPrintSupport* const support = new TQtPrintSupport;
  return support;
}
