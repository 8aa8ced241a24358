#include "documents/DocumentFormat.h"

#include "documents/DocumentFile.h"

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

void Apply(const std::array<std::uint8_t, 10>& keys, bool scramble, char* chars, std::size_t n) {
  for (std::size_t i = 0, j = 0; i < n; ++i, j = j == 9 ? 0 : j + 1) {
    const auto c = static_cast<std::uint8_t>(chars[i]);
    chars[i] = static_cast<char>(scramble ? c + keys[j] : c - keys[j]);
  }
}

std::string Transformed(const std::string& text, const char* magic, bool scramble) {
  TDocumentHeader source = CurrentDocumentHeader;
  source.SetMagic(magic);
  std::string out = text.substr(0, 255);
  Apply(KeysOf(source), scramble, out.data(), out.size());
  return out;
}

template <std::size_t N>
void EncodeField(const std::array<std::uint8_t, 10>& keys, const ShortString<255>& from, ShortString<N>& to) {
  to.assign(std::string_view(from.Chars, std::min<std::size_t>(from.Length, N)));
  Apply(keys, true, to.Chars, to.Length);
}

template <std::size_t N>
void DecodeField(const std::array<std::uint8_t, 10>& keys, const ShortString<N>& from, ShortString<255>& to) {
  to.assign(std::string_view(from.Chars, std::min<std::size_t>(from.Length, N)));
  Apply(keys, false, to.Chars, to.Length);
}

template <typename Record>
void EncodeAs(const std::array<std::uint8_t, 10>& keys, const TEntryRecord& entry, std::uint8_t* out) {
  Record r{};
  EncodeField(keys, entry.Date, r.Date);
  EncodeField(keys, entry.ItemName, r.ItemName);
  EncodeField(keys, entry.ShortcutCode, r.ShortcutCode);
  EncodeField(keys, entry.Note, r.Note);
  r.Income.set(entry.Income);
  r.Expense.set(entry.Expense);
  std::memcpy(out, &r, sizeof r);
}

template <typename Record>
void DecodeAs(const std::array<std::uint8_t, 10>& keys, const std::uint8_t* in, TEntryRecord& entry) {
  Record r;
  std::memcpy(&r, in, sizeof r);
  DecodeField(keys, r.Date, entry.Date);
  DecodeField(keys, r.ItemName, entry.ItemName);
  DecodeField(keys, r.ShortcutCode, entry.ShortcutCode);
  DecodeField(keys, r.Note, entry.Note);
  entry.Income = r.Income.get();
  entry.Expense = r.Expense.get();
}

}  // namespace

std::string ScrambleTextA(const std::string& text) { return Transformed(text, OldDocumentMagic, true); }
std::string UnscrambleTextA(const std::string& text) { return Transformed(text, OldDocumentMagic, false); }
std::string ScrambleTextB(const std::string& text) { return Transformed(text, DocumentMagic, true); }
std::string UnscrambleTextB(const std::string& text) { return Transformed(text, DocumentMagic, false); }

void ScrambleWith(const TDocumentHeader& source, char* chars, std::size_t n) { Apply(KeysOf(source), true, chars, n); }
void UnscrambleWith(const TDocumentHeader& source, char* chars, std::size_t n) {
  Apply(KeysOf(source), false, chars, n);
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
  const auto keys = KeysOf(source);
  switch (source.RecordSizeKind) {
    case 0: EncodeAs<TSmartBaseRecord>(keys, entry, out); break;
    case 1: EncodeAs<TNormalBaseRecord>(keys, entry, out); break;
    case 2: EncodeAs<TBigBaseRecord>(keys, entry, out); break;
    default: break;
  }
}

void DecodeEntry(const TDocumentHeader& source, const std::uint8_t* in, TEntryRecord& entry) {
  const auto keys = KeysOf(source);
  switch (source.RecordSizeKind) {
    case 0: DecodeAs<TSmartBaseRecord>(keys, in, entry); break;
    case 1: DecodeAs<TNormalBaseRecord>(keys, in, entry); break;
    case 2: DecodeAs<TBigBaseRecord>(keys, in, entry); break;
    default: break;
  }
}
