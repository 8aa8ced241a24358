/*
 * Keeps the language choice in Lng.opt, a single fixed-size record in the program folder, and
 * finds the folder the language files live in. ReadLanguageOption opens that record and falls back
 * to "English.lng" on any trouble. WriteLanguageOption replaces the file with one record and
 * throws when it cannot close it. LanguageFolder prefers an entry named exactly "Language" and
 * otherwise takes the first folder of that name in any letter case.
 */
#include "shell/LanguageOption.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "documents/DocumentFormat.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/RecordFile.h"
#include "platform/core/TextParts.h"

namespace {

constexpr char DefaultLanguageFile[] = "English.lng";
constexpr std::size_t LanguageOptionCapacity = 50;

// Lng.opt: one length-prefixed string of capacity 50, zeros behind the text.
struct TLanguageOption {
  ShortString<LanguageOptionCapacity> Name;
};
// One length byte plus 50 text bytes with no padding, so that reading sizeof record lines up with
// the file's layout.
static_assert(sizeof(TLanguageOption) == 51);

std::string LanguageOptionFile() { return platform::ProgramFolder() + "/Lng.opt"; }

using platform::Trimmed;

// A name that stands for a file of the language folder itself.
bool NamesFileInFolder(const std::string& name) {
  // The stored text may hold any byte, so ".", "..", a slash or an embedded NUL would make folder
  // + "/" + name leave the language folder.
  return name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

std::string LanguageFolder() {
  const std::string folder = platform::ProgramFolder();
  const QDir programFolder(platform::FileNameToQString(folder));
  if (programFolder.exists(QStringLiteral("Language"))) return folder + "/Language";
  const QStringList found = programFolder.entryList({QStringLiteral("language")}, QDir::Dirs | QDir::Hidden);
  // The entry found keeps its on-disk letters, as file-system bytes.
  if (!found.isEmpty()) return folder + "/" + QFile::encodeName(found.first()).toStdString();
  return folder + "/Language";
}

std::string ReadLanguageOption() {
  TLanguageOption record;
  platform::RecordFile file;
  file.Assign(LanguageOptionFile());
  if (!file.TryReset(platform::OpenMode::ReadOnly)) return DefaultLanguageFile;
  const bool whole = file.ReadUpTo(&record, sizeof record) == sizeof record;
  file.Close();
  if (!whole) return DefaultLanguageFile;
  const std::string name = record.Name.str();
  // Trimming only tests for blanks; the name is returned untrimmed.
  if (Trimmed(name).empty() || !NamesFileInFolder(name)) return DefaultLanguageFile;
  return name;
}

void WriteLanguageOption(const std::string& languageFileName) {
  TLanguageOption record;
  record.Name = languageFileName;
  platform::RecordFile file;
  file.Assign(LanguageOptionFile());
  file.Rewrite();
  file.Write(&record, sizeof record);
  if (!file.Close())
    throw platform::EInOutError(file.LastError(),
                                MessageWith(60, {platform::FileNameToAnsi(file.Name())}));
}
