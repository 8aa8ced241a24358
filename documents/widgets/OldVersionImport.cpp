#include "documents/widgets/OldVersionImport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "documents/AmountText.h"
#include "documents/DocumentFile.h"
#include "documents/DocumentFormat.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/widgets/NumberCheck.h"

platform::RecordFile ImportTargetFile;

namespace {

constexpr std::size_t MaxLineLength = 255;
constexpr char PasswordPrefix[] = "heslo:";
constexpr int PasswordPromptCaption = 24;  // CaptionTexts: the import's password prompt

// The lines of a file read in turn, each cut to its first MaxLineLength bytes (the
// rest of a longer line is read past, never kept). A line ends at CR, LF or CR LF; a
// break at the very end starts no further line. Every other byte, NUL included, is
// text (shifted characters may be any byte).
class LineReader {
 public:
  explicit LineReader(platform::RecordFile& file) : file_(file) {}

  // The next line, or false at the end of the file.
  bool Next(std::string& line) {
    if (pos_ == length_ && !Fill()) return false;
    line.clear();
    for (;;) {
      std::size_t end = pos_;
      while (end < length_ && buffer_[end] != '\r' && buffer_[end] != '\n') ++end;
      if (line.size() < MaxLineLength)
        line.append(buffer_ + pos_, std::min(end - pos_, MaxLineLength - line.size()));
      if (end == length_) {
        pos_ = length_;
        if (!Fill()) return true;  // the last line has no break
        continue;
      }
      const char brk = buffer_[end];
      pos_ = end + 1;
      if (brk == '\r' && (pos_ < length_ || Fill()) && buffer_[pos_] == '\n') ++pos_;
      return true;
    }
  }

 private:
  bool Fill() {
    length_ = file_.ReadUpTo(buffer_, sizeof buffer_);
    pos_ = 0;
    return length_ > 0;
  }

  platform::RecordFile& file_;
  char buffer_[65536];
  std::size_t pos_ = 0;
  std::size_t length_ = 0;
};

void UnscrambleLine(std::string& line, int shift) {
  for (char& c : line) c = static_cast<char>(static_cast<std::uint8_t>(c) - shift);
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
  for (std::string& line : lines) UnscrambleLine(line, shift);
}

void ImportOldVersionFile(const std::string& sourcePath) {
  // The shift depends on the number of lines and the password line is the last one,
  // so the file is read twice: once to count its lines and keep the last, then line
  // by line into the document. Only one line is held at a time.
  platform::RecordFile file;
  file.Assign(sourcePath);
  file.Reset(platform::OpenMode::ReadOnly);
  std::uint64_t lineCount = 0;
  std::string line, last;
  {
    LineReader lines(file);
    while (lines.Next(line)) {
      ++lineCount;
      last.swap(line);
    }
  }
  const int shift = OldFormatShift(static_cast<int>(lineCount % OldFormatModulus));
  UnscrambleLine(last, shift);

  std::uint64_t entryCount = lineCount;
  if (lineCount > 0 && last.starts_with(PasswordPrefix)) {
    --entryCount;
    AskPassword(last.substr(sizeof PasswordPrefix - 1), GetLangText(CaptionTexts, PasswordPromptCaption));
    if (PasswordCancelled) return;
  }

  file.Seek(0);
  LineReader lines(file);
  for (std::uint64_t i = 0; i < entryCount && lines.Next(line); ++i) {
    UnscrambleLine(line, shift);
    TEntryRecord entry = EntryOfLine(line);
    entry.Date = EntryDateForKind(entry.Date.str(), CurrentDocumentHeader.RecordSizeKind);
    WriteDocumentRecord(ImportTargetFile, entry);
  }
  file.Close();
}
