// The account window's editing commands driven through their dialogs: add, edit and
// remove with the entry editor and the question, undo and redo with the Edit menu's
// state, save as, find and find next, and print; checked in the grid and on disk.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "account/EntryEditor.h"
#include "account/FindDialog.h"
#include "account/PrintPreview.h"
#include "account/PrintTab.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Printer.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/core/ShortDate.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/ShortcutBytes.h"
#include "userstate/core/Shortcuts.h"

using namespace accounttest;
using testsupport::ModalAnswer;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;

namespace {

using Cells = std::vector<std::string>;

// Adds a fixed short date format and a shortcut file for Eva to the account fixture, plus helpers
// that read Eva's history files and answer the entry editor and the find dialog.
class CommandsTest : public AccountTest {
 protected:
  void SetUp() override {
    // The base runs first because it creates Eva's folder, which the shortcut file below is
    // written into.
    AccountTest::SetUp();
    // With a fixed format, the grid's date cells can be compared as plain strings such as
    // "06.05.2024".
    platform::SetShortDateFormatForTests(QStringLiteral("dd.MM.yyyy"));
    // Three shortcut records go into Eva.skr. If the write fails, the ASSERT stops SetUp and the
    // test body never runs.
    ASSERT_TRUE(testsupport::WriteFileBytes(UserFile("Eva.skr"), testsupport::ShortcutRecordBytes("Food", "JED") +
                                                                       testsupport::ShortcutRecordBytes("Car", "AUTO") +
                                                                       testsupport::ShortcutRecordBytes("Pay", "PLAT")));
  }
  void TearDown() override {
    // The windows close first, and only then is the test date format cleared, so this runs in the
    // reverse order of SetUp.
    AccountTest::TearDown();
    platform::SetShortDateFormatForTests(QString());
  }

  // History files are kept in the user's folder, so UserFile("Mai.und") names folder/Eva/Mai.und.
  std::string UserFile(const std::string& name) const { return folder.file("Eva/" + name); }

  // HistoryRecords divides the byte count by HistoryRecordSize, so a trailing partial record is
  // dropped rather than read.
  static std::vector<THistoryRecord> Records(const std::string& path) { return HistoryRecords(path); }

  // The undo file holds exactly this one change.
  void ExpectOnlyUndo(const std::string& document, std::uint8_t kind, int row, const std::string& item) const {
    // An ASSERT in this void helper returns only from the helper. The calling test goes on with
    // its own checks.
    const std::vector<THistoryRecord> undo = Records(UserFile(document + ".und"));
    ASSERT_EQ(undo.size(), 1u) << document;
    // The record keeps the kind of change, its grid row and the entry's item name. For an edit,
    // that entry is the one before the change.
    EXPECT_EQ(undo[0].Kind, kind);
    EXPECT_EQ(undo[0].Row, row);
    EXPECT_EQ(undo[0].Entry.ItemName.str(), item);
  }

  // The entry editor's answer: date, item name, income, expense, code, note; OK.
  static void Type(ModalAnswer& a, QDate date, const char* item, const char* income, const char* expense,
                   const char* code, const char* note) {
    // The date is set on the picker as a QDate. The amounts are typed as text, so the editor's own
    // parsing is what turns "5.5" into the stored number.
    a.run([date](QDialog& d) { d.findChild<QDateEdit*>("DateTimePicker1")->setDate(date); })
        .fill("Edit1", item)
        .fill("Edit2", income)
        .fill("Edit3", expense)
        .fill("ComboBox1", code)
        .fill("Edit4", note)
        .click("BitBtn1");
  }

  // The find dialog's answer: the text, only the description column or only the
  // note column, the direction; Find.
  static void Find(ModalAnswer& a, const char* text, bool inItem, bool inNote, bool down) {
    // CheckBox1 and CheckBox2 are always unticked, so a setting from an earlier search cannot
    // change what this one finds.
    a.fill("Edit1", text)
        .tick("CheckBox3", inItem)
        .tick("CheckBox4", inNote)
        .tick("CheckBox1", false)
        .tick("CheckBox2", false)
        .tick(down ? "RadioButton1" : "RadioButton2")
        .click("BitBtn1");
  }

