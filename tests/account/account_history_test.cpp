// The undo and redo files of an account window: the records on disk, the grid after
// undo and redo, the buttons, the file names, and records that name no current row;
// and the document model's recorded edits on a bare grid, with no window.
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <cstring>
#include <functional>

#include "account/core/History.h"
#include "documents/AmountText.h"
#include "documents/TextFormat.h"
#include "platform/core/Codepage.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/Keyboard.h"

using namespace accounttest;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;

namespace {

// Fixture whose helpers make edits the way the window's commands do, so that each edit also leaves
// a record in the history files kept under the test folder's user subfolder.
class HistoryTest : public AccountTest {
 protected:
  // Reads every whole record of a history file, in the order written; a missing file gives an
  // empty list, which the tests use to see that a file was emptied.
  static std::vector<THistoryRecord> Records(const std::string& path) { return HistoryRecords(path); }

  // The recorded edits of the window's document, as its commands make them.
  static void Remove(TfQEV& w, int row) { w.Document.RemoveEntry(row); }
  // The entry goes after the last row, so with the three fixture entries it becomes row 4, and its
  // undo record is of kind HistoryAdded naming that row.
  static void Add(TfQEV& w, const PlainEntry& e) { w.Document.AddEntry(testsupport::ToEntryRecord(e)); }
  // The undo record of a replacement keeps the entry that was there before, while the redo record
  // made by undoing it keeps the new one.
  static void Edit(TfQEV& w, int row, const PlainEntry& e) {
    w.Document.ReplaceEntry(row, testsupport::ToEntryRecord(e));
  }

  // History files lie in one folder for the user, named after the document rather than beside it,
  // with .und for undo and .red for redo.
  std::string UserFile(const std::string& name) const { return folder.file("Eva/" + name); }
};

// Adds only an expense of 3, so the fixture's closing balance of 957.50 (1000 - 2.50 - 40) becomes
// 954.50 when Coffee is added; when it replaces row 2 it becomes 957 (1000 - 3 - 40).
const PlainEntry kCoffee = {"04.05.2024", "Coffee", "JED", "", 0, 3};

// ToolButton16 is enabled exactly while undo records exist and ToolButton17 while redo records
// exist; each undo or redo moves one record from one file to the other.
TEST_F(HistoryTest, UndoAndRedoOfAnAddedEntry) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  Add(*w, kCoffee);
  EXPECT_TRUE(main->ToolButton16->isEnabled());
  // Modified is cleared first so that the check after Undo proves the undo itself marks the
  // document changed and shows ModifiedText in the status bar.
  w->Document.Modified = false;
  w->Document.Undo();
  EXPECT_EQ(w->Document.EntryCount, 3);
  EXPECT_EQ(w->dTab->RowCount(), 4);
  EXPECT_TRUE(w->Document.Modified);
  EXPECT_EQ(main->StatusText(1), ModifiedText);
  EXPECT_TRUE(Records(UserFile("Mai.und")).empty());
  std::vector<THistoryRecord> redo = Records(UserFile("Mai.red"));
  ASSERT_EQ(redo.size(), 1u);
  EXPECT_EQ(redo[0].Kind, HistoryAdded);
  EXPECT_EQ(redo[0].Row, 4);
  EXPECT_EQ(redo[0].Entry.ItemName.str(), "Coffee");
  EXPECT_FALSE(main->ToolButton16->isEnabled());
  EXPECT_TRUE(main->ToolButton17->isEnabled());

  w->Document.Redo();
  EXPECT_EQ(Row(*w, 4), (std::vector<std::string>{"4", "04.05.2024", "Coffee", "JED", "0", "3", "954.50", ""}));
  EXPECT_EQ(Records(UserFile("Mai.und")).size(), 1u);
  EXPECT_EQ(Records(UserFile("Mai.red")).size(), 0u);
  EXPECT_TRUE(main->ToolButton16->isEnabled());
  EXPECT_FALSE(main->ToolButton17->isEnabled());
}

