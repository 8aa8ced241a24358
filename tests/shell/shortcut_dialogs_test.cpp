// The shortcut list window and its new/edit dialog, driven through Settings >
// Shortcuts, checked on the bytes of the user's shortcut file.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>
#include <unistd.h>
#include <memory>
#include <string>

#include "documents/LanguageTexts.h"
#include "documents/TextFormat.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Help.h"
#include "platform/core/RecordFile.h"
#include "platform/widgets/StringGrid.h"
#include "shell/ShortcutDialogs.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/ShortcutBytes.h"
#include "tests/support/UserWindowFixture.h"
#include "userstate/core/Shortcuts.h"
#include "userstate/core/Users.h"

using testsupport::ModalAnswer;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;
using testsupport::ShortcutRecordBytes;
using testsupport::WriteFileBytes;
namespace {

// Drives the shortcut list window and its new/edit dialog through the main form's Shortcuts
// action, then checks the user's shortcut file byte for byte. Each test writes a starting file
// from the record byte strings below and queues answers on the responder for every modal window,
// in the order they will appear. It then triggers the action. The list window's answer runs steps
// against the live dialog and ends with its Close button. Grid row 0 is the header, so grid row n
// shows record n-1.
const std::string Food = ShortcutRecordBytes("Food", "FOOD");
const std::string Tran = ShortcutRecordBytes("Transport", "TRAN");
const std::string Fuel = ShortcutRecordBytes("Fuel", "FUEL", "TRAN");
// Save's link is the same text that ExcludeMarker writes in the shortcut file tests; the link list
// leaves such records out, and the information panel gives them their own kind text.
const std::string Save = ShortcutRecordBytes("Savings", "SAVE", "!$@#!");

class ShortcutDialogsTest : public testsupport::UserWindowTest {
 protected:
  // Settings > Shortcuts, with the list window answered by the steps; the last step
  // closes it with its Close button.
  void RunShortcutList(const std::function<void(ModalAnswer&)>& steps) {
    // The list's answer is queued before the trigger, so it is in place when the window appears.
    ModalAnswer& answer = responder.expect("skratky");
    steps(answer);
    answer.click("Button1");
    form->Skratky1->trigger();
  }

  static QString Text(QDialog& d, const char* label) { return d.findChild<QLabel*>(label)->text(); }
  static bool Enabled(QDialog& d, const char* name) { return d.findChild<QWidget*>(name)->isEnabled(); }
  static platform::TStringGrid* Grid(QDialog& d) { return d.findChild<platform::TStringGrid*>("skrTab"); }
  static QString Caption(int item) { return platform::AnsiToQString(GetLangText(CaptionTexts, item)); }
};

}  // namespace

// New is always enabled, Edit needs one record, and up, down and delete need two; opening and
// closing the list must not change the file's bytes.
TEST_F(ShortcutDialogsTest, ButtonsFollowTheNumberOfShortcuts) {
  struct Case {
    std::string file;
    bool edit, moveAndDelete;
  } cases[] = {{"", false, false}, {Food, true, false}, {Food + Tran, true, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes(UserFile(), c.file));
    RunShortcutList([&](ModalAnswer& a) {
      a.run([&](QDialog& d) {
        SCOPED_TRACE(c.file.size() / 43);
        EXPECT_TRUE(Enabled(d, "SpeedButton1"));
        EXPECT_EQ(Enabled(d, "SpeedButton5"), c.edit);
        for (const char* b : {"SpeedButton2", "SpeedButton3", "SpeedButton4"}) EXPECT_EQ(Enabled(d, b), c.moveAndDelete) << b;
        // One header row plus one row per record, never fewer than two: the empty file gives
        // max(0+1, 2) = 2 rows, and Food+Tran gives 3. The test takes each record as 43 bytes.
        EXPECT_EQ(Grid(d)->RowCount(), std::max<int>(int(c.file.size() / 43) + 1, 2));
        EXPECT_EQ(Grid(d)->Cells(0, 0), GetLangText(CaptionTexts, 154));
        EXPECT_EQ(d.windowTitle(), Caption(163));
      });
    });
    EXPECT_EQ(ReadFileBytes(UserFile()), c.file);
  }
}

