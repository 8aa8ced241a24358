// The summary document without a window: a run's result, loading and saving *.sm3
// files byte by byte, its cells as a grid reads them, and the chart's values.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <QString>

#include "documents/AmountText.h"
#include "platform/core/Codepage.h"
#include "documents/SummaryFile.h"
#include "summaries/core/SummaryDocument.h"
#include "summaries/core/SummaryRun.h"
#include "summaries/core/SummaryTexts.h"
#include "tests/summaries/SummaryFixture.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// Texts are stored as Windows-1250 bytes.
std::string A(const char* utf8) { return platform::QStringToAnsi(QString::fromUtf8(utf8)); }

// Builds a 56-byte header. It holds "SUM3" at 0, the date field from 4 with 12 characters, the
// kind byte at 17, the period field from 18 with 30 characters, a little-endian 16-bit document
// count at 50 and a 32-bit owner key at 52.
std::string HeaderBytes(const std::string& period, std::uint16_t count, std::int32_t owner,
                        const std::string& date = "17.12.2026", std::uint8_t kind = 1) {
  std::string h(56, '\0');
  h.replace(0, 4, "SUM3");
  testsupport::PutShortString(h, 4, 12, date);
  h[17] = char(kind);
  testsupport::PutShortString(h, 18, 30, period);
  testsupport::PutLe16(h, 50, count);
  testsupport::PutLe32(h, 52, owner);
  return h;
}

// Builds a 60-byte row. The label is cut to 37 characters and scrambled with ScrambleSumText at 0,
// followed by income and expense doubles at 40 and 48 and a 32-bit entry count at 56. Expected
// files can therefore be written from the plain text a cell shows.
std::string RowBytes(const std::string& plainText, double income, double expense, std::int32_t count) {
  std::string r(60, '\0');
  testsupport::PutShortString(r, 0, 37, ScrambleSumText(plainText.substr(0, 37)));
  testsupport::PutDouble(r, 40, income);
  testsupport::PutDouble(r, 48, expense);
  testsupport::PutLe32(r, 56, count);
  return r;
}

TSummaryRow Row(const std::string& code, double income, double expense, std::int32_t count,
                const std::string& meaning = {}, const std::string& link = {}) {
  TSummaryRow row;
  row.Code = code;
  row.Link = link;
  row.Income = income;
  row.Expense = expense;
  // Balance is income minus expense, for example 500 − 0 = 500.
  row.Balance = income - expense;
  row.EntryCount = count;
  // A row counts as coming from the shortcut file exactly when a meaning is given. Without one,
  // its label becomes the unknown-code message.
  row.FromShortcutFile = !meaning.empty();
  row.Meaning = meaning;
  return row;
}

class SummaryDocumentTest : public summarytest::LanguageFixture {
 protected:
  // The texts of cells (0..4, row).
  std::vector<std::string> RowTexts(int row) const {
    std::vector<std::string> texts;
    // Columns 0 to 4 are label, income, expense, balance and entry count; row 0 is the header.
    for (int c = 0; c < 5; ++c) texts.push_back(document.Cells().Text(c, row));
    return texts;
  }
  std::string Load(const std::string& bytes, std::int32_t userKey = 0) {
    // A file name with non-ASCII letters, loaded with owner key 0 unless one is given.
    const std::string path = folder.file("Jún 2026.sm3");
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
    document.DocumentPath = path;
    EXPECT_EQ(document.LoadDocument(userKey), TSummaryDocument::TLoadResult::Loaded);
    return path;
  }

  TSummaryDocument document;
};