// Undo restores the whole old row, and the redo record keeps the new entry's amounts as well as
// its texts.
TEST_F(HistoryTest, UndoAndRedoOfAnEdit) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  const std::vector<std::string> before = Row(*w, 2);
  Edit(*w, 2, kCoffee);
  w->Document.Undo();
  EXPECT_EQ(Row(*w, 2), before);
  std::vector<THistoryRecord> redo = Records(UserFile("Mai.red"));
  ASSERT_EQ(redo.size(), 1u);
  EXPECT_EQ(redo[0].Entry.ItemName.str(), "Coffee");
  EXPECT_EQ(redo[0].Entry.Expense, 3);
  w->Document.Redo();
  EXPECT_EQ(Row(*w, 2)[2], "Coffee");
  EXPECT_EQ(Row(*w, 3)[6], "957");
}

// The second removal names row 2 because the first one moved the former row 3 up; undo must
// therefore restore the newest removal first so that each row number is right again.
TEST_F(HistoryTest, UndoOfRemovalsPutsTheEntriesBackInPlace) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  const std::vector<std::string> first = Row(*w, 1), second = Row(*w, 2), third = Row(*w, 3);
  Remove(*w, 1);
  Remove(*w, 2);  // the former row 3
  EXPECT_EQ(w->Document.EntryCount, 1);
  w->Document.Undo();
  w->Document.Undo();  // newest first
  EXPECT_EQ(w->Document.EntryCount, 3);
  EXPECT_EQ(Row(*w, 1), first);
  EXPECT_EQ(Row(*w, 2), second);
  EXPECT_EQ(Row(*w, 3), third);
  // Redo repeats them in the order they were made.
  w->Document.Redo();
  // The first redo removes row 1 again, so Bread moves up; the second removes row 2 (the fuel
  // entry), leaving Bread alone with a balance of -2.50.
  EXPECT_EQ(Row(*w, 1)[2], "Bread");
  w->Document.Redo();
  EXPECT_EQ(w->Document.EntryCount, 1);
  EXPECT_EQ(Row(*w, 1)[2], "Bread");
  EXPECT_EQ(Row(*w, 1)[6], "-2.50");
}

// With no entries the grid still keeps one blank row, so undoing the removal fills that row
// instead of adding one: RowCount stays 2.
TEST_F(HistoryTest, UndoOfRemovingTheOnlyEntry) {
  TfQEV* w = Open(Write("One.qv3", DocumentBytes({ThreeEntries()[1]})));
  ASSERT_NE(w, nullptr);
  const std::vector<std::string> only = Row(*w, 1);
  Remove(*w, 1);
  EXPECT_EQ(Row(*w, 1), std::vector<std::string>(8));
  w->Document.Undo();
  EXPECT_EQ(w->Document.EntryCount, 1);
  EXPECT_EQ(w->dTab->RowCount(), 2);
  EXPECT_EQ(Row(*w, 1), only);
}

// A new change after an undo deletes the redo file outright instead of leaving it empty.
TEST_F(HistoryTest, ANewChangeAfterUndoEmptiesRedo) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  Remove(*w, 3);
  w->Document.Undo();
  EXPECT_TRUE(main->ToolButton17->isEnabled());
  Add(*w, kCoffee);
  EXPECT_FALSE(main->ToolButton17->isEnabled());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(UserFile("Mai.red"))));
  // prevy1Click brings the menu items up to date with the files: Sp1 (the item that undoes, as the
  // Save-as test below shows) follows the undo file, and Obnovi1 follows the redo file.
  w->prevy1Click(w->prevy1);
  EXPECT_TRUE(w->Sp1->isEnabled());
  EXPECT_FALSE(w->Obnovi1->isEnabled());
}

