// The summary document file: layout, the row-text scrambler, and saving.
#include <gtest/gtest.h>

#include <cstring>

#include "documents/SummaryFile.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// Builds the 56-byte header image that saving must produce: the four magic bytes at offset 0, the
// date as a short string at 4 with capacity 12, the kind byte at 17, the period as a short string
// at 18 with capacity 30, the document count as a little-endian 16-bit value at 50 and the owner
// as a 32-bit value at 52.
std::string HeaderBytes(const std::string& magic, const std::string& date, std::uint8_t kind,
                        const std::string& period, std::uint16_t count, std::int32_t owner) {
  std::string h(56, '\0');
  h.replace(0, 4, magic.substr(0, 4));
  testsupport::PutShortString(h, 4, 12, date);
  h[17] = char(kind);
  testsupport::PutShortString(h, 18, 30, period);
  testsupport::PutLe16(h, 50, count);
  testsupport::PutLe32(h, 52, owner);
  return h;
}

// Builds one 60-byte row image. The caller passes the text already scrambled, because it is copied
// as given into the 37-character field at 0. Income and expense follow as doubles at 40 and 48,
// and the entry count as a 32-bit value at 56.
std::string RowBytes(const std::string& storedText, double income, double expense, std::int32_t count) {
  std::string r(60, '\0');
  testsupport::PutShortString(r, 0, 37, storedText);
  testsupport::PutDouble(r, 40, income);
  testsupport::PutDouble(r, 48, expense);
  testsupport::PutLe32(r, 56, count);
  return r;
}

// Linear membership test against SummaryKeepSet, so the tests can ask whether a byte is one the
// scrambler leaves alone.
bool IsKept(std::uint8_t c) {
  for (std::uint8_t k : SummaryKeepSet)
    if (k == c) return true;
  return false;
}

class SummaryFileTest : public ::testing::Test {
 protected:
  // Clears the injected write failure after each test, so a count armed in one test cannot fail a
  // write in the next.
  void TearDown() override { platform::FailNthRecordFileWriteForTests(0); }
  testsupport::TempProgramFolder folder_{false};
  // Declared after folder_ and so initialised after it; the path depends on the folder already
  // existing.
  std::string path_ = folder_.file("sum.sm3");
};

}  // namespace

TEST_F(SummaryFileTest, SaveWritesTheLayoutAndLoadReadsItBack) {
  TSummaryHeader header;
  std::memcpy(header.Magic, SummaryMagic, 4);
  header.CreationDate = "15.12.2026";
  header.SummaryKind = 3;
  header.PeriodText = "01.12.2026-15.12.2026";
  header.DocumentCount = 513;
  header.OwnerKey = -77;
  // The text is longer than the 37-character row field, so saving keeps only its first 37
  // characters.
  const std::string row40 = "Potraviny a drogerie (POT) 1234567890AB";
  platform::RecordFile file;
  // The same open call is used for saving. Its result is not checked here because the file does
  // not exist yet.
  OpenSummaryFile(file, path_, header);
  WriteSummaryHeader(file, header);
  TSummaryFileRecord rec;
  rec.RowText = row40;
  rec.Income = 1500.25;
  rec.Expense = 20;
  rec.EntryCount = 7;
  WriteSummaryRecord(file, rec);
  // WriteSummaryRecord changes the record it is given: afterwards RowText holds the truncated,
  // scrambled text that went to disk.
  EXPECT_EQ(rec.RowText.str(), ScrambleSumText(row40.substr(0, 37)));
  ASSERT_TRUE(CloseSummaryFile(file));

  // Bytes are compared only after a successful close, since that is when the saved contents
  // replace the file.
  EXPECT_EQ(testsupport::ReadFileBytes(path_),
            HeaderBytes("SUM3", "15.12.2026", 3, "01.12.2026-15.12.2026", 513, -77) +
                RowBytes(ScrambleSumText(row40.substr(0, 37)), 1500.25, 20, 7));

  TSummaryHeader read;
  ASSERT_TRUE(OpenSummaryFile(file, path_, read));
  EXPECT_EQ(read.PeriodText.str(), "01.12.2026-15.12.2026");
  EXPECT_EQ(read.DocumentCount, 513);
  // Rows are read only after SkipSummaryHeader, in the same order that saving uses: header first,
  // then rows.
  SkipSummaryHeader(file);
  TSummaryFileRecord back;
  ReadSummaryRecord(file, back);
  // Loading unscrambles the text, which gives back the 37-character prefix and not the full
  // original.
  EXPECT_EQ(back.RowText.str(), row40.substr(0, 37));
  EXPECT_EQ(back.Income, 1500.25);
  EXPECT_EQ(back.EntryCount, 7);
  EXPECT_TRUE(file.Eof());
  // Reading past the last row throws EInOutError; it does not return an empty record.
  EXPECT_THROW(ReadSummaryRecord(file, back), platform::EInOutError);
  EXPECT_TRUE(CloseSummaryFile(file));
}