  // Answers are queued by dialog object name with expect(). shown(), last() and pending() report
  // which dialogs appeared and which answers were left unused.
  ModalResponder responder;
};

// This day appears in none of the fixture entries, so an added row is easy to tell apart.
const QDate kMay6(2024, 5, 6);

TEST_F(CommandsTest, AddOnAnEmptyDocumentFillsTheBlankRowAndSavesTheAmountAsTyped) {
  // An empty document still shows one blank row under the header. The add is expected to fill that
  // row.
  const std::string path = Write("Empty.qv3", DocumentBytes({}));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  Type(responder.expect("fAdd"), kMay6, "Rent", "5.5", "0", "AUTO", "June");
  w->Pridazpis1Click(nullptr);
  EXPECT_EQ(responder.last().title, platform::AnsiToQString(GetLangText(CaptionTexts, 129)));
  EXPECT_EQ(w->Document.EntryCount, 1);
  // Two rows means the header plus one entry. The blank row was reused rather than a second row
  // appended.
  EXPECT_EQ(w->dTab->RowCount(), 2);
  EXPECT_EQ(w->dTab->Row(), 1);
  // The cells are number, date, item, code, income, expense, running balance and note. Income 5.5
  // shows as "5.50", zero expense as "0", and the balance is 0 + 5.5 − 0 = 5.50.
  EXPECT_EQ(Row(*w, 1), (Cells{"1", "06.05.2024", "Rent", "AUTO", "5.50", "0", "5.50", "June"}));
  EXPECT_TRUE(w->Document.Modified);
  EXPECT_EQ(main->StatusText(1), ModifiedText);
  ExpectOnlyUndo("Empty", HistoryAdded, 1, "Rent");
  // The undo record holds the income as the number typed, 5.5, not the text shown in the grid.
  EXPECT_EQ(Records(UserFile("Empty.und"))[0].Entry.Income, 5.5);
  EXPECT_TRUE(w->Sp1->isEnabled());

  w->Uloisbor1Click(nullptr);
  EXPECT_FALSE(w->Document.Modified);
  EXPECT_EQ(main->StatusText(1), "");
  // The saved file equals one built directly with the entry, so what goes to disk is the typed
  // amount, not the grid's "5.50" text.
  EXPECT_EQ(ReadFileBytes(path), DocumentBytes({{"06.05.2024", "Rent", "AUTO", "June", 5.5, 0}}));
  w->close();
  QCoreApplication::processEvents();
  // Reopening shows the same row, so the stored bytes read back into identical cells.
  TfQEV* again = Open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Row(*again, 1), (Cells{"1", "06.05.2024", "Rent", "AUTO", "5.50", "0", "5.50", "June"}));
}

// Kinds 0 and 1 keep the ten-character date. Kind 2 stores the day as "16.12.26", and the editor
// must still read that back as 2026.
TEST_F(CommandsTest, ATypedDateReadsBackAsTheSameDayInEveryRecordSize) {
  const QDate day(2026, 12, 16);
  // The item and note hold characters outside ASCII, converted to the ANSI bytes the document
  // stores, so both travel through the editor and the file.
  const std::string item = platform::QStringToAnsi(QStringLiteral("\u0164a\u017Ek\u00E9 \u00FA\u010Dty"));
  const std::string note = platform::QStringToAnsi(QStringLiteral("pozn\u00E1mka \u013D\u0160"));
  struct Case {
    std::uint8_t kind;
    const char* stored;  // the BigBase date field holds 8 characters
  };
  for (const Case& c : {Case{0, "16.12.2026"}, Case{1, "16.12.2026"}, Case{2, "16.12.26"}}) {
    SCOPED_TRACE(int(c.kind));
    const std::string path = Write("Kind" + std::to_string(c.kind) + ".qv3", DocumentBytes({}, c.kind));
    TfQEV* w = Open(path);
    ASSERT_NE(w, nullptr);
    Type(responder.expect("fAdd"), day, "", "12.5", "0", "JED", "");
    // Answers are taken in queue order. This second answer is used by the edit command called
    // after the add, not by the add itself.
    responder.expect("fAdd")  // the new row edited at once: its date reads back
        .run([day](QDialog& d) { EXPECT_EQ(d.findChild<QDateEdit*>("DateTimePicker1")->date(), day); })
        .fill("Edit1", platform::AnsiToQString(item))
        .fill("Edit4", platform::AnsiToQString(note))
        .click("BitBtn1");
    w->Pridazpis1Click(nullptr);
    // The grid shows the date in its stored form, so kind 2 already shows the short year here.
    EXPECT_EQ(w->dTab->Cells(ColDate, 1), c.stored) << "shown as the document holds it";
    w->editovazpis1Click(nullptr);
    w->Uloisbor1Click(nullptr);
    // The file keeps the amounts from the add together with the item and note from the edit.
    EXPECT_EQ(ReadFileBytes(path), DocumentBytes({{c.stored, item, "JED", note, 12.5, 0}}, c.kind));
    w->close();
    QCoreApplication::processEvents();

    // Reloaded, the entry edits without a word and keeps its day.
    TfQEV* again = Open(path);
    ASSERT_NE(again, nullptr);
    // The edit command works on the selected row, so row 1 is selected after reopening.
    again->dTab->SetRow(1);
    responder.expect("fAdd")
        .run([day](QDialog& d) { EXPECT_EQ(d.findChild<QDateEdit*>("DateTimePicker1")->date(), day); })
        .fill("Edit2", "13")
        .click("BitBtn1");
    again->editovazpis1Click(nullptr);
    again->Uloisbor1Click(nullptr);
    // Only the income changed, from 12.5 to 13. Date, item, code and note are rewritten unchanged.
    EXPECT_EQ(ReadFileBytes(path), DocumentBytes({{c.stored, item, "JED", note, 13, 0}}, c.kind));
    again->close();
    QCoreApplication::processEvents();
  }
}