// Selecting a row fills the information labels: Fuel shows its link TRAN with Label8 enabled, Food
// and Save show an empty link with Label8 disabled, and each record shows a different kind text.
TEST_F(ShortcutDialogsTest, InformationPanelShowsCodeMeaningKindAndLink) {
  ASSERT_TRUE(WriteFileBytes(UserFile(), Food + Fuel + Save));
  RunShortcutList([&](ModalAnswer& a) {
    a.run([&](QDialog& d) {
      struct Row {
        int row;
        const char *code, *meaning;
        int kindText;
        const char* link;
        bool linkEnabled;
      } rows[] = {{1, "FOOD", "Food", 157, "", false}, {2, "FUEL", "Fuel", 158, "TRAN", true},
                  {3, "SAVE", "Savings", 159, "", false}};
      for (const Row& r : rows) {
        Grid(d)->SetRow(r.row);
        EXPECT_EQ(Text(d, "Label4"), r.code);
        EXPECT_EQ(Text(d, "Label5"), r.meaning);
        EXPECT_EQ(Text(d, "Label9"), Caption(r.kindText));
        EXPECT_EQ(Text(d, "Label7"), r.link);
        EXPECT_EQ(Enabled(d, "Label8"), r.linkEnabled);
      }
    });
  });
}

TEST_F(ShortcutDialogsTest, AddingACodeThatDiffersOnlyByCaseOrBlanksIsRefused) {
  ASSERT_TRUE(WriteFileBytes(UserFile(), Food + Tran));
  // OK with a case or blank variant of FOOD raises a message and leaves the dialog open; Cancel
  // then closes it without writing anything.
  for (const char* code : {"food", "fo od", " FOOD"}) {
    responder.expect("NSkratka")
        .fill("Edit1", code)
        .fill("Edit2", "Groceries")
        .click("Button1")
        .run([&](QDialog& d) { EXPECT_TRUE(d.isVisible()) << "the dialog stays open"; })
        .click("Button2");
    responder.expect("msgForm").click("Button4");
    RunShortcutList([](ModalAnswer& a) { a.click("SpeedButton1"); });
    // The refusal text inserts the code as typed, blanks included, not the stored FOOD.
    const std::string expected = FormatText(GetLangText(MessageTexts, 40), {code});
    EXPECT_EQ(responder.last().label("Label1").trimmed(), platform::AnsiToQString(expected));
  }
  EXPECT_EQ(ReadFileBytes(UserFile()), Food + Tran);
}

TEST_F(ShortcutDialogsTest, TheInformativeMarkerIsRefusedAsACode) {
  ASSERT_TRUE(WriteFileBytes(UserFile(), Food));
  responder.expect("NSkratka").fill("Edit1", "!$@#!").click("Button1").click("Button2");
  responder.expect("msgForm").click("Button4");
  RunShortcutList([](ModalAnswer& a) { a.click("SpeedButton5"); });
  // Shown windows in order: 0 the list, 1 the edit dialog opened by SpeedButton5, 2 the refusal
  // message, which differs from the one given for a code already in use.
  EXPECT_EQ(responder.shown().at(2).label("Label1").trimmed(), platform::AnsiToQString(GetLangText(MessageTexts, 39)));
  EXPECT_EQ(ReadFileBytes(UserFile()), Food);
}

TEST_F(ShortcutDialogsTest, NewShortcutsOfEachKindAreAppended) {
  ASSERT_TRUE(WriteFileBytes(UserFile(), Food + Tran + Save));
  // Answers one new dialog: kind 0 stores an empty link, kind 1 the chosen code, and kind 2 the
  // marker; kind 1 with no code chosen is stored like kind 0.
  auto add = [&](const char* code, const char* meaning, int kind, const char* linked) {
    ModalAnswer& a = responder.expect("NSkratka").fill("Edit1", code).fill("Edit2", meaning);
    a.run([kind](QDialog& d) { d.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(kind); });
    if (linked) a.fill("ComboBox2", linked);
    a.run([kind](QDialog& d) {
      // The linked-code list offers the primary codes only, in file order.
      auto* codes = d.findChild<QComboBox*>("ComboBox2");
      ASSERT_GE(codes->count(), 2);
      EXPECT_EQ(codes->itemText(0), "FOOD");
      EXPECT_EQ(codes->itemText(1), "TRAN");
      for (int i = 0; i < codes->count(); ++i) EXPECT_NE(codes->itemText(i), "SAVE");
      EXPECT_EQ(codes->isEnabled(), kind == 1);
    });
    a.click("Button1");
  };
  add("BUS ", "Bus tickets", 1, "TRAN");
  add("TAXI", "Taxi", 1, nullptr);  // linked without a code chosen: stored as primary
  add("LOAN", "Loan repaid", 2, nullptr);
  add("", "No code", 0, nullptr);  // an empty code is accepted
  RunShortcutList([](ModalAnswer& a) {
    // Each click on New consumes the next queued new-dialog answer, so the four records are
    // appended in call order, with the trailing blank of 'BUS ' kept.
    for (int i = 0; i < 4; ++i) a.click("SpeedButton1");
  });
  EXPECT_EQ(ReadFileBytes(UserFile()), Food + Tran + Save + ShortcutRecordBytes("Bus tickets", "BUS ", "TRAN") +
                                           ShortcutRecordBytes("Taxi", "TAXI") +
                                           ShortcutRecordBytes("Loan repaid", "LOAN", "!$@#!") +
                                           ShortcutRecordBytes("No code", ""));
}

