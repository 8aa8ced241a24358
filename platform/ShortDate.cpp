/*
 * Formats and parses dates with the system locale's short format, with its two-digit years widened
 * to four, unless a test has set a format of its own. Text crosses to and from the program's ANSI
 * strings through the codepage helpers.
 */
#include "platform/ShortDate.h"

#include <QLocale>

#include "platform/Codepage.h"

namespace platform {
namespace {

QString& FormatOverride() {
  static QString format;
  return format;
}

// "yy" standing alone becomes "yyyy"; a "yyyy" stays as it is.
QString WidenYear(const QString& format) {
  QString out;
  for (qsizetype i = 0; i < format.size();) {
    if (format[i] == QLatin1Char('\'')) {  // quoted text is copied as it stands
      const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
      // An unclosed quote runs to the end of the format.
      const qsizetype stop = end < 0 ? format.size() : end + 1;
      out += format.mid(i, stop - i);
      i = stop;
      continue;
    }
    if (format[i] == QLatin1Char('y')) {
      qsizetype run = 0;
      while (i + run < format.size() && format[i + run] == QLatin1Char('y')) ++run;
      // A run of one to three y's becomes yyyy; e.g. "dd.MM.yy" gives "dd.MM.yyyy".
      out += run >= 4 ? format.mid(i, run) : QStringLiteral("yyyy");
      i += run;
      continue;
    }
    out += format[i++];
  }
  return out;
}

}  // namespace

QString ShortDateFormat() {
  if (!FormatOverride().isEmpty()) return FormatOverride();
  return WidenYear(QLocale::system().dateFormat(QLocale::ShortFormat));
}

std::string DateToShortText(const QDate& date) {
  return QStringToAnsi(QLocale::system().toString(date, ShortDateFormat()));
}

bool ShortTextToDate(const std::string& text, QDate& date) {
  // Surrounding whitespace is trimmed before parsing; on failure, date is left untouched.
  const QDate parsed = QLocale::system().toDate(AnsiToQString(text).trimmed(), ShortDateFormat());
  if (!parsed.isValid()) return false;
  date = parsed;
  return true;
}

void SetShortDateFormatForTests(const QString& format) { FormatOverride() = format; }

}  // namespace platform
