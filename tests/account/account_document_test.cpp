// The account window's document model driven through a real window: the grid after
// loading, saving back to the bytes on disk, the running balance, removing rows,
// the column widths, and a document damaged at its end.
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <cstdio>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

#include "documents/AmountText.h"
#include "documents/DocumentFile.h"
#include "platform/core/Codepage.h"
#include "tests/account/AccountFixture.h"

using namespace accounttest;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;

namespace {

class DocumentModelTest : public AccountTest {};

TEST_F(DocumentModelTest, LoadShowsEntriesWithRunningBalanceAndHeader) {
  const std::string path = Write("Mai.qv3", DocumentBytes({{"01.05.2024", "Gift", "DAR", "aunt", 10, 0},
                                                          {"02.05.2024", "Bread", "JED", "", 0, 2.5}}));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Document.EntryCount, 2);
  EXPECT_EQ(w->dTab->RowCount(), 3);
  EXPECT_EQ(Row(*w, 1), (std::vector<std::string>{"1", "01.05.2024", "Gift", "DAR", "10", "0", "10", "aunt"}));
  EXPECT_EQ(Row(*w, 2), (std::vector<std::string>{"2", "02.05.2024", "Bread", "JED", "0", "2.50", "7.50", ""}));
  EXPECT_EQ(Row(*w, 0), (std::vector<std::string>{GetLangText(CaptionTexts, 125), GetLangText(CaptionTexts, 14),
                                                  GetLangText(CaptionTexts, 15), GetLangText(CaptionTexts, 18),
                                                  GetLangText(CaptionTexts, 16), GetLangText(CaptionTexts, 17),
                                                  GetLangText(CaptionTexts, 126), GetLangText(CaptionTexts, 19)}));
  EXPECT_FALSE(w->Document.Modified);
  EXPECT_EQ(platform::QStringToAnsi(w->windowTitle()), "Mai.qv3");
  // The header of the view shows the texts of row 0 and the numbers of column 0.
  EXPECT_EQ(w->dTab->model()->headerData(1, Qt::Horizontal).toString().toStdString(), GetLangText(CaptionTexts, 15));
  EXPECT_EQ(w->dTab->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));
}

TEST_F(DocumentModelTest, RowCountOfSmallDocuments) {
  struct Case {
    std::size_t entries;
    int rowCount;
  } cases[] = {{0, 2}, {1, 2}, {2, 3}};
  const std::vector<PlainEntry> all = ThreeEntries();
  for (const Case& c : cases) {
    const std::vector<PlainEntry> entries(all.begin(), all.begin() + std::ptrdiff_t(c.entries));
    const std::string path = Write("Doc" + std::to_string(c.entries) + ".qv3", DocumentBytes(entries));
    TfQEV* w = Open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Document.EntryCount, int(c.entries));
    EXPECT_EQ(w->dTab->RowCount(), c.rowCount) << c.entries << " entries";
    if (c.entries == 0) {
      EXPECT_EQ(Row(*w, 1), std::vector<std::string>(8));
    }
  }
}

TEST_F(DocumentModelTest, ReloadingAFilledGridShowsOnlyTheNewDocument) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  struct Case {
    std::vector<PlainEntry> entries;
    int rowCount;
  } cases[] = {{{ThreeEntries()[2]}, 2}, {{}, 2}, {ThreeEntries(), 4}, {{ThreeEntries()[1], ThreeEntries()[0]}, 3}};
  int i = 0;
  for (const Case& c : cases) {
    w->Document.DocumentPath = Write("Other" + std::to_string(i++) + ".qv3", DocumentBytes(c.entries));
    w->LoadDocument();
    ASSERT_EQ(w->Document.EntryCount, int(c.entries.size()));
    EXPECT_EQ(w->dTab->RowCount(), c.rowCount);
    EXPECT_EQ(w->dTab->model()->rowCount(), c.rowCount - 1);
    if (c.entries.empty()) {
      EXPECT_EQ(Row(*w, 1), std::vector<std::string>(8));
    }
    double balance = 0;
    for (std::size_t r = 0; r < c.entries.size(); ++r) {
      const PlainEntry& e = c.entries[r];
      balance += e.Income - e.Expense;
      EXPECT_EQ(Row(*w, int(r) + 1), (std::vector<std::string>{std::to_string(r + 1), e.Date, e.ItemName, e.ShortcutCode,
                                                               AmountToText(e.Income), AmountToText(e.Expense),
                                                               AmountToText(balance), e.Note}));
      // The view shows what the cells hold.
      EXPECT_EQ(platform::QStringToAnsi(w->dTab->model()->data(w->dTab->model()->index(int(r), 1)).toString()),
                e.ItemName);
    }
  }
}

