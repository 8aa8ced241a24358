#include "documents/DocumentFormat.h"

#include <QDate>

#include "platform/core/ShortDate.h"

TDocumentHeader CurrentDocumentHeader;

namespace {

// The ten values added at positions 0..9 of a string under the given source. A
// selector outside 0..9 (only in a damaged header) is taken modulo 10, so that no
// byte of a file can reach outside the table.
std::array<std::uint8_t, 10> KeysOf(const TDocumentHeader& source) {
  std::array<std::uint8_t, 10> keys{};
  const bool old = source.HasMagic(OldDocumentMagic);
  for (std::size_t j = 0; j < 10; ++j) {
    if (old)
      keys[j] = j == 0 ? OldScramblerFirstKey : DocumentKeyTable[source.KeySelectors[j - 1] % 10];
    else
      keys[j] = DocumentKeyTable[source.KeySelectors[j] % 10];
  }
  return keys;
}

// The bytes added to a string's characters position by position under one selector
// source: its ten keys repeated over the 255 positions of a short string, for
// scrambling, and their negatives for unscrambling.
struct KeyStream {
  std::uint8_t Scramble[256];
  std::uint8_t Unscramble[256];
};

// The stream of the source; made once for each set of selectors and kept, since a
// document's records all use the same one.
const KeyStream& StreamOf(const TDocumentHeader& source) {
  struct Cached {
    bool Valid = false;
    std::uint8_t Id[11] = {};
    KeyStream Stream;
  };
  thread_local Cached cache;
  std::uint8_t id[11];
  id[0] = source.HasMagic(OldDocumentMagic) ? 1 : 0;
  std::memcpy(id + 1, source.KeySelectors, 10);
  if (!cache.Valid || std::memcmp(id, cache.Id, sizeof id) != 0) {
    const auto keys = KeysOf(source);
    for (std::size_t i = 0; i < 256; ++i) {
      cache.Stream.Scramble[i] = keys[i % 10];
      cache.Stream.Unscramble[i] = static_cast<std::uint8_t>(-keys[i % 10]);
    }
    std::memcpy(cache.Id, id, sizeof id);
    cache.Valid = true;
  }
  return cache.Stream;
}

// chars[i] += add[i] modulo 256 for i < n, eight bytes at a time: the low seven bits
// of each byte are added without carrying into the next byte, the top bit by xor.
void AddBytes(char* chars, const std::uint8_t* add, std::size_t n) {
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, chars + i, 8);
    std::memcpy(&b, add + i, 8);
    const std::uint64_t sum = ((a & kLow) + (b & kLow)) ^ ((a ^ b) & kHigh);
    std::memcpy(chars + i, &sum, 8);
  }
  for (; i < n; ++i) chars[i] = static_cast<char>(static_cast<std::uint8_t>(chars[i]) + add[i]);
}

void Apply(const KeyStream& stream, bool scramble, char* chars, std::size_t n) {
  const std::uint8_t* add = scramble ? stream.Scramble : stream.Unscramble;
  // Longer texts go on with the same cycle of ten.
  for (; n > 250; chars += 250, n -= 250) AddBytes(chars, add, 250);
  AddBytes(chars, add, n);
}

std::string Transformed(const std::string& text, const char* magic, bool scramble) {
  TDocumentHeader source = CurrentDocumentHeader;
  source.SetMagic(magic);
  std::string out = text.substr(0, 255);
  Apply(StreamOf(source), scramble, out.data(), out.size());
  return out;
}

// The string fields are encoded and decoded where they stand in the record bytes:
// a length byte, the characters, zeros up to the capacity. All N character bytes are
// copied and (un)scrambled, a fixed amount of work without branches on the length,
// and those past the text cleared afterwards.
template <std::size_t N>
void EncodeField(const KeyStream& keys, const ShortString<255>& from, std::uint8_t* at) {
  const std::size_t n = std::min<std::size_t>(from.Length, N);
  at[0] = static_cast<std::uint8_t>(n);
  std::memcpy(at + 1, from.Chars, N);
  AddBytes(reinterpret_cast<char*>(at + 1), keys.Scramble, N);
  std::memset(at + 1 + n, 0, N - n);
}

// Only the characters the old text held past the new one and the field's width are
// cleared, not all 255.
template <std::size_t N>
void DecodeField(const KeyStream& keys, const std::uint8_t* at, ShortString<255>& to) {
  const std::size_t n = std::min<std::size_t>(at[0], N);
  const std::size_t end = std::max<std::size_t>(N, to.Length);
  std::memcpy(to.Chars, at + 1, N);
  AddBytes(to.Chars, keys.Unscramble, N);
  std::memset(to.Chars + n, 0, end - n);
  to.Length = static_cast<std::uint8_t>(n);
}

template <typename Record>
void EncodeAs(const KeyStream& keys, const TEntryRecord& entry, std::uint8_t* out, std::uint8_t kind) {
  constexpr std::size_t dateCapacity = decltype(Record::Date)::Capacity;
  if (entry.Date.Length > dateCapacity) {
    // A whole date into a short date field (a window's entries saved after the
    // document became BigBase, an undone edit): the field's form keeps the day,
    // where cutting would not.
    const ShortString<255> date(EntryDateForKind(entry.Date.str(), kind));
    EncodeField<dateCapacity>(keys, date, out + offsetof(Record, Date));
  } else {
    EncodeField<dateCapacity>(keys, entry.Date, out + offsetof(Record, Date));
  }
  EncodeField<decltype(Record::ItemName)::Capacity>(keys, entry.ItemName, out + offsetof(Record, ItemName));
  EncodeField<decltype(Record::ShortcutCode)::Capacity>(keys, entry.ShortcutCode, out + offsetof(Record, ShortcutCode));
  EncodeField<decltype(Record::Note)::Capacity>(keys, entry.Note, out + offsetof(Record, Note));
  std::memset(out + offsetof(Record, Padding), 0, sizeof(Record::Padding));
  std::memcpy(out + offsetof(Record, Income), &entry.Income, 8);
  std::memcpy(out + offsetof(Record, Expense), &entry.Expense, 8);
}

