/*
 * Parses an INI file once into sections of name and value pairs kept in file order, then answers
 * look-ups by case-insensitive linear search. Each bracketed line opens a section, and each
 * name=value line joins the section opened last.
 */
#include "platform/core/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "platform/core/Codepage.h"

namespace platform {
namespace {

QString DecodeText(const QByteArray& bytes) {
  QByteArray text = bytes;
  // A UTF-8 byte order mark is dropped, so it cannot reach the first section's name.
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8.decode(text);
  // A single invalid byte sends the whole file to the ANSI code page decoding.
  if (!utf8.hasError()) return decoded;
  return AnsiToQString(text.toStdString());
}

QString Unquoted(const QString& value) {
  if (value.size() >= 2) {
    const QChar first = value.front();
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
      return value.mid(1, value.size() - 2);
  }
  return value;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) {
  // A FIFO or a device where the file is expected is not waited on.
  if (!QFileInfo(fileName).isFile()) return;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QString text = DecodeText(file.read(MaxFileSize));

  Section* current = nullptr;
  for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.isEmpty() || line.front() == QLatin1Char(';') || line.front() == QLatin1Char('#')) continue;
    if (line.front() == QLatin1Char('[')) {
      const qsizetype close = line.indexOf(QLatin1Char(']'));
      // A "[" line without "]" is skipped, so the lines after it still join the previous section.
      if (close < 0) continue;
      sections_.push_back({line.mid(1, close - 1).trimmed().toString(), {}});
      current = &sections_.back();
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Lines before any section are dropped, as are lines without "=" and lines with an empty name
    // (equals is 0).
    if (!current || equals <= 0) continue;
    current->values.emplace_back(line.left(equals).trimmed().toString(),
                                 Unquoted(line.mid(equals + 1).trimmed().toString()));
  }
}

QStringList TIniFile::ReadSections() const {
  QStringList names;
  for (const Section& section : sections_) names << section.name;
  return names;
}

QString TIniFile::ReadString(const QString& section, const QString& name, const QString& defaultValue) const {
  for (const Section& s : sections_) {
    if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
    for (const auto& [key, value] : s.values)
      if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    // Only the first section of that name is searched; a value found only in a later one of the
    // same name gives the default.
    return defaultValue;
  }
  return defaultValue;
}

}  // namespace platform
