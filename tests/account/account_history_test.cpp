// The undo and redo files of an account window: the records on disk, the grid after
// undo and redo, the buttons, the file names, and records that name no current row.
#include <QFile>
#include <QMenu>
#include <QToolButton>
#include <cmath>
#include <cstring>

#include "account/History.h"
#include "documents/AmountText.h"
#include "platform/Codepage.h"
#include "tests/account/AccountFixture.h"

using namespace accounttest;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;

namespace {

class HistoryTest : public AccountTest {
 protected:
  static std::vector<THistoryRecord> Records(const std::string& path) { return HistoryRecords(path); }

  // What the remove command does with the history.
  static void Remove(TfQEV& w, int row) {
    w.ClearRedo();
    THistoryRecord record;
    record.Kind = HistoryRemoved;
    record.Row = row;
    record.Entry = w.RowEntry(*w.dTab, row);
    w.DeleteRow(row);
    w.PushUndo(record);
  }

  // What the add command does: a new last row, its balance, then the record.
  static void Add(TfQEV& w, const PlainEntry& e) {
    w.ClearRedo();
    ++w.EntryCount;
    w.dTab->SetRowCount(w.EntryCount + 1);
    const int row = w.EntryCount;
    const std::vector<std::string> cells = {std::to_string(row), e.Date, e.ItemName, e.ShortcutCode,
                                            AmountToText(e.Income), AmountToText(e.Expense), "", e.Note};
    for (int c = 0; c < DocumentColumns; ++c) w.dTab->SetCell(c, row, cells[std::size_t(c)]);
    w.RecalcBalances(row);
    THistoryRecord record;
    record.Kind = HistoryAdded;
    record.Row = row;
    record.Entry = testsupport::ToEntryRecord(e);
    w.PushUndo(record);
    w.Modified = true;
  }

  // What the edit command does: the old values into the undo file, then the new ones.
  static void Edit(TfQEV& w, int row, const PlainEntry& e) {
    w.ClearRedo();
    THistoryRecord record;
    record.Kind = HistoryEdited;
    record.Row = row;
    record.Entry = w.RowEntry(*w.dTab, row);
    w.PushUndo(record);
    w.PutEntry(*w.dTab, row, testsupport::ToEntryRecord(e));
    w.RecalcBalances(row);
  }

  std::string UserFile(const std::string& name) const { return folder.file("Eva/" + name); }
};

const PlainEntry kCoffee = {"04.05.2024", "Coffee", "JED", "", 0, 3};

TEST_F(HistoryTest, UndoAndRedoOfAnAddedEntry) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  Add(*w, kCoffee);
  EXPECT_TRUE(main->ToolButton16->isEnabled());
  w->Modified = false;
  w->Undo();
  EXPECT_EQ(w->EntryCount, 3);
  EXPECT_EQ(w->dTab->RowCount(), 4);
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(main->StatusText(1), ModifiedText);
  EXPECT_TRUE(Records(UserFile("Mai.und")).empty());
  std::vector<THistoryRecord> redo = Records(UserFile("Mai.red"));
  ASSERT_EQ(redo.size(), 1u);
  EXPECT_EQ(redo[0].Kind, HistoryAdded);
  EXPECT_EQ(redo[0].Row, 4);
  EXPECT_EQ(redo[0].Entry.ItemName.str(), "Coffee");
  EXPECT_FALSE(main->ToolButton16->isEnabled());
  EXPECT_TRUE(main->ToolButton17->isEnabled());

  w->Redo();
  EXPECT_EQ(Row(*w, 4), (std::vector<std::string>{"4", "04.05.2024", "Coffee", "JED", "0", "3", "954.50", ""}));
  EXPECT_EQ(Records(UserFile("Mai.und")).size(), 1u);
  EXPECT_EQ(Records(UserFile("Mai.red")).size(), 0u);
  EXPECT_TRUE(main->ToolButton16->isEnabled());
  EXPECT_FALSE(main->ToolButton17->isEnabled());
}