template <typename Record>
bool DecodeAs(const KeyStream& keys, const std::uint8_t* in, TEntryRecord& entry) {
  DecodeField<decltype(Record::Date)::Capacity>(keys, in + offsetof(Record, Date), entry.Date);
  DecodeField<decltype(Record::ItemName)::Capacity>(keys, in + offsetof(Record, ItemName), entry.ItemName);
  DecodeField<decltype(Record::ShortcutCode)::Capacity>(keys, in + offsetof(Record, ShortcutCode), entry.ShortcutCode);
  DecodeField<decltype(Record::Note)::Capacity>(keys, in + offsetof(Record, Note), entry.Note);
  std::memcpy(&entry.Income, in + offsetof(Record, Income), 8);
  std::memcpy(&entry.Expense, in + offsetof(Record, Expense), 8);
  const bool income = ZeroNonFiniteAmount(entry.Income);
  return ZeroNonFiniteAmount(entry.Expense) || income;
}

}  // namespace

std::string ScrambleTextA(const std::string& text) { return Transformed(text, OldDocumentMagic, true); }
std::string UnscrambleTextA(const std::string& text) { return Transformed(text, OldDocumentMagic, false); }
std::string ScrambleTextB(const std::string& text) { return Transformed(text, DocumentMagic, true); }
std::string UnscrambleTextB(const std::string& text) { return Transformed(text, DocumentMagic, false); }

void ScrambleWith(const TDocumentHeader& source, char* chars, std::size_t n) { Apply(StreamOf(source), true, chars, n); }
void UnscrambleWith(const TDocumentHeader& source, char* chars, std::size_t n) {
  Apply(StreamOf(source), false, chars, n);
}

std::int32_t StringKey(const std::string& text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 255);
  std::int32_t h = 0;
  for (std::size_t p = 1; p <= n; ++p) {
    const std::int64_t c = static_cast<std::uint8_t>(text[p - 1]);
    const std::int64_t next = std::int64_t(h) * StringKeyMultiplier - h / std::int64_t(p) + c * std::int64_t(p) +
                              std::int64_t(n);
    h = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(next)));
  }
  return h;
}

void EncodeEntry(const TDocumentHeader& source, const TEntryRecord& entry, std::uint8_t* out) {
  const KeyStream& keys = StreamOf(source);
  switch (source.RecordSizeKind) {
    case 0: EncodeAs<TSmartBaseRecord>(keys, entry, out, 0); break;
    case 1: EncodeAs<TNormalBaseRecord>(keys, entry, out, 1); break;
    case 2: EncodeAs<TBigBaseRecord>(keys, entry, out, 2); break;
    default: break;
  }
}

bool DecodeEntry(const TDocumentHeader& source, const std::uint8_t* in, TEntryRecord& entry) {
  const KeyStream& keys = StreamOf(source);
  switch (source.RecordSizeKind) {
    case 0: return DecodeAs<TSmartBaseRecord>(keys, in, entry);
    case 1: return DecodeAs<TNormalBaseRecord>(keys, in, entry);
    case 2: return DecodeAs<TBigBaseRecord>(keys, in, entry);
    default: return false;
  }
}

const TRecordLayout* RecordLayoutOf(std::uint8_t kind) {
  static constexpr TRecordLayout layouts[] = {
      {sizeof(TSmartBaseRecord), offsetof(TSmartBaseRecord, Date), 10, offsetof(TSmartBaseRecord, ItemName), 20,
       offsetof(TSmartBaseRecord, ShortcutCode), offsetof(TSmartBaseRecord, Note), 20,
       offsetof(TSmartBaseRecord, Income), offsetof(TSmartBaseRecord, Expense)},
      {sizeof(TNormalBaseRecord), offsetof(TNormalBaseRecord, Date), 10, offsetof(TNormalBaseRecord, ItemName), 40,
       offsetof(TNormalBaseRecord, ShortcutCode), offsetof(TNormalBaseRecord, Note), 40,
       offsetof(TNormalBaseRecord, Income), offsetof(TNormalBaseRecord, Expense)},
      {sizeof(TBigBaseRecord), offsetof(TBigBaseRecord, Date), 8, offsetof(TBigBaseRecord, ItemName), 90,
       offsetof(TBigBaseRecord, ShortcutCode), offsetof(TBigBaseRecord, Note), 90,
       offsetof(TBigBaseRecord, Income), offsetof(TBigBaseRecord, Expense)},
  };
  return kind < 3 ? &layouts[kind] : nullptr;
}

TFieldUnscrambler::TFieldUnscrambler(const TDocumentHeader& source) {
  std::memcpy(keys_, StreamOf(source).Unscramble, sizeof keys_);
}

std::string EntryDateForKind(const std::string& text, std::uint8_t kind) {
  QDate date;
  if (!platform::ShortTextToDate(text, date)) return text;
  const std::string fitted = platform::DateToShortText(date, DateCapacityOf(kind));
  if (fitted != platform::DateToShortText(date)) return fitted;  // a short field: every date shortened
  // A whole field: a date as a short field holds it gets its whole year back; any
  // other date stays as it was written.
  return text == platform::DateToShortText(date, DateCapacityOf(std::uint8_t(TRecordSizeKind::BigBase))) ? fitted
                                                                                                          : text;
}