TEST_F(DocumentModelTest, SaveWritesOnlyTheEntryRowsInGridOrder) {
  const std::vector<PlainEntry> entries = ThreeEntries();
  const std::string original = DocumentBytes(entries);
  const std::string path = Write("Mai.qv3", original);
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  w->Document.Modified = true;
  w->SaveDocument(w->Document.DocumentPath);
  EXPECT_FALSE(w->Document.Modified);
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_EQ(main->StatusText(0), GetLangText(MessageTexts, 2));

  // An empty document saves as its header alone.
  w->Document.DeleteRow(1);
  w->Document.DeleteRow(1);
  w->Document.DeleteRow(1);
  w->SaveDocument(w->Document.DocumentPath);
  EXPECT_EQ(ReadFileBytes(path), original.substr(0, DocumentHeaderSize));
}

TEST_F(DocumentModelTest, SaveOntoAnotherDocumentKeepsItsHeader) {
  const std::string path = Write("Mai.qv3", DocumentBytes(ThreeEntries(), 1));
  const testsupport::Selectors other = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  const std::string target = Write("Small.qv3", DocumentBytes({}, 0, 0, "", other));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  w->SaveDocument(target);
  // The small record size cuts the item names to 20 characters.
  std::vector<PlainEntry> expected = ThreeEntries();
  EXPECT_EQ(ReadFileBytes(target), DocumentBytes(expected, 0, 0, "", other));
  EXPECT_EQ(w->Document.DocumentHeader.RecordSizeKind, 0);
  EXPECT_EQ(platform::QStringToAnsi(w->windowTitle()), "Small.qv3");

  // A missing file is created with the window's own header.
  const std::string created = folder.file("New.qv3");
  w->SaveDocument(created);
  EXPECT_EQ(ReadFileBytes(created), DocumentBytes(expected, 0, 0, "", other));
}

TEST_F(DocumentModelTest, FailedSaveLeavesFileAndStateAsTheyWere) {
  const std::string original = DocumentBytes(ThreeEntries());
  const std::string path = Write("Mai.qv3", original);
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  w->Document.DeleteRow(1);
  // A read-only file refuses to be replaced, also for the superuser.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_THROW(w->SaveDocument(path), platform::EInOutError);
  EXPECT_TRUE(w->Document.Modified);
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_EQ(main->StatusText(0), GetLangText(MessageTexts, 2));
}

// A save beyond the user's file-size limit fails as a disk write error: the program
// goes on, the document keeps its old bytes and no temporary file is left.
TEST_F(DocumentModelTest, SaveBeyondAFileSizeLimitIsADiskWriteError) {
  const std::string original = DocumentBytes(ThreeEntries());
  const std::string path = Write("Mai.qv3", original);
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  w->Document.DeleteRow(1);
  rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 64;  // below the header and two entries
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  int code = 0;
  std::string text;
  try {
    w->SaveDocument(path);
  } catch (const platform::EInOutError& e) {
    code = e.ErrorCode;
    text = e.what();
  }
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(code, platform::ioerror::DiskWrite);
  EXPECT_EQ(text, "The file \"" + path + "\" could not be written.");
  EXPECT_TRUE(w->Document.Modified);
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_EQ(QDir(QString::fromStdString(folder.path())).entryList({"*Mai*"}, QDir::Files | QDir::Hidden),
            QStringList{"Mai.qv3"});
  // Under the usual limit the same save goes through.
  w->SaveDocument(path);
  EXPECT_FALSE(w->Document.Modified);
}

