#include "documents/SummaryFile.h"

#include <cstring>

namespace {

constexpr bool Kept(std::uint8_t c) {
  for (std::uint8_t k : SummaryKeepSet)
    if (k == c) return true;
  return false;
}

constexpr std::uint8_t KeyAt(std::size_t j) { return static_cast<std::uint8_t>(SummaryKeyTable[j] & 0xFF); }

// The choice of keys and kept letters must keep every text character outside the
// set from being scrambled into it, or it would read back as that letter.
constexpr bool NoCharacterScrambledIntoKeepSet() {
  for (std::size_t j = 0; j < 10; ++j)
    for (int c = 32; c < 256; ++c)
      if (!Kept(std::uint8_t(c)) && Kept(std::uint8_t(c + KeyAt(j)))) return false;
  return true;
}
static_assert(NoCharacterScrambledIntoKeepSet());

std::string Transformed(const std::string& text, bool scramble) {
  std::string out = text.substr(0, 255);
  for (std::size_t i = 0, j = 0; i < out.size(); ++i, j = j == 9 ? 0 : j + 1) {
    const auto c = static_cast<std::uint8_t>(out[i]);
    if (Kept(c)) continue;
    out[i] = static_cast<char>(scramble ? c + KeyAt(j) : c - KeyAt(j));
  }
  return out;
}

}  // namespace

std::string ScrambleSumText(const std::string& text) { return Transformed(text, true); }
std::string UnscrambleSumText(const std::string& text) { return Transformed(text, false); }

bool OpenSummaryFile(platform::RecordFile& file, const std::string& name, TSummaryHeader& header) {
  file.Assign(name);
  if (!file.TryReset(platform::OpenMode::ReadWrite)) return false;
  if (file.Size() < std::int64_t(SummaryHeaderSize)) return false;
  file.Read(&header, SummaryHeaderSize);
  return std::memcmp(header.Magic, SummaryMagic, 4) == 0;
}

void SkipSummaryHeader(platform::RecordFile& file) {
  file.Reset(platform::OpenMode::ReadWrite);
  TSummaryHeader skipped;
  file.Read(&skipped, SummaryHeaderSize);
}

void ReadSummaryRecord(platform::RecordFile& file, TSummaryFileRecord& record) {
  file.Read(&record, SummaryRecordSize);
  record.RowText.assign(UnscrambleSumText(record.RowText.str()));
}

void WriteSummaryHeader(platform::RecordFile& file, const TSummaryHeader& header) {
  file.Rewrite();
  TSummaryHeader stored = header;
  stored.CreationDate.assign(header.CreationDate.str());
  stored.PeriodText.assign(header.PeriodText.str());
  stored.Reserved = 0;
  file.Write(&stored, SummaryHeaderSize);
}

void WriteSummaryRecord(platform::RecordFile& file, TSummaryFileRecord& record) {
  record.RowText.assign(ScrambleSumText(record.RowText.str()));
  TSummaryFileRecord stored = record;
  stored.Reserved[0] = stored.Reserved[1] = 0;
  file.Write(&stored, SummaryRecordSize);
}

bool CloseSummaryFile(platform::RecordFile& file) { return file.Close(); }
