// Import of old-version text documents into a new accounting document: the file is
// made by the fixture with the old writer's shift, imported into a target created as
// the import command creates it, and the target's bytes are checked on disk.
#include "documents/widgets/OldVersionImport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "documents/DocumentFile.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/OldVersionFixture.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::OldVersionEntryLine;
using testsupport::PlainEntry;

class OldVersionImportTest : public ::testing::Test {
 protected:
  // The captions come from the program folder's English language file, which the password prompt
  // read during an import uses.
  void SetUp() override {
    InitLanguageLists();
    LoadLanguageFile(folder.file("Language/English.lng"));
  }
  void TearDown() override { DoneLanguageLists(); }

  // Writes the source, creates the target as the import command does (NormalBase,
  // not owner-only), imports and closes the target.
  void Import(const std::string& sourceBytes) {
    ASSERT_TRUE(testsupport::WriteFileBytes(source, sourceBytes));
    // The target is opened as ImportTargetFile, which ImportOldVersionFile writes into. It must be
    // closed before its bytes are read back.
    CreateDocumentFile(ImportTargetFile, target, "jana", TRecordSizeKind::NormalBase, false);
    ImportOldVersionFile(source);
    ASSERT_TRUE(CloseDocumentFile(ImportTargetFile));
  }

  // The target on disk must be its header followed by exactly these entries, each
  // rendered independently in the NormalBase layout with the target's selectors.
  void ExpectTargetHolds(const std::vector<PlainEntry>& entries) {
    const std::string bytes = testsupport::ReadFileBytes(target);
    // A header is 32 bytes: the magic at 0, ten key selectors at 3 to 12, a four-byte field at 24
    // that is zero when the document is not owner-only, and the record-size kind at 29.
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(bytes.substr(0, 3), "FK3");
    EXPECT_EQ(bytes[29], 1) << "NormalBase";
    EXPECT_EQ(bytes.substr(24, 4), std::string(4, '\0')) << "not owner-only";
    testsupport::Selectors selectors;
    // The selectors are read back from the target's own header, so the expected records are
    // rendered with whatever selectors creation chose.
    for (std::size_t i = 0; i < 10; ++i) selectors[i] = static_cast<std::uint8_t>(bytes[3 + i]);
    std::string expected = bytes.substr(0, 32);
    for (const PlainEntry& e : entries) expected += testsupport::DocumentRecordBytes("FK3", selectors, 1, e);
    EXPECT_EQ(bytes, expected);
  }

  testsupport::TempProgramFolder folder;
  std::string source = folder.file("STARY.QEV");
  std::string target = folder.file("STARY.qv3");
};

struct ImportCase {
  const char* name;
  // OldVersionFileBytes applies the shift for the number of lines and joins the lines with
  // lineBreak.
  std::vector<std::string> lines;  // plain lines, before the old writer's shift
  const char* lineBreak;
  std::vector<PlainEntry> expected;
};

// The lengths are set against the 40-character item-name limit and the 255-character line limit.
const std::string Sixty(60, 'x');
const std::string Long250(250, 'y');