TEST_F(SummaryDocumentTest, AResultKeepsTheRowsWithSomethingInThemAndSavesTheAmountsTheyShow) {
  const std::vector<TSummaryRow> table = {
      Row("JED", 0, 1234.567, 3, A("Jedlo a nápoje")),
      Row("BEN", 0, 0, 0, A("Benzín")),                    // nothing in it
      Row("OBD", 500, 0, 1, "Obed", "JED"),              // linked: summed into JED
      Row("MZD", -250.25, 0, 2, "Mzda"),                 // a negative income with entries
      Row(A("ŽĽT"), 19.999, 0.001, 1),                      // a code the shortcut file lacks
      Row("X", 7, 0, 1, A("Ťažké a veľmi dlhé pomenovanie kategórie")),
  };
  document.TakeResult(table);

  // BEN has nothing in it and the linked OBD is not shown as a row of its own: header plus JED,
  // MZD, ŽĽT and X makes 5.
  ASSERT_EQ(document.RowCount(), 5);
  EXPECT_EQ(RowTexts(1), (std::vector<std::string>{A("Jedlo a nápoje(JED)"), "0", "1234.57", "-1234.57", "3"}));
  EXPECT_EQ(RowTexts(2), (std::vector<std::string>{"Mzda(MZD)", "-250.25", "0", "-250.25", "2"}));
  EXPECT_EQ(RowTexts(3)[0], summaries::FormatMessage(10, {A("ŽĽT")}));
  // 19.999 is shown rounded to two decimals, and a whole result drops them: "20".
  EXPECT_EQ(RowTexts(3)[1], "20");
  // The meaning keeps its first 30 characters.
  EXPECT_EQ(RowTexts(4)[0], A("Ťažké a veľmi dlhé pomenovanie(X)"));
  // The totals use the unrounded amounts, while the saved file below holds the rounded ones:
  // 1234.57 for 1234.567, 20 for 19.999 and 0 for 0.001.
  EXPECT_EQ(document.TotalIncome(), -250.25 + 19.999 + 7);
  EXPECT_EQ(document.TotalExpense(), 1234.567 + 0.001);
  // 3 + 2 + 1 + 1 = 7.
  EXPECT_EQ(document.TotalEntries(), 7);

  document.SummaryHeader = TSummaryHeader{};
  std::memcpy(document.SummaryHeader.Magic, SummaryMagic, 4);
  document.SummaryHeader.CreationDate = "17.12.2026";
  document.SummaryHeader.SummaryKind = 1;
  document.SummaryHeader.PeriodText = "2026";
  document.SummaryHeader.DocumentCount = 12;
  document.DocumentPath = folder.file("Rok 2026.sm3");
  document.Modified = true;
  document.SaveDocument();
  EXPECT_FALSE(document.Modified);
  EXPECT_EQ(testsupport::ReadFileBytes(document.DocumentPath),
            HeaderBytes("2026", 12, 0) + RowBytes(A("Jedlo a nápoje(JED)"), 0, 1234.57, 3) +
                RowBytes("Mzda(MZD)", -250.25, 0, 2) + RowBytes(RowTexts(3)[0], 20, 0, 1) +
                RowBytes(RowTexts(4)[0], 7, 0, 1));
}

TEST_F(SummaryDocumentTest, AnEmptyResultShowsOneBlankRowAndSavesTheHeaderAlone) {
  document.TakeResult({Row("BEN", 0, 0, 0, A("Benzín")), Row("OBD", 5, 0, 1, "Obed", "JED")});
  ASSERT_EQ(document.RowCount(), 2);
  // Every row is dropped, yet the grid keeps one blank line below the header.
  EXPECT_EQ(RowTexts(1), std::vector<std::string>(5));
  // A default header has no magic. Without it the reload would be refused as not a summary.
  std::memcpy(document.SummaryHeader.Magic, SummaryMagic, 4);
  document.DocumentPath = folder.file("prázdny.sm3");
  document.SaveDocument();
  const std::string bytes = testsupport::ReadFileBytes(document.DocumentPath);
  // Nothing but the header is written, and reloading it again gives a blank grid row with no data
  // rows.
  EXPECT_EQ(bytes.size(), std::size_t(SummaryHeaderSize));

  TSummaryDocument again;
  again.DocumentPath = document.DocumentPath;
  ASSERT_EQ(again.LoadDocument(0), TSummaryDocument::TLoadResult::Loaded);
  EXPECT_EQ(again.RowCount(), 2);
  EXPECT_TRUE(again.Rows().empty());
}

TEST_F(SummaryDocumentTest, ALoadedSummarySavesBackByteForByteWithItsBalancesAndTotalsRecomputed) {
  const std::string bytes = HeaderBytes(A("Máj/2026"), 2, 0) + RowBytes("Potraviny(JED)", 0, 1520.5, 14) +
                            RowBytes("Mzda(MZD)", 2100, 0, 1) + RowBytes(A("Čistiareň"), 12.25, 40, 2);
  Load(bytes);
  EXPECT_FALSE(document.Modified);
  EXPECT_EQ(RowTexts(1), (std::vector<std::string>{"Potraviny(JED)", "0", "1520.50", "-1520.50", "14"}));
  // The balance is not stored in the file; it is recomputed on load: 12.25 − 40 = −27.75.
  EXPECT_EQ(RowTexts(3), (std::vector<std::string>{A("Čistiareň"), "12.25", "40", "-27.75", "2"}));
  EXPECT_EQ(document.RowCount(), 4);
  // 2100 + 12.25 income, 1520.5 + 40 expense and 14 + 1 + 2 = 17 entries.
  EXPECT_EQ(document.TotalIncome(), 2112.25);
  EXPECT_EQ(document.TotalExpense(), 1560.5);
  EXPECT_EQ(document.TotalEntries(), 17);
  EXPECT_EQ(document.SummaryHeader.PeriodText.str(), A("Máj/2026"));

  document.DocumentPath = folder.file("kópia.sm3");
  document.SaveDocument();
  // Labels, amounts and header come back byte for byte, so nothing recomputed is written that
  // differs.
  EXPECT_EQ(testsupport::ReadFileBytes(document.DocumentPath), bytes);
}

