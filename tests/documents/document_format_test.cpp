// The byte layouts of documents, the two string scramblers and the owner key.
#include <gtest/gtest.h>

#include <cstring>

#include "documents/DocumentFile.h"
#include "documents/DocumentFormat.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/TempProgramFolder.h"

using testsupport::PlainEntry;
using testsupport::Selectors;

namespace {

// The ten key selectors given to every header here; both the engine's header and the hand-built
// expected bytes use this same array.
const Selectors kSelectors = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};

// Copies exactly ten selector bytes into a default header and sets the magic, password and record
// kind; the owner key and password flag stay at the header's defaults unless the caller sets them.
TDocumentHeader MakeHeader(const char* magic, std::uint8_t kind, const std::string& password = "") {
  TDocumentHeader h;
  h.SetMagic(magic);
  std::memcpy(h.KeySelectors, kSelectors.data(), 10);
  h.Password = password;
  h.RecordSizeKind = kind;
  return h;
}

// Letters cycling through 26 from first, e.g. Chars(28) is "a" to "z" followed by "ab".
std::string Chars(std::size_t n, char first = 'a') {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(char(first + i % 26));
  return s;
}

}  // namespace

// Writes one document per kind through the engine and compares every byte of the
// file with the layout built by hand; then reads the entry back, with the cuts. A
// whole date is too long for the BigBase date field and is stored with a two-digit
// year, never cut.
TEST(DocumentFormat, EveryRecordLayoutByteForByteAndRoundTrip) {
  // For each record kind: the date form expected in the file and how many characters of item name
  // and note come back.
  struct Case {
    std::uint8_t kind;
    const char* storedDate;
    std::size_t textKept;
  };
  // The item name is 28 bytes and the note 95, so kind 0 cuts both fields, while kinds 1 and 2 cut
  // only the note, to 40 and 90 characters.
  const Case cases[] = {{0, "14.12.2026", 20}, {1, "14.12.2026", 40}, {2, "14.12.26", 90}};
  const PlainEntry plain{"14.12.2026", Chars(25) + "\x9A\xE8\xBE", "FOOD", Chars(95, 'A'), 1234.5, -0.25};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // A fresh temporary folder per kind, so each document is written into a new file.
    testsupport::TempProgramFolder folder(false);
    const std::string path = folder.file("doc.qv3");
    TDocumentHeader header = MakeHeader(DocumentMagic, c.kind, "Tajne1");
    // A negative owner key and a set password flag must reach the header bytes unchanged.
    header.OwnerKey = -123456;
    header.PasswordFlag = 1;
    platform::RecordFile file;
    file.Assign(path);
    WriteNewDocumentHeader(file, header);
    WriteDocumentRecord(file, testsupport::ToEntryRecord(plain));
    // The file must close successfully before its bytes are read and compared.
    ASSERT_TRUE(CloseDocumentFile(file));

    // Only the date differs from what was written; the text fields are passed in full.
    PlainEntry stored = plain;
    stored.Date = c.storedDate;
    // The engine's DocumentMagic is expected to appear as "FK3" in the written bytes.
    const std::string expected = testsupport::DocumentHeaderBytes("FK3", kSelectors, "Tajne1", -123456, 1, c.kind) +
                                 testsupport::DocumentRecordBytes("FK3", kSelectors, c.kind, stored);
    EXPECT_EQ(testsupport::ReadFileBytes(path), expected);

    TDocumentHeader read;
    // The same RecordFile object is reopened after it was closed.
    ASSERT_TRUE(OpenDocumentFile(file, path, read));
    EXPECT_EQ(read.Password.str(), "Tajne1");
    TEntryRecord entry;
    ReadDocumentRecord(file, entry);
    EXPECT_EQ(entry.Date.str(), stored.Date);
    EXPECT_EQ(entry.ItemName.str(), plain.ItemName.substr(0, c.textKept));
    EXPECT_EQ(entry.ShortcutCode.str(), "FOOD");
    EXPECT_EQ(entry.Note.str(), plain.Note.substr(0, c.textKept));
    EXPECT_EQ(entry.Income, 1234.5);
    EXPECT_EQ(entry.Expense, -0.25);
    // The document holds a single record, so reading it reaches the end of the file.
    EXPECT_TRUE(file.Eof());
    EXPECT_TRUE(CloseDocumentFile(file));
  }
}

// A file built byte by byte under the older "QV3" magic must open, yield its password and decode
// its fields through scrambler A; all the values fit kind 1's limits, so nothing is cut.
TEST(DocumentFormat, OldFormatRecordsDecodeWithScramblerA) {
  testsupport::TempProgramFolder folder(false);
  const std::string path = folder.file("old.qv3");
  const PlainEntry plain{"01.02.2003", "Chl\xE9" "b a m\xE1slo", "JID", "Pozn\xE1mka", 12, 3.5};
  ASSERT_TRUE(testsupport::WriteFileBytes(path, testsupport::DocumentHeaderBytes("QV3", kSelectors, "heslo", 0, 1, 1) +
                                                    testsupport::DocumentRecordBytes("QV3", kSelectors, 1, plain)));
  platform::RecordFile file;
  TDocumentHeader header;
  ASSERT_TRUE(OpenDocumentFile(file, path, header));
  EXPECT_EQ(header.Password.str(), "heslo");
  TEntryRecord entry;
  ReadDocumentRecord(file, entry);
  EXPECT_EQ(entry.ItemName.str(), plain.ItemName);
  EXPECT_EQ(entry.Note.str(), plain.Note);
  EXPECT_EQ(entry.Income, 12);
}