// Edits row 2 (TRAN) to the code FOOD, which already exists; this is accepted, and the record is
// rewritten in place between Food and Fuel, while Fuel keeps its link TRAN.
TEST_F(ShortcutDialogsTest, EditingKeepsItsPlaceAndMayTakeAnExistingCode) {
  ASSERT_TRUE(WriteFileBytes(UserFile(), Food + Tran + Fuel));
  responder.expect("NSkratka")
      .run([](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->text(), "TRAN");
        // Its own code is not offered as a link.
        auto* codes = d.findChild<QComboBox*>("ComboBox2");
        // FOOD is the only item offered, because TRAN is the record being edited and FUEL is
        // itself linked; since TRAN has no link, nothing is preselected, so the index is -1.
        ASSERT_EQ(codes->count(), 1);
        EXPECT_EQ(codes->itemText(0), "FOOD");
        EXPECT_EQ(codes->currentIndex(), -1);
      })
      .fill("Edit1", "FOOD")
      .fill("Edit2", "Travel")
      .click("Button1");
  RunShortcutList([](ModalAnswer& a) {
    a.run([](QDialog& d) { Grid(d)->SetRow(2); }).click("SpeedButton5");
  });
  EXPECT_EQ(ReadFileBytes(UserFile()), Food + ShortcutRecordBytes("Travel", "FOOD") + Fuel);
}

TEST_F(ShortcutDialogsTest, ALinkToACodeThatIsNoLongerPrimaryPreselectsTheFirstCode) {
  // FUEL is linked to TRAN, which is gone.
  ASSERT_TRUE(WriteFileBytes(UserFile(), Food + ShortcutRecordBytes("Home", "HOME") + Fuel));
  responder.expect("NSkratka")
      .run([](QDialog& d) {
        // Fuel opens with kind index 1. Its stored link TRAN is not in the list, so the first
        // item, FOOD, is preselected, and OK saves FOOD as the new link.
        EXPECT_EQ(d.findChild<QComboBox*>("ComboBox1")->currentIndex(), 1);
        EXPECT_EQ(d.findChild<QComboBox*>("ComboBox2")->currentText(), "FOOD");
      })
      .click("Button1");
  RunShortcutList([](ModalAnswer& a) {
    a.run([](QDialog& d) { Grid(d)->SetRow(3); }).click("SpeedButton5");
  });
  EXPECT_EQ(ReadFileBytes(UserFile()),
            Food + ShortcutRecordBytes("Home", "HOME") + ShortcutRecordBytes("Fuel", "FUEL", "FOOD"));
}

// Up on row 1 and down on row 3 leave the file unchanged. Food then moves from row 1 to row 2,
// giving Tran, Food, Fuel. Fuel on row 3 moves up, giving Tran, Fuel, Food.
TEST_F(ShortcutDialogsTest, MovingExchangesStoredRecordsAndStopsAtTheEnds) {
  ASSERT_TRUE(WriteFileBytes(UserFile(), Food + Tran + Fuel));
  RunShortcutList([](ModalAnswer& a) {
    a.run([](QDialog& d) { Grid(d)->SetRow(1); }).click("SpeedButton2");  // first row up: nothing
    a.run([](QDialog& d) { Grid(d)->SetRow(3); }).click("SpeedButton3");  // last row down: nothing
  });
  EXPECT_EQ(ReadFileBytes(UserFile()), Food + Tran + Fuel);

  RunShortcutList([](ModalAnswer& a) {
    a.run([](QDialog& d) { Grid(d)->SetRow(1); }).click("SpeedButton3");
    a.run([](QDialog& d) {
      EXPECT_EQ(Grid(d)->Row(), 2) << "the moved shortcut stays selected";
      EXPECT_EQ(Grid(d)->Cells(1, 2), "FOOD");
    });
    a.run([](QDialog& d) { Grid(d)->SetRow(3); }).click("SpeedButton2");
  });
  EXPECT_EQ(ReadFileBytes(UserFile()), Tran + Fuel + Food);
}