// Every format and typed text is tried with each of the three kinds, giving 36 documents.
TEST_F(CommandsTest, ADateTypedAsItIsShownIsStoredAsThatDay) {
  // F5, the date typed key by key into the date field as the user's format shows
  // dates, Tab, the item name, Enter; the entry is stored with the whole date.
  struct Case {
    const char* format;
    const char* typed;
    QDate day;
  };
  const Case cases[] = {
      {"d.M.yyyy", "5.1.2026", {2026, 1, 5}},    {"d.M.yyyy", "05.01.2026", {2026, 1, 5}},
      {"d.M.yyyy", "5.1.26", {2026, 1, 5}},      {"d.M.yyyy", "1.1.2026", {2026, 1, 1}},
      {"d.M.yyyy", "31.10.2025", {2025, 10, 31}}, {"dd.MM.yyyy", "5.1.2026", {2026, 1, 5}},
      {"dd.MM.yyyy", "05.01.26", {2026, 1, 5}},  {"dd.MM.yyyy", "12.3.1999", {1999, 3, 12}},
      {"M/d/yyyy", "1/5/2026", {2026, 1, 5}},    {"yyyy-MM-dd", "2026-1-5", {2026, 1, 5}},
      {"d.M.yyyy", "5.1.2026.", {2026, 1, 5}},   {"dd.MM.yyyy", "05.01.26.", {2026, 1, 5}},
  };
  // The counter gives each document its own file name, so a reopened name never picks up an
  // earlier case's file.
  int n = 0;
  for (const Case& c : cases) {
    // The format applies until the next case sets another one. TearDown clears it at the end.
    platform::SetShortDateFormatForTests(QString::fromLatin1(c.format));
    for (std::uint8_t kind : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.format) + " " + c.typed + " kind " + std::to_string(kind));
      const std::string path = Write("Typed" + std::to_string(n++) + ".qv3", DocumentBytes({}, kind));
      TfQEV* w = Open(path);
      ASSERT_NE(w, nullptr);
      QDate shown;
      responder.expect("fAdd").run([&](QDialog& d) {
        // Key events go to the focused widget, so the typing waits until the dialog is the active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* picker = d.findChild<QDateEdit*>("DateTimePicker1");
        // Focus is polled up to 100 times, 10 ms apart, which is about one second.
        for (int wait = 0; wait < 100 && !picker->hasFocus(); ++wait) QTest::qWait(10);
        ASSERT_TRUE(picker->hasFocus()) << "the editor opens in the date";
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        // If typing moved focus out of the picker, the Tab and name would land in the wrong field.
        // The dialog is rejected instead and the failure recorded.
        if (!picker->hasFocus()) {
          ADD_FAILURE() << "a separator left the date";
          d.reject();
          return;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.findChild<QLineEdit*>("Edit1"));
        QTest::keyClicks(QApplication::focusWidget(), "Rent");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      });
      main->activateWindow();  // the offscreen platform does not give it back after a dialog
      ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
      // F5 on the main window opens the editor. A pending count of zero shows the queued answer
      // was used, so the dialog really appeared.
      QTest::keyClick(main.get(), Qt::Key_F5);
      ASSERT_EQ(responder.pending(), 0);
      // When the add did not happen, a failure was already recorded inside the dialog, so saving
      // is skipped.
      if (w->Document.EntryCount != 1) continue;
      w->Uloisbor1Click(nullptr);
      // The expected text is derived from the day and the kind's date capacity, not from the typed
      // keys. So "5.1.26" and "05.01.2026" must give the same bytes.
      const std::string stored = platform::DateToShortText(c.day, DateCapacityOf(kind));
      EXPECT_EQ(ReadFileBytes(path), DocumentBytes({{stored, "Rent", "JED", "", 0, 0}}, kind));
      w->close();
      QCoreApplication::processEvents();
    }
  }
}

