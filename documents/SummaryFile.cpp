#include "documents/SummaryFile.h"

#include <cstring>

namespace {

constexpr bool InKeepSet(std::uint8_t c) {
  for (std::uint8_t k : SummaryKeepSet)
    if (k == c) return true;
  return false;
}

constexpr std::array<bool, 256> KeptTable = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[std::size_t(c)] = InKeepSet(std::uint8_t(c));
  return table;
}();

constexpr bool Kept(std::uint8_t c) { return KeptTable[c]; }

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

// The key of every position of a short string, for scrambling and unscrambling.
struct SumKeyStream {
  std::uint8_t Add[256];
};

constexpr SumKeyStream MakeStream(bool scramble) {
  SumKeyStream s{};
  for (std::size_t i = 0; i < 256; ++i)
    s.Add[i] = static_cast<std::uint8_t>(scramble ? KeyAt(i % 10) : -KeyAt(i % 10));
  return s;
}
constexpr SumKeyStream ScrambleStream = MakeStream(true);
constexpr SumKeyStream UnscrambleStream = MakeStream(false);

// Every kept letter lies at 0xE0 or above.
constexpr bool KeptLettersAreHigh() {
  for (std::uint8_t k : SummaryKeepSet)
    if (k < 0xE0) return false;
  return true;
}
static_assert(KeptLettersAreHigh());

void TransformSpan(char* chars, std::size_t n, const std::uint8_t* add) {
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  std::size_t i = 0;
  // Eight characters at a time while none of them can be a kept letter (none has
  // its three top bits set): a byte-wise add without carries between the bytes.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, chars + i, 8);
    if ((a & (a << 1) & (a << 2) & kHigh) != 0) break;
    std::memcpy(&b, add + i, 8);
    const std::uint64_t sum = ((a & kLow) + (b & kLow)) ^ ((a ^ b) & kHigh);
    std::memcpy(chars + i, &sum, 8);
  }
  for (; i < n; ++i) {
    const auto c = static_cast<std::uint8_t>(chars[i]);
    if (!Kept(c)) chars[i] = static_cast<char>(c + add[i]);
  }
}

void Transform(char* chars, std::size_t n, bool scramble) {
  const std::uint8_t* add = scramble ? ScrambleStream.Add : UnscrambleStream.Add;
  // Longer texts go on with the same cycle of ten.
  for (; n > 250; chars += 250, n -= 250) TransformSpan(chars, 250, add);
  TransformSpan(chars, n, add);
}

std::string Transformed(const std::string& text, bool scramble) {
  std::string out = text.substr(0, 255);
  Transform(out.data(), out.size(), scramble);
  return out;
}

// A row text cut to its capacity and (un)scrambled where it stands, the bytes past
// its length zero.
void TransformRowText(ShortString<37>& text, bool scramble) {
  if (text.Length > 37) text.Length = 37;
  std::memset(text.Chars + text.Length, 0, 37 - text.Length);
  Transform(text.Chars, text.Length, scramble);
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

bool ReadSummaryRecord(platform::RecordFile& file, TSummaryFileRecord& record) {
  file.Read(&record, SummaryRecordSize);
  TransformRowText(record.RowText, false);
  const bool income = ZeroNonFiniteAmount(record.Income);
  return ZeroNonFiniteAmount(record.Expense) || income;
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
  TransformRowText(record.RowText, true);
  TSummaryFileRecord stored = record;
  stored.Reserved[0] = stored.Reserved[1] = 0;
  file.Write(&stored, SummaryRecordSize);
}

bool CloseSummaryFile(platform::RecordFile& file) { return file.Close(); }
