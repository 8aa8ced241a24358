#include "platform/ShortDate.h"

#include <QLocale>
#include <QTime>
#include <cmath>
#include <vector>

#include "platform/Codepage.h"

namespace platform {
namespace {

QString& FormatOverride() {
  static QString format;
  return format;
}

// "yy" standing alone becomes "yyyy"; a "yyyy" stays as it is; quoted text is copied
// as it stands.
QString Widened(const QString& format) {
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('y')) {
      qsizetype run = 1;
      while (i + run < format.size() && format.at(i + run) == QLatin1Char('y')) ++run;
      out += run >= 4 ? format.mid(i, run) : QStringLiteral("yyyy");
      i += run - 1;
      continue;
    }
    out += c;
  }
  return out;
}

// The format taken apart for the fast reader: numeric day, month and year fields
// and the literal texts between them. Formats with names of days or months are
// left to Qt's reader.
struct Pattern {
  enum Kind { Day, Month, Year, Literal };
  struct Piece {
    Kind kind;
    std::string literal;
  };
  QString format;
  std::vector<Piece> pieces;
  bool numeric = true;
};

Pattern Compile(const QString& format) {
  Pattern p;
  p.format = format;
  std::string literal;
  auto flush = [&] {
    if (!literal.empty()) p.pieces.push_back({Pattern::Literal, literal});
    literal.clear();
  };
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('\'')) {
      if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('\'')) {
        literal += '\'';
        ++i;
      } else {
        quoted = !quoted;
      }
      continue;
    }
    if (!quoted && (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'))) {
      qsizetype n = 1;
      while (i + n < format.size() && format.at(i + n) == c) ++n;
      i += n - 1;
      flush();
      if ((c != QLatin1Char('y') && n > 2) || (c == QLatin1Char('y') && n != 4)) p.numeric = false;
      p.pieces.push_back({c == QLatin1Char('d') ? Pattern::Day : c == QLatin1Char('M') ? Pattern::Month : Pattern::Year, {}});
      continue;
    }
    if (!quoted && c.isLetter()) p.numeric = false;  // a field the fast reader does not know
    literal += QStringToAnsi(QString(c));
  }
  flush();
  return p;
}

const Pattern& CurrentPattern() {
  static Pattern pattern;
  const QString format = ShortDateFormat();
  if (pattern.format != format || pattern.pieces.empty()) pattern = Compile(format);
  return pattern;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

bool ReadNumber(std::string_view text, std::size_t& at, std::size_t minDigits, std::size_t maxDigits, int& value) {
  std::size_t n = 0;
  value = 0;
  while (at + n < text.size() && n < maxDigits && text[at + n] >= '0' && text[at + n] <= '9') {
    value = value * 10 + (text[at + n] - '0');
    ++n;
  }
  if (n < minDigits) return false;
  at += n;
  return true;
}

const QDate& Epoch() {
  static const QDate epoch(1899, 12, 30);
  return epoch;
}

}  // namespace

QString ShortDateFormat() {
  if (!FormatOverride().isEmpty()) return FormatOverride();
  static const QString system = Widened(QLocale::system().dateFormat(QLocale::ShortFormat));
  return system;
}

void SetShortDateFormatForTests(const QString& format) { FormatOverride() = format; }

std::string DateToShortText(const QDate& date) {
  return QStringToAnsi(QLocale::system().toString(date, ShortDateFormat()));
}

bool ShortTextToDate(std::string_view text, QDate& date) {
  text = Trim(text);
  const Pattern& p = CurrentPattern();
  if (!p.numeric) {
    const QDate parsed = QLocale::system().toDate(AnsiToQString(std::string(text)), p.format);
    if (!parsed.isValid()) return false;
    date = parsed;
    return true;
  }
  int day = 1, month = 1, year = 1;
  std::size_t at = 0;
  for (const Pattern::Piece& piece : p.pieces) {
    switch (piece.kind) {
      case Pattern::Day:
        if (!ReadNumber(text, at, 1, 2, day)) return false;
        break;
      case Pattern::Month:
        if (!ReadNumber(text, at, 1, 2, month)) return false;
        break;
      case Pattern::Year:
        if (!ReadNumber(text, at, 4, 4, year)) return false;
        break;
      case Pattern::Literal:
        if (text.substr(at, piece.literal.size()) != piece.literal) return false;
        at += piece.literal.size();
        break;
    }
  }
  if (at != text.size()) return false;
  if (!QDate::isValid(year, month, day)) return false;
  date = QDate(year, month, day);
  return true;
}

double DateToValue(const QDate& date) { return static_cast<double>(Epoch().daysTo(date)); }

double DateTimeToValue(const QDateTime& dateTime) {
  const QTime t = dateTime.time();
  return DateToValue(dateTime.date()) + t.msecsSinceStartOfDay() / 86400000.0;
}

QDateTime ValueToDateTime(double value) {
  const double days = std::floor(value);
  const double fraction = value - days;
  const QDate date = Epoch().addDays(static_cast<qint64>(days));
  const int msecs = static_cast<int>(std::lround(fraction * 86400000.0));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(std::min(msecs, 86399999)));
}

}  // namespace platform