// Three delete clicks on Transport meet the three queued confirmations. No and closing the frame
// both keep the record, and only Yes removes it, leaving the header plus two rows.
TEST_F(ShortcutDialogsTest, DeleteAsksByTheMeaningAndRemovesOnlyOnYes) {
  ASSERT_TRUE(WriteFileBytes(UserFile(), Food + Tran + Fuel));
  responder.expect("msgForm").click("Button2");      // No
  responder.expect("msgForm").closeByFrame();        // dismissed
  responder.expect("msgForm").click("Button1");      // Yes
  RunShortcutList([](ModalAnswer& a) {
    a.run([](QDialog& d) { Grid(d)->SetRow(2); });
    for (int i = 0; i < 3; ++i) a.click("SpeedButton4");
    a.run([](QDialog& d) { EXPECT_EQ(Grid(d)->RowCount(), 3); });
  });
  // Index 0 is the list and index 1 the first confirmation, whose text names the meaning Transport
  // rather than the code TRAN.
  EXPECT_EQ(responder.shown().at(1).label("Label1").trimmed(),
            platform::AnsiToQString("Vymaza\x9d skratku Transport?"));
  EXPECT_EQ(ReadFileBytes(UserFile()), Food + Fuel);
}

TEST_F(ShortcutDialogsTest, HelpOpensAtItsContext) {
  ASSERT_TRUE(WriteFileBytes(UserFile(), Food));
  int context = -1;
  // The hook records the help context instead of opening help; it is cleared right after, so no
  // later test sees it.
  platform::SetHelpHookForTests([&](const std::string&, int c) { context = c; });
  RunShortcutList([](ModalAnswer& a) { a.click("BitBtn1"); });
  platform::SetHelpHookForTests({});
  EXPECT_EQ(context, 302);
}

TEST_F(ShortcutDialogsTest, WithoutAnyShortcutFileTheErrorIsShownOnceAndNothingOpens) {
  // With no user file and no default to copy, the action shows one error box, opens no list,
  // writes nothing in the user folder and leaves the shortcut file closed.
  ASSERT_EQ(::unlink(folder.file("shortcuts-en.skr").c_str()), 0);
  responder.expect("ErrorBox").click("OK");
  form->Skratky1->trigger();
  ASSERT_EQ(responder.shown().size(), 1u);
  EXPECT_TRUE(QDir(QString::fromStdString(folder.file("anna"))).isEmpty());
  EXPECT_FALSE(ShortcutFile.IsOpen());
}

// Delete and move put a whole new file in place: a second name of the old file (a
// hard link) still holds the old records, and a write that fails part-way leaves
// the file as it was instead of a half-moved list.
TEST_F(ShortcutDialogsTest, DeleteAndMoveReplaceTheWholeFile) {
  const std::string old = Food + Tran + Fuel + Save;
  const struct {
    const char* what;
    int row;
    const char* button;
    std::string result;
  } cases[] = {
      {"delete", 1, "SpeedButton4", Tran + Fuel + Save},
      {"up", 3, "SpeedButton2", Food + Fuel + Tran + Save},
      {"down", 2, "SpeedButton3", Food + Fuel + Tran + Save},
  };
  // Each operation runs once normally and once with the first record-file write failing. The
  // failure is armed inside the dialog just before the click and disarmed right after it.
  for (const auto& c : cases) {
    for (const bool failing : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (failing ? " failing" : ""));
      ASSERT_TRUE(WriteFileBytes(UserFile(), old));
      // Any second name left over is removed first, because link fails on an existing path.
      const std::string second = UserFile() + ".second";
      ::unlink(second.c_str());
      ASSERT_EQ(::link(UserFile().c_str(), second.c_str()), 0);
      if (std::string(c.button) == "SpeedButton4") responder.expect("msgForm").click("Button1");
      if (failing) responder.expect("ErrorBox").click("OK");
      ModalAnswer& list = responder.expect("skratky");
      list.run([&](QDialog& d) {
        Grid(d)->SetRow(c.row);
        if (failing) platform::FailNthRecordFileWriteForTests(1);
      });
      list.click(c.button);
      list.run([](QDialog&) { platform::FailNthRecordFileWriteForTests(0); });
      list.click("Button1");
      form->Skratky1->trigger();
      EXPECT_EQ(ReadFileBytes(UserFile()), failing ? old : c.result);
      EXPECT_EQ(ReadFileBytes(second), old);
      // Only the user file and its second name remain, so no temporary file is left behind after
      // success or failure.
      EXPECT_EQ(QDir(QString::fromStdString(folder.file("anna"))).entryList(QDir::Files | QDir::Hidden).size(), 2);
      ::unlink(second.c_str());
    }
  }
}