// The kind is changed in the properties dialog, and the file is checked both right after that and
// after a later save.
TEST_F(CommandsTest, ADocumentMadeBigBaseKeepsTheDaysOfItsEntriesAtTheNextSave) {
  const std::string path = Write("Mai.qv3", DocumentBytes(ThreeEntries()));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  responder.expect("SuborVL")
      .run([](QDialog& d) { d.findChild<platform::TRadioGroup*>("RadioGroup1")->Button(2)->click(); })
      .click("Button4");
  w->Vlastnostisboru1Click(nullptr);
  std::vector<PlainEntry> big = ThreeEntries();
  // Cutting out characters 6 and 7 turns "01.05.2024" into "01.05." + "24" = "01.05.24", the
  // eight-character form.
  for (PlainEntry& e : big) e.Date = e.Date.substr(0, 6) + e.Date.substr(8);  // "01.05.24"
  // Changing the kind rewrites the file at once, with each date already in the short form.
  EXPECT_EQ(ReadFileBytes(path), DocumentBytes(big, 2));
  // The window still shows the whole dates; saved, they take the field's form.
  EXPECT_EQ(w->dTab->Cells(ColDate, 1), "01.05.2024");
  w->Uloisbor1Click(nullptr);
  // A second save writes the same bytes, so the short dates in the grid are not cut a second time.
  EXPECT_EQ(ReadFileBytes(path), DocumentBytes(big, 2));
}

TEST_F(CommandsTest, CancelledEditorAndTheBlankRowChangeNothing) {
  const std::string bytes = DocumentBytes({});
  const std::string path = Write("Empty.qv3", bytes);
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  // Edit and remove on the blank row show nothing at all.
  w->editovazpis1Click(nullptr);
  w->Odobrazpis1Click(nullptr);
  // The editor cancelled by its button and by its frame.
  responder.expect("fAdd").fill("Edit1", "Rent").click("BitBtn2");
  w->Pridazpis1Click(nullptr);
  responder.expect("fAdd").fill("Edit1", "Rent").closeByFrame();
  w->Pridazpis1Click(nullptr);
  // Only the two editors appeared: no question or error box came up.
  EXPECT_EQ(responder.shown().size(), 2u);
  EXPECT_EQ(w->Document.EntryCount, 0);
  // The blank row stays all empty, with DocumentColumns empty strings.
  EXPECT_EQ(Row(*w, 1), Cells(DocumentColumns));
  EXPECT_FALSE(w->Document.Modified);
  EXPECT_EQ(main->StatusText(1), "");
  // No undo file is created when nothing changed.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(UserFile("Empty.und"))));
  EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(CommandsTest, RemoveAsksWithTheItemNameAndOnlyYesRemoves) {
  struct Case {
    std::function<void(ModalAnswer&)> answer;
    bool removed;
  };
  // Button2 and closing the question by its frame both keep the entry. Only Button1 removes it.
  const Case cases[] = {{[](ModalAnswer& a) { a.click("Button2"); }, false},
                        {[](ModalAnswer& a) { a.closeByFrame(); }, false},
                        {[](ModalAnswer& a) { a.click("Button1"); }, true}};
  for (const Case& c : cases) {
    // Each case rewrites the document, so each starts from the three fixture entries.
    TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
    ASSERT_NE(w, nullptr);
    // Row 2 holds "Bread", the name the question must show.
    w->dTab->SetRow(2);
    c.answer(responder.expect("msgForm"));
    w->Odobrazpis1Click(nullptr);
    EXPECT_NE(responder.last().describe().indexOf("Bread"), -1) << responder.last().describe().toStdString();
    EXPECT_EQ(w->Document.EntryCount, c.removed ? 2 : 3);
    EXPECT_EQ(w->Document.Modified, c.removed);
    // After a removal, "Fuel, garage" moves up into row 2.
    EXPECT_EQ(Row(*w, 2)[2], c.removed ? "Fuel, garage" : "Bread");
    // An undo record is written only when the entry is really removed.
    EXPECT_EQ(Records(UserFile("Mai.und")).size(), c.removed ? 1u : 0u);
    // Modified is cleared so that closing asks no question that would need a queued answer.
    w->Document.Modified = false;
    w->close();
    QCoreApplication::processEvents();
  }
}

TEST_F(CommandsTest, EditThenUndoThenRedoAndTheEditMenuFollows) {
  const std::string path = Write("Mai.qv3", DocumentBytes(ThreeEntries()));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  const Cells before = Row(*w, 2);
  // The editor opens filled from the entry, with the expense written with two decimals. The typed
  // "3,25" uses a comma and must still be read as 3.25.
  responder.expect("fAdd")
      .run([](QDialog& d) {
        EXPECT_EQ(d.findChild<QDateEdit*>("DateTimePicker1")->date(), QDate(2024, 5, 2));
        EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text(), "Bread");
        EXPECT_EQ(d.findChild<QLineEdit*>("Edit3")->text(), "2.50");
      })
      .fill("Edit1", "Rolls")
      .fill("Edit3", "3,25")
      .fill("ComboBox1", "PLAT")
      .click("BitBtn1");
  // The grid's double click on the selected entry edits it.
  w->dTab->SetRow(2);
  // The double click is emitted as a signal, so no mouse position is involved.
  emit w->dTab->doubleClicked(w->dTab->model()->index(1, 2));
  ASSERT_EQ(responder.shown().size(), 1u);
  EXPECT_EQ(responder.last().title, platform::AnsiToQString(GetLangText(CaptionTexts, 130)));
  // The running balance is 1000 − 3.25 = 996.75. The next row then gives 996.75 − 40 = 956.75.
  const Cells edited = {"2", "02.05.2024", "Rolls", "PLAT", "0", "3.25", "996.75", ""};
  EXPECT_EQ(Row(*w, 2), edited);
  EXPECT_EQ(Row(*w, 3)[6], "956.75");
  EXPECT_TRUE(w->Document.Modified);
  // The undo record holds the entry as it was before the edit, with expense 2.5.
  ExpectOnlyUndo("Mai", HistoryEdited, 2, "Bread");
  EXPECT_EQ(Records(UserFile("Mai.und"))[0].Entry.Expense, 2.5);

  // The menu items follow the history at once, so their keys work before the menu
  // was ever opened (a disabled item does not trigger).
  EXPECT_TRUE(w->Sp1->isEnabled());
  EXPECT_FALSE(w->Obnovi1->isEnabled());
  // Only an enabled action triggers, so this also proves Sp1 was enabled without the menu being
  // opened.
  w->Sp1->trigger();
  EXPECT_EQ(Row(*w, 2), before);
  EXPECT_FALSE(w->Sp1->isEnabled());
  EXPECT_TRUE(w->Obnovi1->isEnabled());
  w->Obnovi1->trigger();
  EXPECT_EQ(Row(*w, 2), (Cells{"2", "02.05.2024", "Rolls", "PLAT", "0", "3.25", "996.75", ""}));
  // After prevy1Click, Sp1 stays enabled and Obnovi1 disabled, the same state the redo left
  // behind.
  w->prevy1Click(w->prevy1);
  EXPECT_TRUE(w->Sp1->isEnabled());
  EXPECT_FALSE(w->Obnovi1->isEnabled());

  w->Uloisbor1Click(nullptr);
  std::vector<PlainEntry> entries = ThreeEntries();
  entries[1] = {"02.05.2024", "Rolls", "PLAT", "", 0, 3.25};
  // Only the second entry differs in the saved file. The redo left the edited values in place.
  EXPECT_EQ(ReadFileBytes(path), DocumentBytes(entries));
}