TEST_F(DocumentModelTest, DeleteRowMovesRowsUpAndRecomputesBalances) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  w->Document.DeleteRow(2);
  EXPECT_EQ(w->Document.EntryCount, 2);
  EXPECT_EQ(w->dTab->RowCount(), 3);
  EXPECT_TRUE(w->Document.Modified);
  EXPECT_EQ(Row(*w, 1)[6], "1000");
  EXPECT_EQ(Row(*w, 2),
            (std::vector<std::string>{"2", "03.05.2024", "Fuel, garage", "AUTO", "0", "40", "960", "full tank"}));
}

TEST_F(DocumentModelTest, DeletingTheOnlyEntryLeavesTheBlankRowSelected) {
  TfQEV* w = Open(Write("One.qv3", DocumentBytes({ThreeEntries()[1]})));
  ASSERT_NE(w, nullptr);
  w->Document.DeleteRow(1);
  EXPECT_EQ(w->Document.EntryCount, 0);
  EXPECT_EQ(w->dTab->RowCount(), 2);
  EXPECT_EQ(Row(*w, 1), std::vector<std::string>(8));
  EXPECT_EQ(w->dTab->Row(), 1);
  // Nothing is left to remove.
  w->Document.DeleteRow(1);
  EXPECT_EQ(w->Document.EntryCount, 0);
}

TEST_F(DocumentModelTest, RecalcBalancesUsesTheShownTexts) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  w->dTab->SetCell(ColIncome, 2, "12.5");
  w->Document.RecalcBalances(2);
  EXPECT_EQ(Row(*w, 2)[6], "1010");
  EXPECT_EQ(Row(*w, 3)[6], "970");
}

// The balance comes from the amounts as the rows show them, whether it is computed at
// load, after a recalculation or after the save that keeps the amounts to their cents.
TEST_F(DocumentModelTest, BalanceOfSubCentAmountsIsTheSameAfterLoadRecalculationAndSave) {
  const std::vector<PlainEntry> entries = {{"01.05.2024", "\xDArok", "BANK", "", 0.004, 0},
                                           {"02.05.2024", "\xDArok", "BANK", "", 0.004, 0},
                                           {"03.05.2024", "\xDArok", "BANK", "", 0.004, 0},
                                           {"04.05.2024", "Poplatok za \xFA\xE8" "et", "BANK", "", 10.006, 0.333}};
  const std::string path = Write("\xDAroky.qv3", DocumentBytes(entries));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  auto balances = [&] {
    std::vector<std::string> b;
    for (int r = 1; r <= w->Document.EntryCount; ++r) b.push_back(w->dTab->Cells(ColBalance, r));
    return b;
  };
  const std::vector<std::string> loaded = balances();
  EXPECT_EQ(loaded, (std::vector<std::string>{"0", "0", "0", "9.68"}));
  w->Document.RecalcBalances(1);
  EXPECT_EQ(balances(), loaded);
  w->SaveDocument(path);
  w->LoadDocument();
  EXPECT_EQ(balances(), loaded);
  std::vector<PlainEntry> kept = entries;
  for (std::size_t i = 0; i < 3; ++i) kept[i].Income = 0;
  kept[3].Income = 10.01;
  kept[3].Expense = 0.33;
  EXPECT_EQ(ReadFileBytes(path), DocumentBytes(kept));
}