TEST(DocumentFormat, ScramblersRoundTripEveryLengthAndRepeatEveryTenCharacters) {
  // The scramblers take their keys from the global current header, so it must be set before any
  // call.
  CurrentDocumentHeader = MakeHeader(DocumentMagic, 1);
  std::memcpy(CurrentDocumentHeader.KeySelectors, kSelectors.data(), 10);
  struct Pair {
    const char* name;
    std::string (*scramble)(const std::string&);
    std::string (*unscramble)(const std::string&);
  };
  const Pair pairs[] = {{"A", ScrambleTextA, UnscrambleTextA}, {"B", ScrambleTextB, UnscrambleTextB}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.name);
    // Every length from 0 to 255, with contents that change with both index and length; scrambling
    // must keep the length, and unscrambling must restore the input exactly.
    for (std::size_t len = 0; len <= 255; ++len) {
      std::string text;
      for (std::size_t i = 0; i < len; ++i) text.push_back(char((i * 37 + len) & 0xFF));
      const std::string s = p.scramble(text);
      ASSERT_EQ(s.size(), len);
      ASSERT_EQ(p.unscramble(s), text) << len;
    }
    // Thirty-one equal characters: positions 0, 10, 20 and 30 share one key, so their outputs
    // match.
    const std::string same(31, 'x');
    const std::string s = p.scramble(same);
    EXPECT_EQ(s[10], s[0]);
    EXPECT_EQ(s[20], s[0]);
    EXPECT_EQ(s[30], s[0]);
    EXPECT_EQ(p.scramble(""), "");
  }
  // B follows the selectors; A takes its 2nd..10th keys from selectors 1..9.
  EXPECT_EQ(ScrambleTextB("\x01"), std::string(1, char(1 + DocumentKeyTable[kSelectors[0]])));
  // Scrambler A's first character uses a fixed key and its second uses selector 0's table entry.
  EXPECT_EQ(ScrambleTextA("\x01\x01"), std::string({char(1 + OldScramblerFirstKey),
                                                    char(1 + DocumentKeyTable[kSelectors[0]])}));
  // Input longer than 255 characters comes back cut to 255.
  EXPECT_EQ(ScrambleTextB(Chars(300)).size(), 255u);
}

TEST(DocumentFormat, StringKey) {
  EXPECT_EQ(StringKey(""), 0);
  // h = 0*31 - 0 + 97*1 + 2 = 99; then 99*31 - 49 + 98*2 + 2 = 3218.
  EXPECT_EQ(StringKey("ab"), 3218);
  // A long name wraps as 32-bit arithmetic, computed here on unsigned values.
  const std::string name = Chars(255, 'A') + "\xFF";
  // Repeats the key formula for each position p from 1: h*31 minus h/p (a signed, truncating
  // division) plus byte*p plus the length; the multiply and add are done unsigned, so they wrap
  // modulo 2^32. Only the first 255 bytes take part and the length term is 255, so the trailing
  // 256th byte must not change the key.
  std::uint32_t h = 0;
  for (std::uint32_t p = 1; p <= 255; ++p) {
    const std::int32_t signedH = std::int32_t(h);
    h = h * 31u - std::uint32_t(signedH / std::int32_t(p)) + std::uint32_t(std::uint8_t(name[p - 1])) * p + 255u;
  }
  EXPECT_EQ(StringKey(name), std::int32_t(h));
  // Dropping one character changes both the byte sum and the length term.
  EXPECT_NE(StringKey(name.substr(0, 255)), StringKey(name.substr(0, 254)));
}

TEST(DocumentFormat, MagicIsComparedWithCaseAndUnknownKindsAreRefused) {
  testsupport::TempProgramFolder folder(false);
  struct Case {
    std::string bytes;
    bool opens;
  };
  // The magic is compared with case, so "fk3" and "XYZ" are refused; kinds 1 and 2 open, while 3
  // and 255 do not; a header cut to 31 bytes is refused.
  const Case cases[] = {
      {testsupport::DocumentHeaderBytes("FK3", kSelectors, "", 0, 0, 1), true},
      {testsupport::DocumentHeaderBytes("QV3", kSelectors, "", 0, 0, 2), true},
      {testsupport::DocumentHeaderBytes("fk3", kSelectors, "", 0, 0, 1), false},
      {testsupport::DocumentHeaderBytes("XYZ", kSelectors, "", 0, 0, 1), false},
      {testsupport::DocumentHeaderBytes("FK3", kSelectors, "", 0, 0, 3), false},
      {testsupport::DocumentHeaderBytes("FK3", kSelectors, "", 0, 0, 255), false},
      {testsupport::DocumentHeaderBytes("FK3", kSelectors, "", 0, 0, 1).substr(0, 31), false},
  };
  for (const Case& c : cases) {
    // The trace reads the record kind from byte 29 of the header, or shows -1 when the bytes are
    // too short.
    SCOPED_TRACE(c.bytes.substr(0, 3) + " kind " + std::to_string(c.bytes.size() > 29 ? int(std::uint8_t(c.bytes[29])) : -1));
    const std::string path = folder.file("x.qv3");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, c.bytes));
    // Clearing the global header before each open makes the refusal check see only what this open
    // left behind.
    CurrentDocumentHeader = TDocumentHeader{};
    platform::RecordFile file;
    TDocumentHeader header;
    EXPECT_EQ(OpenDocumentFile(file, path, header), c.opens);
    // A refused file leaves the current header as it was.
    if (!c.opens) {
      EXPECT_FALSE(CurrentDocumentHeader.HasKnownMagic());
    }
  }
}