TEST_F(CommandsTest, AddAfterUndoEmptiesRedo) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  Type(responder.expect("fAdd"), kMay6, "Tea", "0", "4", "JED", "");
  w->Pridazpis1Click(nullptr);
  // Undoing the add brings the count back to three and fills the redo side. ToolButton17 follows
  // that state.
  w->Sp1Click(nullptr);
  EXPECT_EQ(w->Document.EntryCount, 3);
  EXPECT_TRUE(w->Obnovi1->isEnabled());
  EXPECT_TRUE(main->ToolButton17->isEnabled());
  Type(responder.expect("fAdd"), kMay6, "Milk", "0", "1.20", "JED", "");
  w->Pridazpis1Click(nullptr);
  // The balance runs 1000 − 2.5 − 40 − 1.20 = 956.30.
  EXPECT_EQ(Row(*w, 4), (Cells{"4", "06.05.2024", "Milk", "JED", "0", "1.20", "956.30", ""}));
  // A new add after an undo leaves the redo file with no records.
  EXPECT_EQ(Records(UserFile("Mai.red")).size(), 0u);
  w->prevy1Click(w->prevy1);
  EXPECT_FALSE(w->Obnovi1->isEnabled());
  EXPECT_FALSE(main->ToolButton17->isEnabled());
  EXPECT_TRUE(w->Sp1->isEnabled());
  // With nothing to redo, the command leaves the four entries as they are.
  w->Obnovi1Click(nullptr);  // nothing to redo
  EXPECT_EQ(w->Document.EntryCount, 4);
}