// Modified is cleared before close so that no save question is asked; closing deletes both history
// files, so the reopened window starts with an undo count of 0.
TEST_F(HistoryTest, CloseDeletesBothFilesAndTheNextWindowFindsNoHistory) {
  const std::string path = Write("Mai.qv3", DocumentBytes(ThreeEntries()));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  Remove(*w, 1);
  w->Document.Undo();
  w->Document.Modified = false;
  w->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(UserFile("Mai.und"))));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(UserFile("Mai.red"))));
  EXPECT_FALSE(main->ToolButton16->isEnabled());
  EXPECT_FALSE(main->ToolButton17->isEnabled());
  TfQEV* again = Open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Document.UndoCount(), 0);
}

// The cases cover a name with two dots, where only the final suffix is replaced, and a name whose
// suffix is shorter than .qv3, which leaves no stem in front of .und.
TEST_F(HistoryTest, FileNamesFollowTheDocumentNameInTheUsersFolder) {
  struct Case {
    const char* document;
    const char* undo;
  } cases[] = {{"Mai.qv3", "Mai.und"}, {"Jan.qv3", "Jan.und"}, {"A.qv", ".und"}, {"Plan.2024.qv3", "Plan.2024.und"}};
  for (const Case& c : cases) {
    TfQEV* w = Open(Write(c.document, DocumentBytes(ThreeEntries())));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Document.UndoFileName(), UserFile(c.undo)) << c.document;
    w->close();
    QCoreApplication::processEvents();
  }
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Document.RedoFileName(), UserFile("Mai.red"));
}

// Documents of the same name in different folders must not share history files, so the second one
// gets the stem Mai~2; an undo in b then finds nothing and leaves its rows and Modified flag
// alone.
TEST_F(HistoryTest, SameNamedDocumentsInTwoFoldersKeepTheirOwnHistory) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("other"))));
  TfQEV* a = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  TfQEV* b = Open(Write(folder.file("other/Mai.qv3"), DocumentBytes({kCoffee})));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Document.UndoFileName(), UserFile("Mai.und"));
  EXPECT_EQ(b->Document.UndoFileName(), UserFile("Mai~2.und"));
  EXPECT_EQ(b->Document.RedoFileName(), UserFile("Mai~2.red"));
  Remove(*a, 1);
  b->Document.Undo();  // nothing of the other document's
  EXPECT_EQ(b->Document.EntryCount, 1);
  EXPECT_EQ(Row(*b, 1)[2], "Coffee");
  EXPECT_FALSE(b->Document.Modified);
  a->Document.Undo();
  EXPECT_EQ(a->Document.EntryCount, 3);
}

// Each case is a record that cannot be applied: a row past the end (4 is still valid for a
// removal, so 5 is the first invalid row), the header row 0, a negative row, or an addition whose
// row now shows a different entry.
TEST_F(HistoryTest, ARecordNamingNoCurrentRowChangesNothing) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  struct Case {
    std::uint8_t kind;
    std::int32_t row;
  } cases[] = {{HistoryAdded, 4}, {HistoryEdited, 0}, {HistoryRemoved, 5}, {HistoryRemoved, -1}, {HistoryEdited, 4},
               // Row 3 is there, but shows another entry than the one the record added.
               {HistoryAdded, 3}};
  // For each case one record is appended and then refused: the refusal is shown once, the record
  // is dropped rather than moved to redo, and both counts return to 0, which keeps the cases
  // independent.
  for (const Case& c : cases) {
    THistoryRecord record;
    record.Kind = c.kind;
    record.Row = c.row;
    record.Entry = testsupport::ToEntryRecord(kCoffee);
    AppendHistoryRecord(w->Document.UndoFileName(), record);
    ModalResponder responder;
    responder.expect("msgForm").click("Button4");
    w->Document.Undo();
    EXPECT_EQ(responder.shown().size(), 1u) << "the refusal is reported";
    EXPECT_EQ(w->Document.EntryCount, 3) << int(c.kind) << " " << c.row;
    EXPECT_EQ(w->dTab->RowCount(), 4);
    EXPECT_FALSE(w->Document.Modified);
    EXPECT_EQ(w->Document.UndoCount(), 0);
    EXPECT_EQ(w->Document.RedoCount(), 0);
  }
}