// What is written into a cell reads back as written, wherever the row keeps it; a save
// cuts texts only to the fields and reads amounts kept as text as the cell shows them.
TEST_F(DocumentModelTest, CellsKeepWhatIsWrittenAndMoveWithTheirRows) {
  const std::string path = Write("Mal\xFD.qv3", DocumentBytes(ThreeEntries(), 0));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  const std::string longItem = "\xC8" "erstv\xE9 \xBEitn\xE9 pe\xE8ivo a ma\xB9la";  // 28 characters
  struct Case {
    int col, row;
    std::string text;
  } cases[] = {
      {ColItem, 2, longItem},   {ColIncome, 2, "3.125"}, {ColExpense, 2, "12.50"},
      {ColNote, 2, "\xF4\xE4\xBE"}, {ColCode, 3, ""},     {ColDate, 3, "31.12.2026"},
  };
  for (const Case& c : cases) {
    w->dTab->SetCell(c.col, c.row, c.text);
    EXPECT_EQ(w->dTab->Cells(c.col, c.row), c.text) << c.col << "," << c.row;
  }
  w->Document.RecalcBalances(2);
  EXPECT_EQ(Row(*w, 2), (std::vector<std::string>{"2", "02.05.2024", longItem, "JED", "3.125", "12.50", "990.62",
                                                  "\xF4\xE4\xBE"}));
  // Removing row 1 moves the written texts up with their row.
  w->Document.DeleteRow(1);
  EXPECT_EQ(w->dTab->Cells(ColItem, 1), longItem);
  EXPECT_EQ(w->dTab->Cells(ColIncome, 1), "3.125");
  EXPECT_EQ(w->dTab->Cells(ColBalance, 1), "-9.38");
  EXPECT_EQ(w->dTab->Cells(ColCode, 2), "");
  EXPECT_EQ(w->dTab->Cells(ColBalance, 2), "-49.38");
  w->SaveDocument(path);
  EXPECT_EQ(ReadFileBytes(path), DocumentBytes({{"02.05.2024", longItem.substr(0, 20), "JED", "\xF4\xE4\xBE", 3.125, 12.5},
                                                {"31.12.2026", "Fuel, garage", "", "full tank", 0, 40}},
                                               0));
  // An amount cell that holds no amount stops the save, as it always has.
  w->dTab->SetCell(ColExpense, 2, "abc");
  EXPECT_EQ(w->dTab->Cells(ColExpense, 2), "abc");
  EXPECT_THROW(w->SaveDocument(path), EConvertError);
}

// Loading and saving every record size gives the document's bytes back, with zeros
// wherever a foreign writer left other bytes past a text or in the padding.
TEST_F(DocumentModelTest, SaveOfEveryRecordSizeGivesTheRecordsBackCleared) {
  const std::vector<PlainEntry> entries = {
      {"15.12.26", "\xC1\xE4\xC8\xCF\xC9\xCD\xC5\xBC\xD2\xD3\xD4\xC0\x8A\x8D\xDA\xDD\x8E", "\xE1\xE4\xE8", "\xF2\xF3\xF4\xE0\x9A\x9D\xFA\xFD\x9E", 1500.5, 0},
      {"16.12.26", "N\xE1kup", "POT", "", 0, 123.45},
  };
  struct Case {
    std::uint8_t kind;
    std::size_t noteAt, paddingAt, recordSize;
  } cases[] = {{0, offsetof(TSmartBaseRecord, Note), offsetof(TSmartBaseRecord, Padding), sizeof(TSmartBaseRecord)},
               {1, offsetof(TNormalBaseRecord, Note), offsetof(TNormalBaseRecord, Padding), sizeof(TNormalBaseRecord)},
               {2, offsetof(TBigBaseRecord, Note), offsetof(TBigBaseRecord, Padding), sizeof(TBigBaseRecord)}};
  for (const Case& c : cases) {
    const std::string clean = DocumentBytes(entries, c.kind);
    std::string dirty = clean;
    for (std::size_t r = 0; r < entries.size(); ++r) {
      const std::size_t record = DocumentHeaderSize + r * c.recordSize;
      dirty[record + c.noteAt + 1 + 12] = '\x55';  // past both notes' lengths
      dirty[record + c.paddingAt] = '\x77';
    }
    const std::string path = Write("Ve\xBEk\xFD z\xE1znam " + std::to_string(c.kind) + ".qv3", dirty);
    TfQEV* w = Open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Row(*w, 2)[2], "N\xE1kup");
    w->SaveDocument(path);
    EXPECT_EQ(ReadFileBytes(path), clean) << int(c.kind);
  }
}