TEST_F(HistoryTest, UndoAndRedoOfAnEdit) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  const std::vector<std::string> before = Row(*w, 2);
  Edit(*w, 2, kCoffee);
  w->Undo();
  EXPECT_EQ(Row(*w, 2), before);
  std::vector<THistoryRecord> redo = Records(UserFile("Mai.red"));
  ASSERT_EQ(redo.size(), 1u);
  EXPECT_EQ(redo[0].Entry.ItemName.str(), "Coffee");
  EXPECT_EQ(redo[0].Entry.Expense, 3);
  w->Redo();
  EXPECT_EQ(Row(*w, 2)[2], "Coffee");
  EXPECT_EQ(Row(*w, 3)[6], "957");
}

TEST_F(HistoryTest, UndoOfRemovalsPutsTheEntriesBackInPlace) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  const std::vector<std::string> first = Row(*w, 1), second = Row(*w, 2), third = Row(*w, 3);
  Remove(*w, 1);
  Remove(*w, 2);  // the former row 3
  EXPECT_EQ(w->EntryCount, 1);
  w->Undo();
  w->Undo();  // newest first
  EXPECT_EQ(w->EntryCount, 3);
  EXPECT_EQ(Row(*w, 1), first);
  EXPECT_EQ(Row(*w, 2), second);
  EXPECT_EQ(Row(*w, 3), third);
  // Redo repeats them in the order they were made.
  w->Redo();
  EXPECT_EQ(Row(*w, 1)[2], "Bread");
  w->Redo();
  EXPECT_EQ(w->EntryCount, 1);
  EXPECT_EQ(Row(*w, 1)[2], "Bread");
  EXPECT_EQ(Row(*w, 1)[6], "-2.50");
}

TEST_F(HistoryTest, UndoOfRemovingTheOnlyEntry) {
  TfQEV* w = Open(Write("One.qv3", DocumentBytes({ThreeEntries()[1]})));
  ASSERT_NE(w, nullptr);
  const std::vector<std::string> only = Row(*w, 1);
  Remove(*w, 1);
  EXPECT_EQ(Row(*w, 1), std::vector<std::string>(8));
  w->Undo();
  EXPECT_EQ(w->EntryCount, 1);
  EXPECT_EQ(w->dTab->RowCount(), 2);
  EXPECT_EQ(Row(*w, 1), only);
}

TEST_F(HistoryTest, ANewChangeAfterUndoEmptiesRedo) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  Remove(*w, 3);
  w->Undo();
  EXPECT_TRUE(main->ToolButton17->isEnabled());
  Add(*w, kCoffee);
  EXPECT_FALSE(main->ToolButton17->isEnabled());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(UserFile("Mai.red"))));
  w->prevy1Click(w->prevy1);
  EXPECT_TRUE(w->Sp1->isEnabled());
  EXPECT_FALSE(w->Obnovi1->isEnabled());
}

TEST_F(HistoryTest, CloseDeletesBothFilesAndTheNextWindowFindsNoHistory) {
  const std::string path = Write("Mai.qv3", DocumentBytes(ThreeEntries()));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  Remove(*w, 1);
  w->Undo();
  w->Modified = false;
  w->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(UserFile("Mai.und"))));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(UserFile("Mai.red"))));
  EXPECT_FALSE(main->ToolButton16->isEnabled());
  EXPECT_FALSE(main->ToolButton17->isEnabled());
  TfQEV* again = Open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->UndoCount(), 0);
}

TEST_F(HistoryTest, FileNamesFollowTheDocumentNameInTheUsersFolder) {
  struct Case {
    const char* document;
    const char* undo;
  } cases[] = {{"Mai.qv3", "Mai.und"}, {"Jan.qv3", "Jan.und"}, {"A.qv", ".und"}, {"Plan.2024.qv3", "Plan.2024.und"}};
  for (const Case& c : cases) {
    TfQEV* w = Open(Write(c.document, DocumentBytes(ThreeEntries())));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->UndoFileName(), UserFile(c.undo)) << c.document;
    w->close();
    QCoreApplication::processEvents();
  }
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->RedoFileName(), UserFile("Mai.red"));
}