TEST_F(SummaryDocumentTest, AnAmountThatIsNoNumberLoadsAsZeroAndIsReported) {
  Load(HeaderBytes("", 1, 0) + RowBytes("A", 1, 2, 1) +
       RowBytes("B", std::numeric_limits<double>::quiet_NaN(), 3, 1));
  // ZeroedRows holds grid rows, counting the header as row 0, so row B is 2.
  EXPECT_EQ(document.ZeroedRows, std::vector<int>{2});
  EXPECT_EQ(RowTexts(2)[1], "0");
  EXPECT_EQ(document.TotalIncome(), 1);
}

TEST_F(SummaryDocumentTest, RefusedAndDamagedFilesLeaveTheRowsAsTheyWere) {
  document.TakeResult({Row("JED", 0, 10, 1, "Jedlo")});
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t userKey;
    TSummaryDocument::TLoadResult result;
  } cases[] = {
      {"not a summary", "SUM4" + std::string(52, '\0'), 0, TSummaryDocument::TLoadResult::NotSummary},
      {"too short", "SUM3", 0, TSummaryDocument::TLoadResult::NotSummary},
      {"another owner", HeaderBytes("", 1, 4711) + RowBytes(A("Cudzí"), 1, 1, 1), 99,
       TSummaryDocument::TLoadResult::OtherOwner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file("zlý.sm3");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, c.bytes));
    document.DocumentPath = path;
    EXPECT_EQ(document.LoadDocument(c.userKey), c.result);
    EXPECT_FALSE(document.SummaryFile.IsOpen());
    EXPECT_EQ(RowTexts(1)[0], "Jedlo(JED)");
  }
  // A row cut off at the end is a read error; nothing of the file is shown.
  const std::string path = folder.file("orezaný.sm3");
  // Three bytes after the last whole row are too few for another row, so the load throws.
  ASSERT_TRUE(testsupport::WriteFileBytes(path, HeaderBytes("", 1, 0) + RowBytes("A", 1, 1, 1) + "xyz"));
  document.DocumentPath = path;
  EXPECT_ANY_THROW(document.LoadDocument(0));
  EXPECT_FALSE(document.SummaryFile.IsOpen());
  EXPECT_EQ(RowTexts(1)[0], "Jedlo(JED)");
  // Header plus the JED row from TakeResult.
  EXPECT_EQ(document.RowCount(), 2);
}

TEST_F(SummaryDocumentTest, TextsWrittenIntoTheCellsAreShownSavedAndChartedAsWritten) {
  document.TakeResult({Row("JED", 0, 10, 1, "Jedlo"), Row("MZD", 900, 0, 1, "Mzda")});
  platform::TGridCells& cells = document.Cells();
  // SetText reports whether the text changed; writing what the cell already shows returns false.
  EXPECT_FALSE(cells.SetText(1, 1, "0"));  // what it shows already
  EXPECT_TRUE(cells.SetText(1, 2, "950,5"));
  EXPECT_EQ(cells.Text(1, 2), "950,5");
  cells.SetText(0, 0, A("Kategória"));
  EXPECT_EQ(cells.Text(0, 0), A("Kategória"));

  // The check may rewrite the text before it is read as a number, here turning a comma into a
  // point, and it refuses empty cells.
  const auto check = [](std::string& text) {
    const auto comma = text.find(',');
    if (comma != std::string::npos) text[comma] = '.';
    return !text.empty();
  };
  // Column 1 is income: row 1 gives 0, and row 2 gives 950.5 after the check rewrites "950,5".
  const std::vector<TSummaryDocument::TChartPoint> income = document.ChartPoints(1, check);
  ASSERT_EQ(income.size(), 2u);
  EXPECT_EQ(income[0].value, 0);
  EXPECT_EQ(income[1].row, 2);
  EXPECT_EQ(income[1].value, 950.5);

  // Saving reads the written cell as an amount: a text that is none fails the save
  // and leaves the old file.
  std::memcpy(document.SummaryHeader.Magic, SummaryMagic, 4);
  document.DocumentPath = folder.file("upravený.sm3");
  ASSERT_TRUE(testsupport::WriteFileBytes(document.DocumentPath, "predtým"));
  cells.SetText(4, 1, A("veľa"));
  document.Modified = true;
  // "veľa" in the count column is no number, so the save throws EConvertError and Modified stays
  // set.
  EXPECT_THROW(document.SaveDocument(), EConvertError);
  EXPECT_TRUE(document.Modified);
  EXPECT_EQ(testsupport::ReadFileBytes(document.DocumentPath), "predtým");
  cells.SetText(4, 1, "1");
  cells.SetText(1, 2, "950.5");
  document.SaveDocument();
  // The header was never filled beyond its magic, so the date is empty and the kind and count are
  // 0. Cell (0,0), the header label, is not saved.
  EXPECT_EQ(testsupport::ReadFileBytes(document.DocumentPath),
            HeaderBytes("", 0, 0, "", 0) +
                RowBytes("Jedlo(JED)", 0, 10, 1) + RowBytes("Mzda(MZD)", 950.5, 0, 1));
}

}  // namespace