// Byte 0 holds the kind (HistoryEdited is 2), bytes 4 to 7 the row in little-endian order, then
// four short strings of one length byte plus 255 bytes each, then income and expense as doubles.
TEST_F(HistoryTest, RecordsLieOnDiskAsTheirLayoutSays) {
  const std::string file = folder.file("t.und");
  THistoryRecord record;
  record.Kind = HistoryEdited;
  record.Row = 0x01020304;
  record.Entry = testsupport::ToEntryRecord({"1.1.2024", "Item", "KOD", "Note", 1.5, 2.25});
  AppendHistoryRecord(file, record);
  AppendHistoryRecord(file, record);
  const std::string bytes = ReadFileBytes(file);
  ASSERT_EQ(bytes.size(), 2 * HistoryRecordSize);
  std::string expected(HistoryRecordSize, '\0');
  expected[0] = 2;
  testsupport::PutLe32(expected, 4, 0x01020304);
  testsupport::PutShortString(expected, 8, 255, "1.1.2024");
  testsupport::PutShortString(expected, 264, 255, "Item");
  testsupport::PutShortString(expected, 520, 255, "KOD");
  testsupport::PutShortString(expected, 776, 255, "Note");
  testsupport::PutDouble(expected, 1032, 1.5);
  testsupport::PutDouble(expected, 1040, 2.25);
  // The second record is compared, which also shows that appending a record adds it unchanged
  // after the first.
  EXPECT_EQ(bytes.substr(HistoryRecordSize), expected);
  // A partial record at the end is not counted and is overwritten by the next one.
  ASSERT_TRUE(testsupport::WriteFileBytes(file, bytes + "xyz"));
  // Only whole records are counted, so the three stray bytes leave the count at 2, and the next
  // append starts where they began, giving exactly three records.
  EXPECT_EQ(HistoryRecordCount(file), 2);
  AppendHistoryRecord(file, record);
  EXPECT_EQ(ReadFileBytes(file).size(), 3 * HistoryRecordSize);
  EXPECT_EQ(HistoryRecordCount(folder.file("missing.und")), 0);
}

// The model alone, with no grid, keeping its history where it names it and counting
// what it tells.
struct BareDocument : TAccountDocument {
  // Naming HistoryStem is what switches history recording on for a model without a window; the two
  // callbacks stand in for the window's status bar and grid selection.
  explicit BareDocument(const std::string& folder) {
    HistoryStem = folder + "/Účty";
    ShowModified = [this] { ++ModifiedShown; };
    SelectRow = [this](int row) { Selected = row; };
  }
  // Incremented once per ShowModified call; each of the three edits below makes one call.
  int ModifiedShown = 0;
  // The last row handed to SelectRow; AddEntry selects the row it added.
  int Selected = 0;
};

// Collects the shown texts of rows 1 to RowCount()-1, skipping header row 0, so that whole grids
// can be compared before and after undo and redo.
std::vector<std::vector<std::string>> Cells(const TAccountDocument& doc) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 1; r < doc.RowCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < DocumentColumns; ++c) rows.back().push_back(doc.Cells(c, r));
  }
  return rows;
}