TEST_F(CommandsTest, AnEntryThatCannotBeReadIntoTheEditorIsRefusedAndNothingChanges) {
  struct Case {
    const char* what;
    PlainEntry entry;
    int col;           // a cell changed after loading, or -1
    const char* text;  // its text
    const char* shown; // in the report
  };
  // In the first case the stored date is in another format. In the second the income cell is
  // changed to "1O" in the grid after loading, while the document keeps 0.
  const Case cases[] = {
      {"date of another format", {"2024-05-02", "Bread", "JED", "", 0, 2.5}, -1, "", "2024-05-02"},
      {"amount cell that is no amount", {"02.05.2024", "Bread", "JED", "", 0, 2.5}, ColIncome, "1O", "1O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = DocumentBytes({c.entry});
    const std::string path = Write("Odd.qv3", bytes);
    TfQEV* w = Open(path);
    ASSERT_NE(w, nullptr);
    // Only the grid cell changes here. The document's entry and the file stay as loaded.
    if (c.col >= 0) w->dTab->SetCell(c.col, 1, c.text);
    const Cells shown = Row(*w, 1);
    w->dTab->SetRow(1);
    const std::size_t seen = responder.shown().size();
    // The error box is answered instead of the editor, and its text must show the value that could
    // not be read.
    responder.expect("ErrorBox").click("OK");
    w->editovazpis1Click(nullptr);
    ASSERT_EQ(responder.shown().size(), seen + 1) << "the editor does not appear";
    EXPECT_NE(responder.last().describe().indexOf(c.shown), -1) << responder.last().describe().toStdString();
    EXPECT_EQ(Row(*w, 1), shown);
    EXPECT_FALSE(w->Document.Modified);
    EXPECT_EQ(main->StatusText(1), "");
    // The refusal leaves the shortcut file closed.
    EXPECT_FALSE(ShortcutFile.IsOpen());
    // Neither a history file nor the document changes on a refusal.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(UserFile("Odd.und"))));
    EXPECT_EQ(ReadFileBytes(path), bytes);
    w->close();
    QCoreApplication::processEvents();
  }
}

TEST_F(CommandsTest, SaveAsWithoutExtensionSavesTheNameWithQv3) {
  const std::string bytes = DocumentBytes(ThreeEntries());
  const std::string path = Write("Mai.qv3", bytes);
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  // Modified and the status text are set by hand, so save as must clear both.
  w->Document.Modified = true;
  main->SetStatusText(1, ModifiedText);
  // The name chosen has no extension. The checks below expect the file as Copy.qv3 and no file
  // named plain "Copy".
  responder.expect("SaveDialog1").chooseFile(QString::fromStdString(folder.file("Copy")));
  w->Uloiako1Click(nullptr);
  EXPECT_EQ(w->Document.DocumentPath, folder.file("Copy.qv3"));
  // The copy's bytes equal the original's, since the content did not change.
  EXPECT_EQ(ReadFileBytes(folder.file("Copy.qv3")), bytes);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.file("Copy"))));
  EXPECT_EQ(w->windowTitle(), "Copy.qv3");
  EXPECT_FALSE(w->Document.Modified);
  EXPECT_EQ(main->StatusText(1), "");
}

// Rows: 1 Salary, 2 Milk (note "bread"), 3 Bread, 4 Tea (note "bread"), 5 Bread rolls.
std::vector<PlainEntry> BreadEntries() {
  // "bread" is in the item of rows 3 and 5 ("Bread", "Bread rolls") and in the note of rows 2 and
  // 4. Finding "Bread" with "bread" shows the search ignores case when both checkboxes are clear.
  return {{"01.05.2024", "Salary", "PLAT", "", 1000, 0},
          {"02.05.2024", "Milk", "JED", "bread", 0, 1},
          {"03.05.2024", "Bread", "JED", "", 0, 2},
          {"04.05.2024", "Tea", "JED", "bread", 0, 3},
          {"05.05.2024", "Bread rolls", "JED", "", 0, 4}};
}

TEST_F(CommandsTest, FindInTheDescriptionOnlyThenFindNextGoesOnFromTheSelectedRow) {
  struct Case {
    bool down;
    int start;
    std::vector<int> rows;  // the rows found by Find, then each F3
  };
  // Searching down from row 1 finds 3 and then 5. Searching up from row 5 finds only 3, so the
  // selected row itself is never matched.
  const Case cases[] = {{true, 1, {3, 5}}, {false, 5, {3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.down ? "down" : "up");
    TfQEV* w = Open(Write("Bread.qv3", DocumentBytes(BreadEntries())));
    ASSERT_NE(w, nullptr);
    w->dTab->SetRow(c.start);
    Find(responder.expect("FindForm"), "bread", true, false, c.down);
    w->Hadazpis1Click(nullptr);
    EXPECT_EQ(w->dTab->Row(), c.rows[0]);
    // TLastSearch keeps the text, the columns and the direction that find next reuses.
    EXPECT_TRUE(TLastSearch.Valid);
    EXPECT_EQ(TLastSearch.Text, "bread");
    EXPECT_TRUE(TLastSearch.InItem);
    EXPECT_FALSE(TLastSearch.InNote);
    EXPECT_EQ(TLastSearch.Down, c.down);
    for (std::size_t i = 1; i < c.rows.size(); ++i) {
      w->Hadaal1Click(nullptr);
      EXPECT_EQ(w->dTab->Row(), c.rows[i]);
    }
    // No further match: the notice names the text and the selection stays.
    responder.expect("msgForm").click("Button4");
    w->Hadaal1Click(nullptr);
    EXPECT_NE(responder.last().describe().indexOf("bread"), -1);
    EXPECT_EQ(w->dTab->Row(), c.rows.back());
    // The next Find starts from the last one.
    responder.expect("FindForm")
        .run([&](QDialog& d) {
          EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text(), "bread");
          EXPECT_TRUE(d.findChild<QCheckBox*>("CheckBox3")->isChecked());
          EXPECT_FALSE(d.findChild<QCheckBox*>("CheckBox4")->isChecked());
          EXPECT_EQ(d.findChild<QRadioButton*>("RadioButton1")->isChecked(), c.down);
        })
        .click("Button1");
    w->Hadazpis1Click(nullptr);
    EXPECT_EQ(w->dTab->Row(), c.rows.back());
    w->close();
    QCoreApplication::processEvents();
  }
}

