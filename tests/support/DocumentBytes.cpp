#include "tests/support/DocumentBytes.h"

#include <cstring>

#include "documents/DocumentFormat.h"

namespace testsupport {

// Stores the low byte first, then the high byte; the string must already hold offset+1.
void PutLe16(std::string& bytes, std::size_t offset, std::uint16_t v) {
  bytes[offset] = char(v & 0xFF);
  bytes[offset + 1] = char(v >> 8);
}

// Going through the unsigned value writes a negative key as its two's-complement bytes, lowest
// byte first.
void PutLe32(std::string& bytes, std::size_t offset, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes[offset + std::size_t(i)] = char((u >> (8 * i)) & 0xFF);
}

// memcpy copies the double's bit pattern into an integer, so its eight bytes can be written lowest
// first like the integers.
void PutDouble(std::string& bytes, std::size_t offset, double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) bytes[offset + std::size_t(i)] = char((u >> (8 * i)) & 0xFF);
}

// Writes one length byte and then exactly capacity bytes, zero-padded, and truncates longer text;
// the field takes capacity+1 bytes, so capacity 10 at offset 13 fills bytes 13 to 23.
void PutShortString(std::string& bytes, std::size_t offset, std::size_t capacity, const std::string& text) {
  const std::size_t n = std::min(capacity, text.size());
  bytes[offset] = char(n);
  for (std::size_t i = 0; i < capacity; ++i) bytes[offset + 1 + i] = i < n ? text[i] : '\0';
}

// Adds a key byte, modulo 256, to each character, chosen by its position modulo 10; under "QV3"
// every tenth position uses OldScramblerFirstKey and the rest use selectors[j-1], otherwise
// selectors[j] is used; each call restarts at position 0.
std::string ScrambledForDocument(const std::string& magic, const Selectors& selectors, const std::string& text) {
  std::string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t j = i % 10;
    std::uint8_t add;
    if (magic == "QV3")
      add = j == 0 ? OldScramblerFirstKey : DocumentKeyTable[selectors[j - 1]];
    else
      add = DocumentKeyTable[selectors[j]];
    out[i] = char(std::uint8_t(std::uint8_t(out[i]) + add));
  }
  return out;
}

std::string DocumentHeaderBytes(const std::string& magic, const Selectors& selectors, const std::string& password,
                                std::int32_t ownerKey, std::uint8_t passwordFlag, std::uint8_t kind) {
  // The 32-byte header holds the magic in bytes 0 to 2, the ten selectors in 3 to 12, the password
  // field in 13 to 23, the owner key in 24 to 27, the flag in 28 and the kind in 29; the rest
  // stays zero.
  std::string h(32, '\0');
  h.replace(0, 3, magic.substr(0, 3));
  for (std::size_t i = 0; i < 10; ++i) h[3 + i] = char(selectors[i]);
  // Scrambling keeps the length, so cutting the password to 10 first makes it fit the 10-byte
  // capacity.
  PutShortString(h, 13, 10, ScrambledForDocument(magic, selectors, password.substr(0, 10)));
  PutLe32(h, 24, ownerKey);
  h[28] = char(passwordFlag);
  h[29] = char(kind);
  return h;
}

std::string DocumentRecordBytes(const std::string& magic, const Selectors& selectors, std::uint8_t kind,
                                const PlainEntry& e) {
  struct Layout {
    std::size_t size, date, dateCap, item, code, note, textCap, income, expense;
  };
  // The kind indexes these three layouts, so it must be 0, 1 or 2; for kind 0 the 76 bytes hold
  // the date at 0 to 10, the item at 11 to 31, the code at 32 to 37, the note at 38 to 58 and the
  // amounts at 60 and 68.
  static const Layout layouts[] = {
      {76, 0, 10, 11, 32, 38, 20, 60, 68},
      {116, 0, 10, 11, 52, 58, 40, 100, 108},
      {216, 0, 8, 9, 100, 106, 90, 200, 208},
  };
  const Layout& l = layouts[kind];
  // Each text is cut to its field's capacity and then scrambled, so the stored length byte counts
  // scrambled bytes of the cut text.
  auto s = [&](const std::string& t, std::size_t cap) {
    return ScrambledForDocument(magic, selectors, t.substr(0, cap));
  };
  std::string r(l.size, '\0');
  PutShortString(r, l.date, l.dateCap, s(e.Date, l.dateCap));
  PutShortString(r, l.item, l.textCap, s(e.ItemName, l.textCap));
  PutShortString(r, l.code, 5, s(e.ShortcutCode, 5));
  PutShortString(r, l.note, l.textCap, s(e.Note, l.textCap));
  PutDouble(r, l.income, e.Income);
  PutDouble(r, l.expense, e.Expense);
  return r;
}

}  // namespace testsupport
