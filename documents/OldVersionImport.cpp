#include "documents/OldVersionImport.h"

#include <cstddef>
#include <cstdint>

#include "documents/DocumentFile.h"
#include "documents/Helpers.h"
#include "documents/LanguageTexts.h"
#include "documents/MessageBox.h"

platform::RecordFile ImportTargetFile;

namespace {

constexpr std::size_t MaxLineLength = 255;
constexpr char PasswordPrefix[] = "heslo:";
constexpr int PasswordPromptCaption = 24;  // CaptionTexts: the import's password prompt

// The whole file as bytes; a file that cannot be opened or read throws EInOutError.
std::string ReadWholeFile(const std::string& path) {
  platform::RecordFile file;
  file.Assign(path);
  file.Reset(platform::OpenMode::ReadOnly);
  std::string bytes;
  char buffer[65536];
  while (const std::size_t n = file.ReadUpTo(buffer, sizeof buffer)) bytes.append(buffer, n);
  file.Close();
  return bytes;
}

// A line ends at CR, LF or CR LF; a break at the very end starts no further line.
// Every other byte, NUL included, is text (shifted characters may be any byte).
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(bytes.substr(start, i - start));
    i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// 1-based position of the first occurrence of the marker, 0 when it does not occur.
long MarkerPosition(const std::string& line, const char* marker) {
  const std::size_t p = line.find(marker);
  return p == std::string::npos ? 0 : static_cast<long>(p) + 1;
}

// count characters from the 1-based position start: a start below 1 counts as 1, a
// count of 0 or less gives the empty text, and the text ends at the end of the line.
std::string Characters(const std::string& line, long start, long count) {
  if (start < 1) start = 1;
  if (count <= 0 || start > static_cast<long>(line.size())) return {};
  return line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

// The amount of an imported text; a text that is no number counts 0.
double ImportedAmount(std::string text) {
  if (!CheckNumber(text, false)) return 0;
  try {
    return TextToAmount(text);
  } catch (const EConvertError&) {
    return 0;  // e.g. a fraction too long for the conversion
  }
}

constexpr long MarkerLength = 5;

TEntryRecord EntryOfLine(const std::string& line) {
  const long d = MarkerPosition(line, "<!D!>");
  const long m = MarkerPosition(line, "<!M!>");
  const long s = MarkerPosition(line, "<!S!>");
  const long p = MarkerPosition(line, "<!P!>");
  const long v = MarkerPosition(line, "<!V!>");
  // The text between an opening and a closing marker.
  const auto between = [&line](long open, long close) {
    return Characters(line, open + MarkerLength, close - open - MarkerLength);
  };
  TEntryRecord entry;
  entry.Date = Characters(line, 1, d - 1);
  entry.ItemName = between(d, m);
  entry.ShortcutCode = between(m, s);
  entry.Income = ImportedAmount(between(s, p));
  entry.Expense = ImportedAmount(between(p, v));
  return entry;
}

}  // namespace

int OldFormatShift(int lineCount) { return lineCount % OldFormatModulus + 1; }

void UnscrambleLines(std::vector<std::string>& lines, int shift) {
  for (std::string& line : lines)
    for (char& c : line) c = static_cast<char>(static_cast<std::uint8_t>(c) - shift);
}

void ImportOldVersionFile(const std::string& sourcePath) {
  std::vector<std::string> lines = SplitLines(ReadWholeFile(sourcePath));
  // Only the count modulo the modulus matters, so no count overflows an int.
  UnscrambleLines(lines, OldFormatShift(static_cast<int>(lines.size() % OldFormatModulus)));
  for (std::string& line : lines)
    if (line.size() > MaxLineLength) line.resize(MaxLineLength);

  if (!lines.empty() && lines.back().starts_with(PasswordPrefix)) {
    const std::string password = lines.back().substr(sizeof PasswordPrefix - 1);
    lines.pop_back();
    AskPassword(password, GetLangText(CaptionTexts, PasswordPromptCaption));
    if (PasswordCancelled) return;
  }

  for (const std::string& line : lines) WriteDocumentRecord(ImportTargetFile, EntryOfLine(line));
}
