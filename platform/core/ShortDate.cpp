#include "platform/core/ShortDate.h"

#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/core/TextParts.h"

namespace platform {
namespace {

QString& FormatOverride() {
  static QString format;
  return format;
}

bool IsFieldLetter(QChar c) { return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'); }

struct Token {
  bool field;
  QString text;
};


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
  std::size_t longest = 0;  // characters of the longest text of a numeric format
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
  for (const Pattern::Piece& piece : p.pieces)
    p.longest += piece.kind == Pattern::Literal ? piece.literal.size() : piece.kind == Pattern::Year ? 4 : 2;
  return p;
}

// Counts the changes of the test format, so that the compiled pattern is checked by
// one comparison per date read.
int& FormatGeneration() {
  static int generation = 0;
  return generation;
}

// The user's format, and its two-digit-year form: the compact form's fields, always
// numeric, read with a year of two digits.
struct Patterns {
  Pattern full;
  Pattern twoDigitYear;
};

const Patterns& CurrentPatterns() {
  static Patterns patterns;
  static int compiled = -1;
  if (compiled != FormatGeneration()) {
    const QString format = ShortDateFormat();
    patterns.full = Compile(format);
    patterns.twoDigitYear = Compile(CompactDateFormat(format));
    compiled = FormatGeneration();
  }
  return patterns;
}

// This year, looked at again at most once a minute: a summary reads one date per entry.
int ThisYear() {
  thread_local std::time_t checked = 0;
  thread_local int year = 0;
  const std::time_t now = std::time(nullptr);
  if (year == 0 || now / 60 != checked / 60) {
    year = QDate::currentDate().year();
    checked = now;
  }
  return year;
}

// The first of the hundred years a two-digit year names: 80 years before this year.
int FirstWindowYear() { return ThisYear() - 80; }

// The year with these last two digits from 80 years before this year to 19 after.
int WindowedYear(int twoDigits) {
  const int first = FirstWindowYear();
  int year = first - first % 100 + twoDigits;
  if (year < first) year += 100;
  return year;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsValidDay(int year, int month, int day) {
  static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  return day <= lengths[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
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

QString CompactDateFormat(const QString& localeFormat) {
  // Fields (runs of one letter) and the separators between them; quoted words go.
  std::vector<Token> tokens;
  for (qsizetype i = 0; i < localeFormat.size();) {
    const QChar c = localeFormat[i];
    if (c == QLatin1Char('\'')) {
      const qsizetype end = localeFormat.indexOf(QLatin1Char('\''), i + 1);
      i = end < 0 ? localeFormat.size() : end + 1;
      continue;
    }
    if (IsFieldLetter(c)) {
      qsizetype run = 0;
      while (i + run < localeFormat.size() && localeFormat[i + run] == c) ++run;
      QString field;
      if (c == QLatin1Char('y'))
        field = QStringLiteral("yyyy");
      else if (c == QLatin1Char('M'))
        field = run >= 3 ? QStringLiteral("MM") : QString(run, c);
      else if (run <= 2)
        field = QString(run, c);  // ddd and dddd are weekday names: left out
      if (!field.isEmpty()) tokens.push_back({true, field});
      i += run;
      continue;
    }
    if (c.isLetter()) {  // a letter that is no field stands for nothing of the date
      ++i;
      continue;
    }
    if (tokens.empty() || tokens.back().field) tokens.push_back({false, QString()});
    tokens.back().text += c;
    ++i;
  }
  QString out;
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    if (tokens[t].field) {
      out += tokens[t].text;
      continue;
    }
    // Only between two fields, and one character: the first that is no blank, or "."
    if (t == 0 || t + 1 >= tokens.size() || !tokens[t - 1].field || !tokens[t + 1].field) continue;
    const QString kept = tokens[t].text.simplified().remove(QLatin1Char(' '));
    out += kept.isEmpty() ? QStringLiteral(".") : kept.left(1);
  }
  if (!out.contains(QLatin1Char('d')) || !out.contains(QLatin1Char('M')) || !out.contains(QLatin1Char('y')))
    return QStringLiteral("d.M.yyyy");
  return out;
}

QString ShortDateFormat() {
  if (!FormatOverride().isEmpty()) return FormatOverride();
  // The locale does not change while the program runs.
  static const QString system = CompactDateFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
  return system;
}

namespace {

// The fields of a numeric pattern; yearDigits 2 reads the year through the window.
bool ReadFields(std::string_view text, const Pattern& p, std::size_t yearDigits, int& year, int& month, int& day) {
  int d = 1, m = 1, y = 1;
  std::size_t at = 0;
  for (const Pattern::Piece& piece : p.pieces) {
    switch (piece.kind) {
      case Pattern::Day:
        if (!ReadNumber(text, at, 1, 2, d)) return false;
        break;
      case Pattern::Month:
        if (!ReadNumber(text, at, 1, 2, m)) return false;
        break;
      case Pattern::Year:
        if (!ReadNumber(text, at, yearDigits, yearDigits, y)) return false;
        if (yearDigits == 2) y = WindowedYear(y);
        break;
      case Pattern::Literal:
        if (text.substr(at, piece.literal.size()) != piece.literal) return false;
        at += piece.literal.size();
        break;
    }
  }
  if (at != text.size() || !IsValidDay(y, m, d)) return false;
  year = y;
  month = m;
  day = d;
  return true;
}

void AppendTwoDigits(std::string& out, int value) {
  out += char('0' + value / 10 % 10);
  out += char('0' + value % 10);
}

}  // namespace

std::string DateToShortText(const QDate& date, std::size_t fieldWidth) {
  const Patterns& p = CurrentPatterns();
  std::string full = QStringToAnsi(QLocale::c().toString(date, p.full.format));
  // The form depends on the field, not on the day, so a field's dates all look alike.
  const bool fits = p.full.numeric ? p.full.longest <= fieldWidth : full.size() <= fieldWidth;
  if (fits || !date.isValid()) return full;
  std::string out;
  for (const Pattern::Piece& piece : p.twoDigitYear.pieces) {
    switch (piece.kind) {
      case Pattern::Day: AppendTwoDigits(out, date.day()); break;
      case Pattern::Month: AppendTwoDigits(out, date.month()); break;
      case Pattern::Year: AppendTwoDigits(out, std::abs(date.year()) % 100); break;
      case Pattern::Literal: out += piece.literal; break;
    }
  }
  return out;
}

bool ShortTextToDateParts(std::string_view text, int& year, int& month, int& day) {
  text = TrimmedView(text);
  const Patterns& p = CurrentPatterns();
  if (p.full.numeric) {
    if (ReadFields(text, p.full, 4, year, month, day)) return true;
  } else {
    const QDate parsed = QLocale::c().toDate(AnsiToQString(std::string(text)), p.full.format);
    if (parsed.isValid()) {
      year = parsed.year();
      month = parsed.month();
      day = parsed.day();
      return true;
    }
  }
  return ReadFields(text, p.twoDigitYear, 2, year, month, day);
}

void FieldDateRange(std::size_t fieldWidth, QDate& first, QDate& last) {
  const Pattern& full = CurrentPatterns().full;
  // The same choice of form as DateToShortText; a format of names fits only a whole field.
  const bool fits = full.numeric ? full.longest <= fieldWidth : fieldWidth >= kWholeDateField;
  if (fits) {
    first = QDate(1, 1, 1);
    last = QDate(9999, 12, 31);
  } else {
    first = QDate(FirstWindowYear(), 1, 1);
    last = QDate(FirstWindowYear() + 99, 12, 31);
  }
}

bool ShortTextToDate(std::string_view text, QDate& date) {
  int year = 0, month = 0, day = 0;
  if (!ShortTextToDateParts(text, year, month, day)) return false;
  date = QDate(year, month, day);
  return true;
}

void SetShortDateFormatForTests(const QString& format) {
  FormatOverride() = format;
  ++FormatGeneration();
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