TEST_F(DocumentModelTest, ColumnWidthsFollowTheGridWidth) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  w->dTab->resize(500, 300);
  QCoreApplication::processEvents();
  std::vector<int> widths;
  for (int c = 0; c < DocumentColumns; ++c) widths.push_back(w->dTab->ColWidths(c));
  EXPECT_EQ(widths, (std::vector<int>{20, 50, 135, 40, 50, 50, 50, 100}));
  EXPECT_EQ(w->dTab->verticalHeader()->width(), 20);
  EXPECT_EQ(w->dTab->columnWidth(1), 135);
}

TEST_F(DocumentModelTest, DocumentCutOffAtItsEndLoadsItsCompleteEntriesAndReportsOnce) {
  std::string bytes = DocumentBytes(ThreeEntries());
  bytes.resize(bytes.size() - 30);
  const std::string path = Write("Cut.qv3", bytes);
  ModalResponder responder;
  responder.expect("ErrorBox").click("OK");
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Document.EntryCount, 2);
  EXPECT_EQ(w->dTab->RowCount(), 3);
  EXPECT_EQ(Row(*w, 2)[2], "Bread");
  EXPECT_EQ(responder.shown().size(), 1u);
  // A save writes what is shown.
  w->SaveDocument(path);
  EXPECT_EQ(ReadFileBytes(path), DocumentBytes({ThreeEntries()[0], ThreeEntries()[1]}));
}

TEST_F(DocumentModelTest, LanguageSwitchRecaptionsHeaderAndMenusNotEntries) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  const std::string englishHeader = w->dTab->Cells(ColItem, 0);
  const QString englishAdd = w->Pridazpis1->text();
  QAction* slovak = nullptr;
  for (QAction* a : main->Jazyk1->actions())
    if (a->text() == QStringLiteral("Slovak.lng")) slovak = a;
  ASSERT_NE(slovak, nullptr);
  slovak->trigger();
  EXPECT_NE(w->dTab->Cells(ColItem, 0), englishHeader);
  EXPECT_EQ(w->dTab->Cells(ColItem, 0), GetLangText(CaptionTexts, 15));
  EXPECT_NE(w->Pridazpis1->text(), englishAdd);
  EXPECT_EQ(ModifiedText, GetLangText(OptionTexts, 13));
  EXPECT_EQ(Row(*w, 3)[2], "Fuel, garage");
}

}  // namespace

// Amounts that are no numbers (damaged or foreign files) are read as 0 and reported
// once with the entries' numbers; the document then saves, with 0 in their place.
TEST_F(DocumentModelTest, AmountsThatAreNoNumbersReadAsZeroAndTheDocumentSaves) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  auto a = [](const char* text) { return platform::QStringToAnsi(QString::fromUtf8(text)); };
  const std::vector<PlainEntry> damaged = {{"01.05.26", a("Plat ŠŤÚ"), "PLAT", a("máj"), 1000, 0},
                                           {"02.05.26", a("Chlieb čerstvý"), "JED", "", nan, 2.5},
                                           {"03.05.26", a("Benzín ťažký"), "AUTO", a("ľ"), 0, -inf},
                                           {"04.05.26", a("Káva"), "JED", "", inf, nan}};
  std::vector<PlainEntry> mended = damaged;
  mended[1].Income = 0;
  mended[2].Expense = 0;
  mended[3].Income = mended[3].Expense = 0;
  for (const std::uint8_t kind : {0, 1, 2}) {
    SCOPED_TRACE(int(kind));
    const std::string path = Write("Máj " + std::to_string(kind) + ".qv3", DocumentBytes(damaged, kind));
    ModalResponder responder;
    responder.expect("ErrorBox").click("OK");
    TfQEV* w = Open(path);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.last().label("qt_msgbox_label"),
              "Entries 2, 3, 4: an amount that is not a number was read as 0.");
    EXPECT_EQ(w->dTab->Cells(ColIncome, 2), "0");
    EXPECT_EQ(w->dTab->Cells(ColBalance, 4), "997.50");
    w->Document.Modified = true;
    ASSERT_NO_THROW(w->SaveDocument(w->Document.DocumentPath));
    EXPECT_EQ(ReadFileBytes(path), DocumentBytes(mended, kind));
  }
}