TEST_F(HistoryTest, SameNamedDocumentsInTwoFoldersKeepTheirOwnHistory) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("other"))));
  TfQEV* a = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  TfQEV* b = Open(Write(folder.file("other/Mai.qv3"), DocumentBytes({kCoffee})));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->UndoFileName(), UserFile("Mai.und"));
  EXPECT_EQ(b->UndoFileName(), UserFile("Mai~2.und"));
  EXPECT_EQ(b->RedoFileName(), UserFile("Mai~2.red"));
  Remove(*a, 1);
  b->Undo();  // nothing of the other document's
  EXPECT_EQ(b->EntryCount, 1);
  EXPECT_EQ(Row(*b, 1)[2], "Coffee");
  EXPECT_FALSE(b->Modified);
  a->Undo();
  EXPECT_EQ(a->EntryCount, 3);
}

TEST_F(HistoryTest, ARecordNamingNoCurrentRowChangesNothing) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  struct Case {
    std::uint8_t kind;
    std::int32_t row;
  } cases[] = {{HistoryAdded, 4}, {HistoryEdited, 0}, {HistoryRemoved, 5}, {HistoryRemoved, -1}, {HistoryEdited, 4}};
  for (const Case& c : cases) {
    THistoryRecord record;
    record.Kind = c.kind;
    record.Row = c.row;
    record.Entry = testsupport::ToEntryRecord(kCoffee);
    AppendHistoryRecord(w->UndoFileName(), record);
    w->Undo();
    EXPECT_EQ(w->EntryCount, 3) << int(c.kind) << " " << c.row;
    EXPECT_EQ(w->dTab->RowCount(), 4);
    EXPECT_FALSE(w->Modified);
    EXPECT_EQ(w->UndoCount(), 0);
    EXPECT_EQ(w->RedoCount(), 0);
  }
}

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
  EXPECT_EQ(bytes.substr(HistoryRecordSize), expected);
  // A partial record at the end is not counted and is overwritten by the next one.
  ASSERT_TRUE(testsupport::WriteFileBytes(file, bytes + "xyz"));
  EXPECT_EQ(HistoryRecordCount(file), 2);
  AppendHistoryRecord(file, record);
  EXPECT_EQ(ReadFileBytes(file).size(), 3 * HistoryRecordSize);
  EXPECT_EQ(HistoryRecordCount(folder.file("missing.und")), 0);
}

}  // namespace

// An undo record whose amount is no number undoes with 0 in its place, reported
// with the entry's number, and the document still saves.
TEST_F(HistoryTest, AnUndoRecordWithAnAmountThatIsNoNumberUndoesWithZero) {
  const std::string path = Write("Jún.qv3", DocumentBytes(ThreeEntries()));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  THistoryRecord record;
  record.Kind = HistoryEdited;
  record.Row = 2;
  const std::string item = platform::QStringToAnsi(QString::fromUtf8("Chlieb ďžň ÁÄČ"));
  record.Entry = testsupport::ToEntryRecord({"02.05.2024", item, "JED", "", std::nan(""), 2.5});
  AppendHistoryRecord(w->UndoFileName(), record);
  ModalResponder responder;
  responder.expect("ErrorBox").click("OK");
  w->Undo();
  ASSERT_EQ(responder.shown().size(), 1u);
  EXPECT_EQ(responder.last().label("qt_msgbox_label"), "Entry 2: an amount that is not a number was read as 0.");
  EXPECT_EQ(w->dTab->Cells(ColIncome, 2), "0");
  EXPECT_EQ(w->dTab->Cells(ColItem, 2), item);
  ASSERT_NO_THROW(w->SaveDocument(path));
  std::vector<PlainEntry> expected = ThreeEntries();
  expected[1].ItemName = item;
  EXPECT_EQ(ReadFileBytes(path), DocumentBytes(expected));
}