TEST_F(HistoryTest, TheModelRecordsItsEditsWithoutAWindowInEveryRecordSize) {
  auto ansi = [](const char* utf8) { return platform::QStringToAnsi(QString::fromUtf8(utf8)); };
  for (const std::uint8_t kind : {std::uint8_t(0), std::uint8_t(1), std::uint8_t(2)}) {
    SCOPED_TRACE(int(kind));
    // BigBase records keep dates of eight characters.
    const std::string date = kind == 2 ? "04.05.24" : "04.05.2024";
    const PlainEntry salary = {date, ansi("Výplata"), "PLAT", ansi("máj"), 1000, 0};
    const PlainEntry bread = {date, ansi("Chlieb ďž"), "JED", "", 0, 2.5};
    const PlainEntry added = {date, ansi("Čaj ľúbý ŤŇ"), "JED", ansi("ôsma ŕ"), 0, 3.5};
    const PlainEntry edited = {date, ansi("Výplata Ä É"), "PLAT", ansi("jún ĺ"), 1200.25, 0};
    const std::string path = Write("Účty" + std::to_string(kind) + ".qv3", DocumentBytes({salary, bread}, kind));
    BareDocument doc(folder.file("Eva"));
    doc.DocumentPath = path;
    doc.LoadDocument();
    ASSERT_EQ(doc.EntryCount, 2);
    const auto loaded = Cells(doc);

    // Balance of the added row: 1000 - 2.50 - 3.50 = 994.
    doc.AddEntry(testsupport::ToEntryRecord(added));
    EXPECT_EQ(doc.Selected, 3);
    EXPECT_EQ(Cells(doc)[2], (std::vector<std::string>{"3", date, added.ItemName, "JED", "0", "3.50", "994",
                                                        added.Note}));
    // After the edit (income 1200.25) and the removal of Bread, the added row's balance is 1200.25
    // - 3.50 = 1196.75, which is checked below.
    doc.ReplaceEntry(1, testsupport::ToEntryRecord(edited));
    doc.RemoveEntry(2);
    EXPECT_EQ(doc.EntryCount, 2);
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(doc.ModifiedShown, 3);
    const auto changed = Cells(doc);
    EXPECT_EQ(changed[1][6], "1196.75");

    // Each record keeps what its change took away or put in.
    const std::vector<THistoryRecord> undo = HistoryRecords(doc.UndoFileName());
    ASSERT_EQ(undo.size(), 3u);
    EXPECT_EQ(doc.UndoCount(), 3);
    EXPECT_EQ(doc.RedoCount(), 0);
    struct Expected {
      std::uint8_t kind;
      std::int32_t row;
      PlainEntry entry;
    } expected[] = {{HistoryAdded, 3, added}, {HistoryEdited, 1, salary}, {HistoryRemoved, 2, bread}};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(undo[i].Kind, expected[i].kind) << i;
      EXPECT_EQ(undo[i].Row, expected[i].row) << i;
      EXPECT_EQ(undo[i].Entry.ItemName.str(), expected[i].entry.ItemName) << i;
      EXPECT_EQ(undo[i].Entry.Note.str(), expected[i].entry.Note) << i;
      EXPECT_EQ(undo[i].Entry.Income, expected[i].entry.Income) << i;
      EXPECT_EQ(undo[i].Entry.Expense, expected[i].entry.Expense) << i;
    }

    // Three undos must give back exactly the loaded cells and three redos the changed ones, with
    // each record moving between the files one at a time.
    for (int n = 0; n < 3; ++n) doc.Undo();
    EXPECT_EQ(Cells(doc), loaded);
    EXPECT_EQ(doc.UndoCount(), 0);
    EXPECT_EQ(doc.RedoCount(), 3);
    for (int n = 0; n < 3; ++n) doc.Redo();
    EXPECT_EQ(Cells(doc), changed);
    EXPECT_EQ(doc.UndoCount(), 3);
    EXPECT_EQ(doc.RedoCount(), 0);
    doc.SaveDocument(path);
    EXPECT_EQ(ReadFileBytes(path), DocumentBytes({edited, added}, kind));
    // ClearHistory deletes the files themselves, not just their records.
    doc.ClearHistory();
    EXPECT_FALSE(QFile::exists(platform::FileNameToQString(doc.UndoFileName())));
  }
}

// A model whose history files are unnamed changes its rows and writes no record.
TEST_F(HistoryTest, TheModelWithoutHistoryFilesEditsItsRowsOnly) {
  // No HistoryStem is set, so the edits change rows only: Coffee is added as row 4, then row 1 is
  // removed, moving it to row 3, and Undo finds nothing.
  TAccountDocument doc;
  doc.DocumentPath = Write("Mai.qv3", DocumentBytes(ThreeEntries()));
  doc.LoadDocument();
  doc.AddEntry(testsupport::ToEntryRecord(kCoffee));
  doc.RemoveEntry(1);
  EXPECT_EQ(doc.EntryCount, 3);
  EXPECT_EQ(doc.Cells(ColItem, 3), "Coffee");
  EXPECT_EQ(doc.UndoCount(), 0);
  doc.Undo();
  EXPECT_EQ(doc.EntryCount, 3);
  EXPECT_TRUE(QDir(QString::fromStdString(folder.file("Eva"))).isEmpty());
}

}  // namespace