TEST_F(CommandsTest, FindNextBeforeAnyFindAndAfterANewWindowShowsTheFindDialog) {
  TfQEV* first = Open(Write("Bread.qv3", DocumentBytes(BreadEntries())));
  ASSERT_NE(first, nullptr);
  first->dTab->SetRow(1);
  // Find next with no earlier search opens the dialog. Button1 leaves it without searching, and
  // TLastSearch stays invalid.
  responder.expect("FindForm").click("Button1");
  first->Hadaal1Click(nullptr);
  EXPECT_FALSE(TLastSearch.Valid);
  EXPECT_EQ(first->dTab->Row(), 1);
  // This search looks in notes only and goes down, so it meets rows 2 and 4.
  Find(responder.expect("FindForm"), "bread", false, true, true);
  first->Hadaal1Click(nullptr);
  EXPECT_EQ(first->dTab->Row(), 2);
  first->Hadaal1Click(nullptr);  // repeats without a dialog
  EXPECT_EQ(first->dTab->Row(), 4);
  // Two dialogs in all: the later find next ran without one.
  EXPECT_EQ(responder.shown().size(), 2u);

  TfQEV* second = Open(Write("Other.qv3", DocumentBytes(BreadEntries())));
  ASSERT_NE(second, nullptr);
  second->dTab->SetRow(1);
  // In another window the dialog opens with an empty text, so that window's find next starts a new
  // search instead of repeating the first window's.
  responder.expect("FindForm")
      .run([](QDialog& d) { EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text(), ""); })
      .click("Button1");
  second->Hadaal1Click(nullptr);
  EXPECT_EQ(responder.shown().size(), 3u);
  EXPECT_EQ(second->dTab->Row(), 1);
}

// The page length that leaves room for exactly two entry rows under the header row.
float CellHeightForTwoRows(const TPrintTab& tab) {
  // The page's free height is measured in printer dots. It is the page height minus both margins
  // and the info block, each converted from millimetres.
  const double perMm = platform::PrinterDpiY() / 25.4;
  const double free = platform::PrinterPageHeight() - int((tab.TopMargin() + tab.BottomMargin()) * perMm) -
                      std::lround(tab.InfoHeight_mm() * perMm);
  // Dividing by 3.5 lets three rows fit (the header and two entries) but not a fourth. That gives
  // RowsPerPage() == 2.
  return float(free / 3.5 / perMm);
}

TEST_F(CommandsTest, PrintMakesOneJobPerPageWithThePageLine) {
  testsupport::HideSystemPrinters();
  testsupport::PdfPrintFolder pdf;
  const std::string path = Write("Mai.qv3", DocumentBytes(ThreeEntries()));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  w->uPrintTab->SetCellHeight_mm(CellHeightForTwoRows(*w->uPrintTab));
  // Three entries at two rows per page give two pages, so two separate PDF files are expected.
  ASSERT_EQ(w->uPrintTab->RowsPerPage(), 2);
  responder.expect("PrintDialog1").printToFile(pdf.path() + QStringLiteral("/chosen.pdf"));
  w->Tlai1Click(nullptr);
  const QStringList files = pdf.files();
  ASSERT_EQ(files.size(), 2);
  const QString header = platform::AnsiToQString(GetLangText(CaptionTexts, 15));
  struct Page {
    QStringList shown;
    QStringList notShown;
  };
  // Page 1 holds Salary and Bread. Page 2 holds the fuel entry with the final balance 1000 − 2.5 −
  // 40 = 957.50.
  const Page pages[] = {{{"Salary", "Bread", "1000"}, {"Fuel"}}, {{"Fuel, garage", "full tank", "957.50"}, {"Salary"}}};
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(testsupport::PdfPageCount(files[p - 1]), 1);
    const QString text = testsupport::PdfText(files[p - 1]);
    // Each page carries its own page line, built by FormatPageLine for that page of two.
    EXPECT_TRUE(text.contains(platform::AnsiToQString(FormatPageLine(path, p, 2)))) << text.toStdString();
    EXPECT_TRUE(text.contains(header));
    for (const QString& s : pages[p - 1].shown) EXPECT_TRUE(text.contains(s)) << s.toStdString();
    for (const QString& s : pages[p - 1].notShown) EXPECT_FALSE(text.contains(s)) << s.toStdString();
  }
}

