/*
 * Sends print jobs into a temporary folder as PDF files and reads them back through the poppler
 * command-line tools. PdfPrintFolder points the printer's PDF switch at its folder and resets the
 * current printer when it is made and when it goes. The free functions run pdfinfo, pdftotext or
 * pdftoppm through Run, then parse or decode the output. When a tool fails they answer -1, an
 * empty size, empty text or a null image.
 */
#include "tests/support/PdfOutput.h"

#include "platform/widgets/Printer.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <cstdlib>

namespace testsupport {
namespace {

// Runs a tool and answers its standard output; empty when it fails.
QByteArray Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // A run longer than 30 seconds, a crash or a non-zero exit code each give empty output, which
  // every caller reads as failure.
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return {};
  return process.readAllStandardOutput();
}

QString Info(const QString& pdf) { return QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf})); }

}  // namespace

void HideSystemPrinters() { setenv("CUPS_SERVER", "/nonexistent/fiskora-tests/cups.sock", 1); }

PdfPrintFolder::PdfPrintFolder() {
  platform::ResetPrinterForTests();
  setenv(platform::kPrintToPdfDirVariable, dir_.path().toLocal8Bit().constData(), 1);
}

PdfPrintFolder::~PdfPrintFolder() {
  unsetenv(platform::kPrintToPdfDirVariable);
  platform::ResetPrinterForTests();
}

QStringList PdfPrintFolder::files() const {
  QStringList out;
  // Sorting by name keeps the jobs in order because their numbers are zero-padded, as in
  // job-0001.pdf.
  for (const QString& name : QDir(dir_.path()).entryList({QStringLiteral("job-*.pdf")}, QDir::Files, QDir::Name))
    out << QDir(dir_.path()).filePath(name);
  return out;
}

int PdfPageCount(const QString& pdf) {
  const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Info(pdf));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QSizeF PdfPageSize(const QString& pdf) {
  // pdfinfo reports the first page's size, so "Page size: 595.276 x 841.89 pts" gives a width of
  // 595.276 and a height of 841.89.
  const auto match = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(Info(pdf));
  return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

QString PdfText(const QString& pdf) {
  QString text =
      QString::fromUtf8(Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
  // The font may draw "fi", "ffl" and the like as one ligature glyph, which pdftotext hands back as one
  // character (U+FB00..U+FB06); spell them out so a text compares with what was drawn.
  for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature)
    text.replace(QChar(ligature), QString(QChar(ligature)).normalized(QString::NormalizationForm_KC));
  return text;
}

QImage RenderPdfPage(const QString& pdf, int dpi, int page) {
  // Passing the same page to -f and -l renders only that page, and -singlefile keeps the output to
  // one image.
  const QByteArray png =
      Run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"),
                                       QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                       QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdf});
  return QImage::fromData(png, "PNG");
}

}  // namespace testsupport