// An undo record whose amount is no number undoes with 0 in its place, reported
// with the entry's number, and the document still saves.
TEST_F(HistoryTest, AnUndoRecordWithAnAmountThatIsNoNumberUndoesWithZero) {
  // A hand-written edit record for row 2 gives a new item name and a NaN income; Bread's income is
  // 0 anyway, so only the item name differs in the saved bytes.
  const std::string path = Write("Jún.qv3", DocumentBytes(ThreeEntries()));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  THistoryRecord record;
  record.Kind = HistoryEdited;
  record.Row = 2;
  const std::string item = platform::QStringToAnsi(QString::fromUtf8("Chlieb ďžň ÁÄČ"));
  record.Entry = testsupport::ToEntryRecord({"02.05.2024", item, "JED", "", std::nan(""), 2.5});
  AppendHistoryRecord(w->Document.UndoFileName(), record);
  ModalResponder responder;
  responder.expect("ErrorBox").click("OK");
  w->Document.Undo();
  ASSERT_EQ(responder.shown().size(), 1u);
  EXPECT_EQ(responder.last().label("qt_msgbox_label"), "Entry 2: an amount that is not a number was read as 0.");
  EXPECT_EQ(w->dTab->Cells(ColIncome, 2), "0");
  EXPECT_EQ(w->dTab->Cells(ColItem, 2), item);
  ASSERT_NO_THROW(w->SaveDocument(path));
  std::vector<PlainEntry> expected = ThreeEntries();
  expected[1].ItemName = item;
  EXPECT_EQ(ReadFileBytes(path), DocumentBytes(expected));
}

