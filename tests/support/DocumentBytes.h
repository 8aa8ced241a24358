#pragma once
// Documents built byte by byte for tests, independently of the engine's structs:
// every field is placed at its file offset by hand, and strings are scrambled by a
// separate rendering of the format's rule, with the format's key constants.
#include <array>
#include <cstdint>
#include <string>

#include "documents/DocumentFormat.h"

namespace testsupport {

using Selectors = std::array<std::uint8_t, 10>;

void PutLe16(std::string& bytes, std::size_t offset, std::uint16_t v);
void PutLe32(std::string& bytes, std::size_t offset, std::int32_t v);
void PutDouble(std::string& bytes, std::size_t offset, double v);
// A string[N] at an offset: length byte, the characters (cut to N), zeros after.
void PutShortString(std::string& bytes, std::size_t offset, std::size_t capacity, const std::string& text);

// The text as a document with this magic ("QV3" or "FK3") and these selectors stores it.
std::string ScrambledForDocument(const std::string& magic, const Selectors& selectors, const std::string& text);

// A 32-byte document header; the password is given plain and stored scrambled.
std::string DocumentHeaderBytes(const std::string& magic, const Selectors& selectors, const std::string& password,
                                std::int32_t ownerKey, std::uint8_t passwordFlag, std::uint8_t kind);

struct PlainEntry {
  std::string Date, ItemName, ShortcutCode, Note;
  double Income = 0, Expense = 0;
};

// The same entry as the program holds it.
inline TEntryRecord ToEntryRecord(const PlainEntry& p) {
  TEntryRecord e;
  e.Date = p.Date;
  e.ItemName = p.ItemName;
  e.ShortcutCode = p.ShortcutCode;
  e.Note = p.Note;
  e.Income = p.Income;
  e.Expense = p.Expense;
  return e;
}

// One record of a kind (0, 1, 2) of a document with this magic and these selectors.
std::string DocumentRecordBytes(const std::string& magic, const Selectors& selectors, std::uint8_t kind,
                                const PlainEntry& entry);

}  // namespace testsupport
