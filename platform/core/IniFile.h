#pragma once
// Reading an INI file: "[section]" lines open a section, "name=value" lines give
// its values, lines beginning with ";" or "#" are comments. Section and value names
// compare without regard to letter case; the first section of a name and the first
// value of a name in it count. A value is taken as written between the "=" and the
// end of its line, blanks around it removed, and one pair of matching quotes around
// it removed, so that a value may hold commas, "=" and quotes.
//
// The file is UTF-8; a file that is not valid UTF-8 is read as Windows-1250, the
// program's ANSI code page. The file is read once, when the object is made, and
// never written.
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

class TIniFile {
 public:
  // Reads the file; a missing or unreadable file, or one that is not a regular
  // file, reads as a file without sections.
  explicit TIniFile(const QString& fileName);

  // Every section name, in file order (a name given twice is listed twice).
  QStringList ReadSections() const;
  // The value, or the default when the section or the value is missing.
  QString ReadString(const QString& section, const QString& name, const QString& defaultValue) const;

  // Files past this size are read only this far.
  static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

 private:
  struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> values;
  };
  std::vector<Section> sections_;
};

}  // namespace platform