// An entry added or edited with an amount that is no number takes 0 in its place,
// reported as a load reports it; the other entries stay, the document saves and
// loads again, and the change undoes.
TEST_F(HistoryTest, AnEntryGivenAnAmountThatIsNoNumberTakesZero) {
  // Twelve combinations: add or edit, times NaN or an infinity of either sign, times income or
  // expense; each opens a freshly written file.
  const double notNumbers[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
  for (const bool add : {true, false})
    for (const double bad : notNumbers)
      for (const bool income : {true, false}) {
        SCOPED_TRACE(std::string(add ? "add " : "edit ") + std::to_string(bad) + (income ? " income" : " expense"));
        const std::string path = Write("Jún.qv3", DocumentBytes(ThreeEntries()));
        TfQEV* w = Open(path);
        ASSERT_NE(w, nullptr);
        PlainEntry given = {"04.05.2024", "Tea", "JED", "green", 7.5, 1.25};
        (income ? given.Income : given.Expense) = bad;
        // An addition lands after the three entries; an edit targets the second one. The number in
        // the message is this row.
        const int row = add ? 4 : 2;
        {
          ModalResponder responder;
          responder.expect("ErrorBox").click("OK");
          if (add) {
            ASSERT_NO_THROW(Add(*w, given));
          } else {
            ASSERT_NO_THROW(Edit(*w, row, given));
          }
          ASSERT_EQ(responder.shown().size(), 1u);
          EXPECT_EQ(responder.last().label("qt_msgbox_label").toStdString(),
                    "Entry " + std::to_string(row) + ": an amount that is not a number was read as 0.");
        }
        EXPECT_EQ(w->dTab->Cells(income ? ColIncome : ColExpense, row), "0");
        PlainEntry stored = given;
        (income ? stored.Income : stored.Expense) = 0;
        std::vector<PlainEntry> expected = ThreeEntries();
        if (add)
          expected.push_back(stored);
        else
          expected[1] = stored;
        ASSERT_NO_THROW(w->SaveDocument(path));
        EXPECT_EQ(ReadFileBytes(path), DocumentBytes(expected));

        // Loading the saved file again reports nothing, because the file already holds 0 and not
        // the value that is not a number.
        TAccountDocument again;
        again.DocumentPath = path;
        again.LoadDocument();
        EXPECT_EQ(again.EntryCount, int(expected.size()));
        EXPECT_TRUE(again.ZeroedAmountEntries.empty());

        // Undoing the add or edit and saving again must give back the original bytes exactly; the
        // saves leave nothing unsaved, so closing asks no question.
        w->Document.Undo();
        ASSERT_NO_THROW(w->SaveDocument(path));
        EXPECT_EQ(ReadFileBytes(path), DocumentBytes(ThreeEntries()));
        w->close();
        QCoreApplication::processEvents();
      }
}

// Ctrl+Z and Shift+Ctrl+Z select the row the undo or redo changed, scrolled into
// view, wherever the selection was before.
TEST_F(HistoryTest, UndoAndRedoKeysSelectTheChangedRowInView) {
  // Eighty rows are more than the grid shows, so a row selected by undo or redo may first have to
  // be scrolled into view.
  std::vector<PlainEntry> entries;
  for (int i = 1; i <= 80; ++i) entries.push_back({"01.05.2024", "Entry " + std::to_string(i), "JED", "", 0, double(i)});
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(entries)));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  ASSERT_LT(w->dTab->VisibleRowCount(), 40);
  // The selection is set elsewhere first so that the check afterwards proves the key moved it to
  // the changed row.
  auto press = [&](bool redo, int selectedBefore) {
    w->dTab->SetRow(selectedBefore);
    QCoreApplication::processEvents();
    QTest::keyClick(w->dTab, Qt::Key_Z, redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QCoreApplication::processEvents();
  };
  // Wholly within the grid's view (model rows start below the header row).
  auto inView = [&](int row) {
    // rowViewportPosition is negative for a row scrolled above the top, so both ends of the row
    // must lie within the viewport's height.
    const int top = w->dTab->rowViewportPosition(row - 1);
    return top >= 0 && top + w->dTab->rowHeight(row - 1) <= w->dTab->viewport()->height();
  };
  struct Step {
    bool redo;
    int selectedBefore;
    int selectedAfter;
    int entries;
  };
  const PlainEntry tea = {"04.05.2024", "Tea", "JED", "", 0, 3};
  struct Case {
    const char* change;
    std::function<void()> make;
    std::vector<Step> steps;
  } cases[] = {
      // Undoing an addition selects the row that took its place, the last.
      {"add", [&] { Add(*w, tea); }, {{false, 1, 80, 80}, {true, 1, 81, 81}}},
      {"edit", [&] { Edit(*w, 40, tea); }, {{false, 1, 40, 81}, {true, 81, 40, 81}}},
      {"remove", [&] { Remove(*w, 5); }, {{false, 79, 5, 81}, {true, 1, 5, 80}}},
  };
  // Steps run in order on one window, so entry counts carry over: after the add case's redo there
  // are 81 entries, which the edit case keeps and the remove case reduces to 80.
  for (const Case& c : cases) {
    c.make();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::string(c.change) + (step.redo ? " redo" : " undo"));
      press(step.redo, step.selectedBefore);
      ASSERT_EQ(w->Document.EntryCount, step.entries);
      EXPECT_EQ(w->dTab->Row(), step.selectedAfter);
      EXPECT_TRUE(inView(step.selectedAfter)) << w->dTab->TopRow();
    }
  }
}