TEST_F(SummaryFileTest, WhichFilesOpen) {
  struct Case {
    std::string bytes;
    bool opens;
  };
  // The magic must match exactly and case-sensitively, and a file even one byte shorter than the
  // 56-byte header is refused.
  const Case cases[] = {
      {HeaderBytes("SUM3", "", 2, "", 0, 0), true},
      {HeaderBytes("sum3", "", 2, "", 0, 0), false},
      {HeaderBytes("SUM4", "", 2, "", 0, 0), false},
      {HeaderBytes("SUM3", "", 2, "", 0, 0).substr(0, 55), false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testsupport::WriteFileBytes(path_, c.bytes));
    platform::RecordFile file;
    TSummaryHeader header;
    EXPECT_EQ(OpenSummaryFile(file, path_, header), c.opens) << c.bytes.size();
    if (c.opens) {
      EXPECT_TRUE(file.Eof());  // no rows
    }
  }
  platform::RecordFile file;
  TSummaryHeader header;
  EXPECT_FALSE(OpenSummaryFile(file, folder_.file("missing.sm3"), header));
}

TEST_F(SummaryFileTest, ScramblerKeepsTheSetAndEveryTextReadsBack) {
  std::string kept(SummaryKeepSet.begin(), SummaryKeepSet.end());
  EXPECT_EQ(ScrambleSumText(kept), kept);
  // Every character from the blank up, at every one of the ten positions.
  for (int shift = 0; shift < 10; ++shift) {
    // Leading blanks move every later character by one key position per pass. Over shifts 0 to 9,
    // each character meets each of the ten keys.
    std::string text(std::size_t(shift), ' ');
    for (int c = 32; c < 256; ++c) text.push_back(char(c));
    text = text.substr(0, 255);
    const std::string s = ScrambleSumText(text);
    ASSERT_EQ(s.size(), text.size());
    EXPECT_EQ(UnscrambleSumText(s), text) << shift;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (!IsKept(std::uint8_t(text[i]))) {
        // A character outside the keep set must never scramble into a member of it.
        EXPECT_FALSE(IsKept(std::uint8_t(s[i]))) << i;
      }
  }
  // Only the low byte of a key takes part, and the 11th character uses the 1st key.
  const std::string x = ScrambleSumText(std::string(11, 'a'));
  // The key's low byte is added with wrap-around at 256. The eleventh character repeats the first
  // because the key cycle is ten long.
  EXPECT_EQ(std::uint8_t(x[0]), std::uint8_t('a' + (SummaryKeyTable[0] & 0xFF)));
  EXPECT_EQ(x[10], x[0]);
  EXPECT_EQ(std::uint8_t(x[4]), std::uint8_t('a' + (SummaryKeyTable[4] & 0xFF)));
}

TEST_F(SummaryFileTest, FailedSaveLeavesThePreviousFile) {
  // The existing file is a valid header plus one row. The failed save must leave it byte for byte
  // as it was.
  const std::string before = HeaderBytes("SUM3", "1.1.2026", 0, "Leden/2026", 1, 0) + RowBytes("x", 1, 2, 3);
  ASSERT_TRUE(testsupport::WriteFileBytes(path_, before));
  TSummaryHeader header;
  platform::RecordFile file;
  ASSERT_TRUE(OpenSummaryFile(file, path_, header));
  WriteSummaryHeader(file, header);
  // The count starts at this call. The first record write after it succeeds, and the second one
  // throws.
  platform::FailNthRecordFileWriteForTests(2);
  TSummaryFileRecord rec;
  rec.RowText = "a";
  WriteSummaryRecord(file, rec);
  rec.RowText = "b";
  EXPECT_THROW(WriteSummaryRecord(file, rec), platform::EInOutError);
  // Close reports the failure with false, and the assertion below checks that the earlier file is
  // still on disk unchanged.
  EXPECT_FALSE(CloseSummaryFile(file));
  EXPECT_EQ(testsupport::ReadFileBytes(path_), before);
}