// A fraction text is read as an integer scaled by its length: " 5" gives 5/100, so 3.05, and "-5"
// gives -5/100, so 1 - 0.05 = 0.95. In the 255-character case, "d<!D!>" takes 6 characters and 250
// more reach 256, so every later marker is cut off. The 64 KiB case puts 65535 characters before
// the CR, which makes the CR the last byte of the first 65536-byte buffer and the LF the first
// byte of the next.
const ImportCase importCases[] = {
    {"whole entries, text after the closing marker ignored",
     {OldVersionEntryLine("01.02.2026", "Chlieb", "JED", "0", "1,20") + "ignored",
      OldVersionEntryLine("03.02.2026", "Mzda", "PRI", "1500", "0")},
     "\r\n",
     {{"01.02.2026", "Chlieb", "JED", "", 0, 1.2}, {"03.02.2026", "Mzda", "PRI", "", 1500, 0}}},
    {"LF line breaks", {OldVersionEntryLine("d1", "a", "A", "1", "2"), OldVersionEntryLine("d2", "b", "B", "3", "4")},
     "\n", {{"d1", "a", "A", "", 1, 2}, {"d2", "b", "B", "", 3, 4}}},
    {"CR line breaks", {OldVersionEntryLine("d1", "a", "A", "1", "2"), OldVersionEntryLine("d2", "b", "B", "3", "4")},
     "\r", {{"d1", "a", "A", "", 1, 2}, {"d2", "b", "B", "", 3, 4}}},
    {"an empty middle line is an empty entry",
     {OldVersionEntryLine("d1", "a", "A", "1", "0"), "", OldVersionEntryLine("d3", "c", "C", "0", "3")},
     "\r\n",
     {{"d1", "a", "A", "", 1, 0}, {}, {"d3", "c", "C", "", 0, 3}}},
    {"comma amounts read with a point, non-numbers count 0",
     {OldVersionEntryLine("d", "i", "K", "12,50", "abc"), OldVersionEntryLine("d", "i", "K", "-3,25", "1.5x")},
     "\r\n",
     {{"d", "i", "K", "", 12.5, 0}, {"d", "i", "K", "", -3.25, 0}}},
    {"a fraction with a blank or a sign is read as an integer after the point",
     {OldVersionEntryLine("d", "i", "K", "3. 5", "1.-5")}, "\r\n", {{"d", "i", "K", "", 3.05, 0.95}}},
    {"texts the number check passes but no amount reads count 0 and the import goes on",
     {OldVersionEntryLine("d", "i", "K", "3. ", "1.  "), OldVersionEntryLine("d", "j", "K", "2", "0")}, "\r\n",
     {{"d", "i", "K", "", 0, 0}, {"d", "j", "K", "", 2, 0}}},
    {"a 60-character item name keeps its first 40", {OldVersionEntryLine("d", Sixty, "K", "0", "0")}, "\r\n",
     {{"d", Sixty.substr(0, 40), "K", "", 0, 0}}},
    {"an item name without its closing marker is empty", {"14.12.2026<!D!>Obed"}, "\r\n",
     {{"14.12.2026", "", "", "", 0, 0}}},
    {"a line of only the date marker", {"<!D!>"}, "\r\n", {{}}},
    {"a capital Heslo: line is an entry, not a password",
     {OldVersionEntryLine("d", "i", "K", "1", "0"), "Heslo:tajne"},
     "\r\n",
     {{"d", "i", "K", "", 1, 0}, {}}},
    {"markers past the 255th character are lost with the rest of the line",
     {"d<!D!>" + Long250 + "<!M!>K<!S!>5<!P!>1<!V!>"}, "\r\n", {{"d", "", "", "", 0, 0}}},
    {"six lines (shift 7) wrap high letters past 255",
     std::vector<std::string>(6, OldVersionEntryLine("d", "\xC8\x61j \xFD\xFF", "K", "2", "0")), "\r\n",
     std::vector<PlainEntry>(6, PlainEntry{"d", "\xC8\x61j \xFD\xFF", "K", "", 2, 0})},
    {"a CR LF split across the reader's 64 KiB buffer is one break, a longer line keeps its start",
     {std::string(65535, 'x'), OldVersionEntryLine("d", "a", "A", "1", "0") + std::string(70000, 'z')}, "\r\n",
     {{}, {"d", "a", "A", "", 1, 0}}},
    {"seven lines (shift 1)", std::vector<std::string>(7, OldVersionEntryLine("d", "z", "K", "0", "2")), "\r\n",
     std::vector<PlainEntry>(7, PlainEntry{"d", "z", "K", "", 0, 2})},
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class ImportCases : public OldVersionImportTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportCases, WritesOneEntryPerLine) {
  const ImportCase& c = GetParam();
  Import(testsupport::OldVersionFileBytes(c.lines, c.lineBreak));
  ExpectTargetHolds(c.expected);
}