namespace {

// VmRSS or VmHWM (the peak since the process started or since ResetPeakMemory) of
// /proc/self/status, in bytes.
long ProcessMemory(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const std::string format = std::string(field) + ": %ld kB";
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, format.c_str(), &kb) == 1) break;
  std::fclose(f);
  return kb * 1024;
}

bool ResetPeakMemory() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// The offset of the first byte where two files differ, or -1 when they are equal.
long FirstDifference(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return long(i);
  return a.size() == b.size() ? -1 : long(n);
}

// Adding an entry to a large loaded document and saving it onto its own file keeps
// one copy of the records in memory: the peak rises by no more than a small part of
// the file. The bytes on disk are the old records and the new one, in every record
// size, and the rows still show what they showed.
TEST_F(DocumentModelTest, AddingAndSavingKeepOneCopyOfTheRecordsInMemory) {
  for (const std::uint8_t kind : {0, 1, 2}) {
    SCOPED_TRACE(int(kind));
    const PlainEntry added{kind == 2 ? "16.12.26" : "16.12.2026", "\xC8\xED\xF1\xE1 \xBE\xE9\xF2", "POT", "", 0,
                           99.99};
    const int count = 40000;
    std::vector<PlainEntry> entries;
    for (int i = 0; i < count; ++i)
      entries.push_back({kind == 2 ? "15.12.26" : "15.12.2026", "N\xE1kup \xBEltej \xE8i\xE8ky " + std::to_string(i),
                         "POT", "\xF4 \xE4 \xF2 \xE0 \x9A \x9D \x9E", i % 7 == 0 ? 1500.5 : 0, i % 7 == 0 ? 0 : 123.45});
    const std::string original = DocumentBytes(entries, kind);
    const std::string path = Write("Ve\xBEk\xFD " + std::to_string(kind) + ".qv3", original);
    TAccountDocument document;
    document.DocumentPath = path;
    document.LoadDocument();
    ASSERT_EQ(document.EntryCount, count);
    ASSERT_TRUE(ResetPeakMemory());
    const long loaded = ProcessMemory("VmRSS");
    document.AddEntry(testsupport::ToEntryRecord(added));
    document.SaveDocument(path);
    // A BigBase row is 216 bytes of record against a few bytes of its own elsewhere.
    if (kind == 2) {
      EXPECT_LT(ProcessMemory("VmHWM") - loaded, long(original.size() / 4)) << "the records were copied";
    }

    const std::string expected = original + testsupport::DocumentRecordBytes("FK3", kSelectors, kind, added);
    const std::string saved = ReadFileBytes(path);
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_EQ(FirstDifference(saved, expected), -1);
    EXPECT_EQ(document.Cells(ColItem, 1), entries[0].ItemName.substr(0, kind == 0 ? 20 : std::string::npos));
    EXPECT_EQ(document.Cells(ColNote, count), entries.back().Note);
    EXPECT_EQ(document.Cells(ColItem, count + 1), added.ItemName);
    double balance = 0;
    for (const PlainEntry& e : entries) balance = balance + e.Income - e.Expense;
    EXPECT_EQ(document.Cells(ColBalance, count), AmountToText(balance));
    EXPECT_EQ(document.Cells(ColBalance, count + 1), AmountToText(balance + 0 - 99.99));
  }
}