// After Save as the window's history is that of the new name; what another document
// left there is refused, not applied to these rows.
TEST_F(HistoryTest, HistoryFoundUnderTheNameOfASaveAsIsRefused) {
  // A record is placed under the name the document will be saved as before the window opens, so
  // after Save as it is found but belongs to another document.
  const std::string path = Write("Mai.qv3", DocumentBytes(ThreeEntries()));
  THistoryRecord foreign;
  foreign.Kind = HistoryEdited;
  foreign.Row = 1;
  foreign.Entry = testsupport::ToEntryRecord(kCoffee);
  AppendHistoryRecord(UserFile("Jun.und"), foreign);
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  ModalResponder responder;
  responder.expect("SaveDialog1").chooseFile(QString::fromStdString(folder.file("Jun.qv3")));
  // With the responder choosing Jun.qv3 in the save dialog, Uloiako1Click performs Save as, and
  // the history names follow the new stem.
  w->Uloiako1Click(nullptr);
  ASSERT_EQ(w->Document.UndoFileName(), UserFile("Jun.und"));
  // Refreshing the menu enables Sp1 because Jun.und holds a record; triggering it brings up the
  // refusal naming Jun.qv3 instead of applying the record.
  w->prevy1Click(nullptr);
  ASSERT_TRUE(w->Sp1->isEnabled());
  responder.expect("msgForm").click("Button4");
  w->Sp1->trigger();
  EXPECT_EQ(platform::QStringToAnsi(responder.last().label("Label1").trimmed()),
            FormatText(GetLangText(MessageTexts, 82), {"Jun.qv3"}));
  EXPECT_EQ(Row(*w, 1)[2], "Salary");
  EXPECT_FALSE(w->Document.Modified);
  EXPECT_EQ(w->Document.UndoCount(), 0);
  EXPECT_FALSE(main->ToolButton16->isEnabled());
  // The refused record left row 1 as Salary, so Jun.qv3 gets the three fixture entries unchanged.
  w->SaveDocument(w->Document.DocumentPath);
  EXPECT_EQ(ReadFileBytes(folder.file("Jun.qv3")), DocumentBytes(ThreeEntries()));
}

// History that an earlier run saved with and left behind is undone and redone from
// the keys at once, before the Edit menu has ever been opened.
TEST_F(HistoryTest, KeysUndoAndRedoHistoryFoundWhenTheWindowOpens) {
  // Unlike the Save-as case, MarkHistoryInStep is called with both files and the document path
  // before opening, and the records found are then applied from the keyboard.
  struct Case {
    const char* file;  // where the record lies
    bool redo;
    std::vector<std::string> items;  // the rows' items after the key
  } cases[] = {
      {"Mai.und", false, {"Salary", "Bread"}},
      {"Mai.red", true, {"Salary", "Bread", "Fuel, garage", "Coffee"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Write("Mai.qv3", DocumentBytes(ThreeEntries()));
    THistoryRecord added;
    added.Kind = HistoryAdded;
    // The undo record names row 3 with the fuel entry, which row 3 shows, so undo removes it; the
    // redo record adds Coffee as a new row 4.
    added.Row = c.redo ? 4 : 3;
    added.Entry = testsupport::ToEntryRecord(c.redo ? kCoffee : ThreeEntries()[2]);
    AppendHistoryRecord(UserFile(c.file), added);
    MarkHistoryInStep(UserFile("Mai.und"), UserFile("Mai.red"), path);
    TfQEV* w = Open(path);
    ASSERT_NE(w, nullptr);
    // The keys go to the main window, so it must hold keyboard focus first or the shortcut would
    // be lost.
    ASSERT_TRUE(testsupport::WaitForKeyboardFocus(*main));
    testsupport::PressKey(*main, Qt::Key_Z, c.redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QCoreApplication::processEvents();
    std::vector<std::string> items;
    for (int row = 1; row <= w->Document.EntryCount; ++row) items.push_back(Row(*w, row)[2]);
    EXPECT_EQ(items, c.items);
    EXPECT_TRUE(w->Document.Modified);
    // The applied record has moved from one history file to the other, leaving one record in the
    // other file.
    EXPECT_EQ(Records(UserFile(c.redo ? "Mai.red" : "Mai.und")).size(), 0u);
    EXPECT_EQ(Records(UserFile(c.redo ? "Mai.und" : "Mai.red")).size(), 1u);
    // Cleared so that closing asks no save question and the next case starts from a newly written
    // file.
    w->Document.Modified = false;
    w->close();
    QCoreApplication::processEvents();
  }
}