// Test names may hold only letters, digits and '_', so every other character becomes '_': "LF line
// breaks" turns into "LF_line_breaks".
INSTANTIATE_TEST_SUITE_P(Lines, ImportCases, ::testing::ValuesIn(importCases),
                         [](const ::testing::TestParamInfo<ImportCase>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

TEST(OldFormatShiftTest, DependsOnTheLineCountModuloTheFormatModulus) {
  // The shift is the line count % 7 + 1: 0 gives 1, 6 gives 7 and 7 wraps back to 1. The last case
  // checks a count near the int maximum.
  const int cases[][2] = {{0, 1}, {1, 2}, {4, 5}, {6, 7}, {7, 1}, {8, 2}, {2147483646, 2147483646 % 7 + 1}};
  for (const auto& c : cases) EXPECT_EQ(OldFormatShift(c[0]), c[1]) << c[0];
}

TEST(UnscrambleLinesTest, SubtractsTheShiftModulo256) {
  std::vector<std::string> lines = {"\x05\x41", "", std::string(1, '\0')};
  // Each byte drops by 6 modulo 256: 0x05 wraps to 0xFF, 0x41 becomes 0x3B (';') and 0x00 wraps to
  // 0xFA. The empty line stays empty.
  UnscrambleLines(lines, 6);
  EXPECT_EQ(lines, (std::vector<std::string>{"\xFF;", "", "\xFA"}));
}

// The lower-case "heslo:" line comes last, so the shift is taken over four lines.
const std::vector<std::string> ThreeEntriesAndPassword = {OldVersionEntryLine("d1", "a", "A", "1", "0"),
                                                          OldVersionEntryLine("d2", "b", "B", "2", "0"),
                                                          OldVersionEntryLine("d3", "c", "C", "3", "0"),
                                                          "heslo:Abc"};

TEST_F(OldVersionImportTest, PasswordLineIsAskedForAndNotImported) {
  // Four lines with the password line: the shift of four lines.
  testsupport::ModalResponder responder;
  // The first try is wrong, so the same prompt takes the second one. "abc" matches "Abc" because
  // ASCII letters compare without case.
  responder.expect("fheslo").fill("Edit1", "wrong").click("Button1").fill("Edit1", "abc").click("Button1");
  Import(testsupport::OldVersionFileBytes(ThreeEntriesAndPassword));
  // The prompt's Label2 shows caption 24 of the loaded language file, converted from the code
  // page.
  EXPECT_EQ(responder.last().label("Label2"), platform::AnsiToQString(GetLangText(CaptionTexts, 24)));
  // The three entries arrive and the password line adds no entry.
  ExpectTargetHolds({{"d1", "a", "A", "", 1, 0}, {"d2", "b", "B", "", 2, 0}, {"d3", "c", "C", "", 3, 0}});
}

TEST_F(OldVersionImportTest, CancelledPasswordImportsNothing) {
  testsupport::ModalResponder responder;
  // Cancelling drops even the three entries that come before the password line.
  responder.expect("fheslo").click("Button2");
  Import(testsupport::OldVersionFileBytes(ThreeEntriesAndPassword));
  ExpectTargetHolds({});
}

TEST_F(OldVersionImportTest, EmptyFileGivesEmptyDocument) {
  Import("");
  ExpectTargetHolds({});
}

TEST_F(OldVersionImportTest, UnreadableSourceThrowsAndLeavesTheTargetEmpty) {
  CreateDocumentFile(ImportTargetFile, target, "jana", TRecordSizeKind::NormalBase, false);
  // A source that cannot be opened throws EInOutError from the import itself.
  EXPECT_THROW(ImportOldVersionFile(folder.file("missing.qev")), platform::EInOutError);
  // The target still closes normally and holds only its header.
  ASSERT_TRUE(CloseDocumentFile(ImportTargetFile));
  ExpectTargetHolds({});
}

}  // namespace