// A long print runs the program's events between its pages, under a progress window
// modal to the window that prints: a timer started before the print fires during it,
// a second print is refused, and Cancel stops the print with every job that came out
// whole. The same for the account window's print and the preview's.
TEST_F(CommandsTest, ALongPrintShowsItsProgressAndCancelLeavesTheFinishedJobs) {
  testsupport::HideSystemPrinters();
  testsupport::PdfPrintFolder pdf;
  std::vector<testsupport::PlainEntry> entries;
  // 3000 entries are enough to reach the 60 pages asserted below.
  for (int i = 1; i <= 3000; ++i) entries.push_back({"01.05.2024", "Item " + std::to_string(i), "JED", "", 0, 1});
  TfQEV* w = Open(Write("Long.qv3", DocumentBytes(entries)));
  ASSERT_NE(w, nullptr);
  ASSERT_GE(w->uPrintTab->PageCount(), 60);

  struct Case {
    const char* name;
    std::function<void(int& pages, QWidget*& window)> print;
  };
  const Case cases[] = {
      {"print command",
       [&](int& pages, QWidget*& window) {
         pages = w->uPrintTab->PageCount();
         window = w->window();
         // The print dialog is accepted as it stands, without choosing a file.
         responder.expect("PrintDialog1").run([](QDialog& d) { d.done(QDialog::Accepted); });
         w->Tlai1Click(nullptr);
       }},
      {"preview",
       [&](int& pages, QWidget*& window) {
         responder.expect("Nahlad")
             .run([&](QDialog& d) {
               auto* preview = qobject_cast<TNahlad*>(&d);
               preview->AVBtnLabel1->click();  // with the page line
               pages = preview->pPrintTab->PageCount();
               window = preview;
               // The click returns only after printing ends. So the checks after it see the
               // preview still shown and still the modal widget.
               preview->SpeedButton3->click();
               EXPECT_TRUE(preview->isVisible());
               EXPECT_EQ(QApplication::activeModalWidget(), preview) << "the preview works on";
             })
             .closeByFrame();
         w->Nhad1Click(nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = int(pdf.files().size());
    int pages = 0;
    QWidget* window = nullptr;
    int fired = 0;
    // Zero means not cancelled yet. Afterwards it holds how many jobs were finished when Cancel
    // was clicked.
    int cancelledAfter = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      ++fired;
      const int done = int(pdf.files().size()) - before;
      // The timer waits until two jobs are finished, so the cancel comes in the middle of the
      // print.
      if (cancelledAfter > 0 || done < 2) return;
      auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(progress, nullptr);
      EXPECT_TRUE(progress->isVisible());
      EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
      EXPECT_EQ(progress->parentWidget()->window(), window);
      // The label counts the page being printed. With two jobs done it reads "Page 3 of" the page
      // count.
      EXPECT_EQ(progress->labelText(), QString("Page %1 of %2").arg(done + 1).arg(pages));
      // A second print started while the first one runs is refused with EPrinterError.
      EXPECT_THROW(w->uPrintTab->PrintAllPages(w->Document.DocumentPath), platform::EPrinterError);
      auto* cancel = progress->findChild<QPushButton*>();
      ASSERT_NE(cancel, nullptr);
      EXPECT_EQ(cancel->text(), QString("Cancel"));
      cancel->click();
      cancelledAfter = done;
    });
    // A zero-interval timer fires only when events are processed. So more than one firing shows
    // the print runs the program's events.
    timer.start(0);
    c.print(pages, window);
    timer.stop();
    ASSERT_GE(pages, 60);
    EXPECT_GT(fired, 1);
    ASSERT_GE(cancelledAfter, 2);
    const QStringList files = pdf.files().mid(before);
    // Exactly the jobs finished before the cancel are left, each of one page. The page being
    // printed at the cancel leaves no file.
    ASSERT_EQ(files.size(), cancelledAfter);
    for (const QString& file : files) EXPECT_EQ(testsupport::PdfPageCount(file), 1) << file.toStdString();
    // The last file is the page numbered cancelledAfter, so no finished job is missing from the
    // end.
    EXPECT_TRUE(testsupport::PdfText(files.last()).contains(QString("page %1 of %2").arg(cancelledAfter).arg(pages)));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(w->isVisible());
  }
}

TEST_F(CommandsTest, PrintCancelledOrOfAnEmptyDocumentPrintsNothing) {
  testsupport::HideSystemPrinters();
  testsupport::PdfPrintFolder pdf;
  TfQEV* full = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  TfQEV* empty = Open(Write("Empty.qv3", DocumentBytes({})));
  ASSERT_TRUE(full && empty);
  // Closing the print dialog by its frame prints nothing from the full document.
  responder.expect("PrintDialog1").closeByFrame();
  full->Tlai1Click(nullptr);
  responder.expect("PrintDialog1").printToFile(pdf.path() + QStringLiteral("/chosen.pdf"));
  empty->Tlai1Click(nullptr);
  // The empty document printed to a file also leaves the folder empty.
  EXPECT_TRUE(pdf.files().isEmpty());
}

}  // namespace
