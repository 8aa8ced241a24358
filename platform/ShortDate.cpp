#include "platform/ShortDate.h"

#include <QLocale>
#include <vector>

#include "platform/Codepage.h"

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
  return CompactDateFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
}

std::string DateToShortText(const QDate& date) {
  return QStringToAnsi(QLocale::c().toString(date, ShortDateFormat()));
}

bool ShortTextToDate(const std::string& text, QDate& date) {
  const QDate parsed = QLocale::c().toDate(AnsiToQString(text).trimmed(), ShortDateFormat());
  if (!parsed.isValid()) return false;
  date = parsed;
  return true;
}

void SetShortDateFormatForTests(const QString& format) { FormatOverride() = format; }

}  // namespace platform
