// The entry editor driven as the add and edit commands drive it: the amount checks,
// the frame's close, the text limits, the code list from the user's shortcut file, and
// the refusal of a typed date that is no date or that the record cannot keep.
#include <QComboBox>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "account/EntryEditor.h"
#include "documents/AmountText.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Help.h"
#include "platform/widgets/Modal.h"
#include "platform/core/ShortDate.h"
#include "tests/support/Keyboard.h"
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

// The three shortcut records written as the user's shortcut file. The third record passes an extra
// argument.
const std::string Codes = ShortcutRecordBytes("Food", "FOOD") + ShortcutRecordBytes("Transport", "TRAN") +
                          ShortcutRecordBytes("Savings", "SAVE", "!$@#!");

class EntryEditorTest : public testsupport::UserWindowTest {
 protected:
  void SetUp() override {
    UserWindowTest::SetUp();
    // The user's shortcut file is written before each test so the code list and its order are
    // known.
    ASSERT_TRUE(WriteFileBytes(UserFile(), Codes));
    // A fixed short-date format makes the date texts such as 29.2.2024 predictable.
    platform::SetShortDateFormatForTests(QStringLiteral("d.M.yyyy"));
  }
  void TearDown() override {
    // The editor is destroyed before the base fixture tears down the window and folder it relies
    // on.
    editor.reset();
    platform::SetShortDateFormatForTests(QString());
    UserWindowTest::TearDown();
  }

  // Creates the editor as the add command does.
  void Create(std::uint8_t kind = 1) {
    editor.reset(platform::CreateForm<TfAdd>());
    editor->PresetForAdd(kind);
  }
  // Shows it with these steps as the user's answer, as both commands do.
  void Show(const std::function<void(ModalAnswer&)>& steps) {
    // The steps are queued under the editor's name before it is shown. EntryCancelled is reset so
    // a value left from an earlier run cannot pass for this one.
    steps(responder.expect("fAdd"));
    EntryCancelled = false;
    platform::ShowModal(editor.get());
  }
  static QString Field(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name)->text(); }

  std::unique_ptr<TfAdd> editor;
};

}  // namespace

TEST_F(EntryEditorTest, EnterConfirmsTheInitialZeros) {
  Create();
  // Enter accepts the entry with both amount fields still at their initial 0.
  Show([](ModalAnswer& a) { a.fill("Edit1", "Bread").pressKey(Qt::Key_Return); });
  EXPECT_FALSE(EntryCancelled);
  EXPECT_EQ(editor->IncomeText(), "0");
  EXPECT_EQ(editor->ExpenseText(), "0");
  EXPECT_EQ(editor->ItemName(), "Bread");
  EXPECT_EQ(editor->ShortcutCode(), "FOOD") << "the first code is preselected";
  // A new entry is dated today.
  EXPECT_EQ(editor->DateText(), platform::DateToShortText(QDate::currentDate()));
  EXPECT_EQ(editor->windowTitle(), platform::AnsiToQString(GetLangText(CaptionTexts, 129)));
  EXPECT_FALSE(ShortcutFile.IsOpen()) << "closing the editor closes the shortcut file";
  // Opening and closing the editor leaves the shortcut file's bytes unchanged.
  EXPECT_EQ(ReadFileBytes(UserFile()), Codes);
}

TEST_F(EntryEditorTest, TabLeavesTheDateForTheItemName) {
  Create();
  Show([](ModalAnswer& a) {
    a.run([](QDialog& d) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
      auto* picker = d.findChild<QDateEdit*>("DateTimePicker1");
      picker->setFocus();
      QTest::keyClick(picker, Qt::Key_Right);  // the arrows still move between day, month and year
      // Tab moves from the date picker to the item name, and the date stays today.
      QTest::keyClick(picker, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), d.findChild<QLineEdit*>("Edit1"));
      EXPECT_EQ(picker->date(), QDate::currentDate());
    });
    a.click("BitBtn2");
  });
}

TEST_F(EntryEditorTest, OkNormalisesTheCommaAndRefusesWhatIsNoNumber) {
  Create();
  // Commas are turned into decimal points at OK.
  Show([](ModalAnswer& a) { a.fill("Edit2", "12,5").fill("Edit3", "0,75").click("BitBtn1"); });
  EXPECT_FALSE(EntryCancelled);
  EXPECT_EQ(editor->IncomeText(), "12.5");
  EXPECT_EQ(editor->ExpenseText(), "0.75");
  EXPECT_DOUBLE_EQ(TextToAmount(editor->IncomeText()), 12.5);

  // A refused income keeps the dialog open and the outcome unconfirmed.
  Create();
  // The refusal's message box is answered before Show, since it appears while the editor runs.
  responder.expect("msgForm").click("Button4");
  Show([](ModalAnswer& a) {
    // After a refused income, the editor is still open, not cancelled, and the bad text is kept
    // for correction.
    a.fill("Edit2", "12a").click("BitBtn1").run([](QDialog& d) {
      EXPECT_TRUE(d.isVisible());
      EXPECT_FALSE(EntryCancelled);
      EXPECT_EQ(Field(d, "Edit2"), "12a");
    });
    // Cancel after a refusal marks the entry cancelled.
    a.click("BitBtn2");
  });
  EXPECT_TRUE(EntryCancelled);
  EXPECT_EQ(responder.last().name, "msgForm");
  // The refusal text begins with message 0 of the message texts.
  EXPECT_TRUE(responder.last().label("Label1").startsWith(
      platform::AnsiToQString(GetLangText(MessageTexts, 0))));

  // The income is normalised before the expense is refused.
  Create();
  responder.expect("msgForm").click("Button4");
  Show([](ModalAnswer& a) {
    // The income is already normalised to 1.5 when the expense x is refused.
    a.fill("Edit2", "1,5").fill("Edit3", "x").click("BitBtn1").run([](QDialog& d) {
      EXPECT_EQ(Field(d, "Edit2"), "1.5");
      EXPECT_EQ(Field(d, "Edit3"), "x");
    });
    a.closeByFrame();
  });
  EXPECT_TRUE(EntryCancelled);
}

TEST_F(EntryEditorTest, ClosingByTheFrameCancels) {
  Create();
  // Both closing by the frame and pressing Escape cancel and close the shortcut file.
  Show([](ModalAnswer& a) { a.fill("Edit2", "5").closeByFrame(); });
  EXPECT_TRUE(EntryCancelled);
  EXPECT_FALSE(ShortcutFile.IsOpen());
  Create();
  Show([](ModalAnswer& a) { a.pressKey(Qt::Key_Escape); });
  EXPECT_TRUE(EntryCancelled);
  EXPECT_FALSE(ShortcutFile.IsOpen());
}

TEST_F(EntryEditorTest, ItemNameAndNoteAreLimitedByRecordSize) {
  struct Case {
    std::uint8_t kind;
    int limit;
  } cases[] = {{0, 20}, {1, 40}, {2, 90}};
  const QString longText(120, QLatin1Char('x'));
  for (const Case& c : cases) {
    Create(c.kind);
    Show([&](ModalAnswer& a) { a.fill("Edit1", longText).fill("Edit4", longText).click("BitBtn1"); });
    EXPECT_EQ(editor->ItemName().size(), std::size_t(c.limit)) << int(c.kind);
    EXPECT_EQ(editor->Note().size(), std::size_t(c.limit)) << int(c.kind);
  }
  // A kind without a layout leaves the editor's own limits.
  Create(0);
  // SetTextLimits with kind 7 leaves the limit of 20 set for kind 0 untouched.
  editor->SetTextLimits(7);
  EXPECT_EQ(editor->Edit1->maxLength(), 20);
}

TEST_F(EntryEditorTest, EditingPresetsTheRowAndPicksItsCode) {
  struct Case {
    const char* code;
    const char* chosen;
    const char* meaning;
  } cases[] = {{"TRAN", "TRAN", "Transport"}, {"GONE", "FOOD", "Food"}, {"", "", ""}};
  for (const Case& c : cases) {
    editor.reset(platform::CreateForm<TfAdd>());
    // 29 February of a leap year checks that the preset date is parsed as a real day.
    editor->PresetForEdit("29.2.2024", "Ticket", c.code, "0", "12.50", "monthly", 0);
    Show([&](ModalAnswer& a) {
      a.run([&](QDialog& d) {
        EXPECT_EQ(d.findChild<QDateEdit*>("DateTimePicker1")->date(), QDate(2024, 2, 29));
        EXPECT_EQ(Field(d, "Edit1"), "Ticket");
        EXPECT_EQ(Field(d, "Edit3"), "12.50");
        EXPECT_EQ(Field(d, "Edit4"), "monthly");
        EXPECT_EQ(d.findChild<QLabel*>("Label1")->text(), c.meaning) << c.code;
        // When editing, the OK button carries the edit caption.
        EXPECT_EQ(d.findChild<QPushButton*>("BitBtn1")->text(), platform::AnsiToQString("Zmeni\x9d"));
      });
      a.click("BitBtn1");
    });
    EXPECT_EQ(editor->ShortcutCode(), c.chosen) << c.code;
    EXPECT_EQ(editor->DateText(), "29.2.2024");
  }
}

TEST_F(EntryEditorTest, ADateTextOfAnotherFormatIsRefusedBeforeAnythingChanges) {
  editor.reset(platform::CreateForm<TfAdd>());
  const QString title = editor->windowTitle();
  // The date is not in the d.M.yyyy format, so EConvertError is thrown before the title or any
  // field is changed.
  EXPECT_THROW(editor->PresetForEdit("2/29/2024", "Ticket", "TRAN", "0", "1", "", 0), EConvertError);
  EXPECT_EQ(editor->windowTitle(), title);
  EXPECT_EQ(editor->Edit1->text(), "");
}

TEST_F(EntryEditorTest, EditShortcutsShowsTheListAndReloadsItFromTheFile) {
  Create();
  // The shortcut file is still open while the list dialog runs. SpeedButton1 there opens the
  // new-shortcut dialog, which the next answer fills.
  responder.expect("skratky").run([](QDialog&) { EXPECT_FALSE(ShortcutFile.Name().empty()); })
      .click("SpeedButton1")
      .click("Button1");
  responder.expect("NSkratka").fill("Edit1", "BOOK").fill("Edit2", "Books").click("Button1");
  Show([](ModalAnswer& a) {
    // A non-first code is chosen, so resetting to index 0 after the reload is visible.
    a.run([](QDialog& d) { d.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(1); });
    a.click("SpeedButton2");
    a.run([](QDialog& d) {
      auto* codes = d.findChild<QComboBox*>("ComboBox1");
      // After the list dialog closes, the codes are reloaded from the file: the new code is
      // fourth, and the selection returns to the first code.
      ASSERT_EQ(codes->count(), 4);
      EXPECT_EQ(codes->itemText(3), "BOOK");
      EXPECT_EQ(codes->currentIndex(), 0);
      EXPECT_EQ(d.findChild<QLabel*>("Label1")->text(), "Food");
    });
    a.click("BitBtn1");
  });
  // The new shortcut is appended after the existing records.
  EXPECT_EQ(ReadFileBytes(UserFile()), Codes + ShortcutRecordBytes("Books", "BOOK"));
}

TEST_F(EntryEditorTest, WithoutShortcutsTheEntryCanStillBeTyped) {
  ASSERT_EQ(::unlink(UserFile().c_str()), 0);
  // Both the user's file and the shipped default file are removed, so no shortcut list can be
  // loaded.
  ASSERT_EQ(::unlink(folder.file("shortcuts-en.skr").c_str()), 0);
  responder.expect("ErrorBox").click("OK");
  Create();
  Show([](ModalAnswer& a) {
    a.run([](QDialog& d) {
      // With no codes, the list is empty and both shortcut buttons are disabled.
      EXPECT_EQ(d.findChild<QComboBox*>("ComboBox1")->count(), 0);
      EXPECT_FALSE(d.findChild<QToolButton*>("SpeedButton1")->isEnabled());
      EXPECT_FALSE(d.findChild<QToolButton*>("SpeedButton2")->isEnabled());
    });
    a.fill("Edit2", "3").click("BitBtn1");
  });
  EXPECT_FALSE(EntryCancelled);
  EXPECT_EQ(editor->ShortcutCode(), "");
  // Only one error box appears, besides the editor itself.
  EXPECT_EQ(responder.shown().size(), 2u) << "one error report";
  // No shortcut file is created in the folder named anna.
  EXPECT_TRUE(QDir(QString::fromStdString(folder.file("anna"))).isEmpty());
}

TEST_F(EntryEditorTest, HelpButtonAndF1OpenTheHelpAtItsContext) {
  std::vector<int> contexts;
  // The hook records each help context instead of opening help.
  platform::SetHelpHookForTests([&](const std::string&, int c) { contexts.push_back(c); });
  Create();
  Show([](ModalAnswer& a) {
    a.click("BitBtn3")
        .run([](QDialog& d) { ASSERT_TRUE(QTest::qWaitForWindowActive(&d)); })
        .run([](QDialog& d) { QTest::keyClick(d.findChild<QLineEdit*>("Edit1"), Qt::Key_F1); })
        .click("BitBtn2");
  });
  platform::SetHelpHookForTests({});
  // The help button and F1 must both give the same context.
  EXPECT_EQ(contexts, (std::vector<int>{301, 301}));
}

TEST_F(EntryEditorTest, ADateThatIsNoDateIsRefusedWithAWordAndTheEntryWaitsForADay) {
  const std::string today = platform::DateToShortText(QDate::currentDate());
  // The expected refusal is message 83, filled with the typed text and today's date.
  const std::string refusal = MessageWith(83, {"31.4.2026", today});
  responder.expect("msgForm").click("Button4");  // Tab
  responder.expect("msgForm").click("Button4");  // OK
  Create();
  Show([](ModalAnswer& a) {
    a.run([](QDialog& d) {
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      auto* picker = d.findChild<QDateEdit*>("DateTimePicker1");
      // A known date other than today, so that the picker keeping it is visible.
      picker->setDate(QDate(2027, 2, 15));
      testsupport::TypeKeys(d, "31.4.2026");
      testsupport::PressKey(d, Qt::Key_Tab);
      EXPECT_EQ(d.focusWidget(), picker);
      EXPECT_EQ(picker->date(), QDate(2027, 2, 15));
      // April has no 31st: Tab is refused, focus stays, the picker keeps its earlier date and
      // shows the typed text.
      EXPECT_EQ(picker->text(), "31.4.2026");
    });
    a.click("BitBtn1").run([](QDialog& d) {
      EXPECT_TRUE(d.isVisible());
      EXPECT_FALSE(EntryCancelled);
      // Mended: the day typed anew, then OK.
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      EXPECT_EQ(QApplication::focusWidget(), d.findChild<QDateEdit*>("DateTimePicker1"));
      testsupport::PressKey(d, Qt::Key_Home);
      // Home, then 30, replaces the day, giving 30.4.2026.
      testsupport::TypeKeys(d, "30");
    });
    a.click("BitBtn1");
  });
  EXPECT_FALSE(EntryCancelled);
  EXPECT_EQ(editor->DateText(), "30.4.2026");
  ASSERT_EQ(responder.shown().size(), 3u);
  // The refusal at Tab and the one at OK show the same text.
  for (int i : {1, 2}) EXPECT_EQ(responder.shown()[std::size_t(i)].label("Label1").trimmed(), platform::AnsiToQString(refusal));
}

TEST_F(EntryEditorTest, ABigBaseDateOutsideItsHundredYearsIsRefused) {
  // The record keeps two digits of the year: it reads them back from 80 years
  // before this year to 19 after.
  const int year = QDate::currentDate().year();
  const std::string window[] = {platform::DateToShortText(QDate(year - 80, 1, 1)),
                                platform::DateToShortText(QDate(year + 19, 12, 31))};
  // One year before the window's start, so this typed date is the first one out of range.
  const std::string typed = "1.1." + std::to_string(year - 81);
  responder.expect("msgForm").click("Button4");
  Create(2);
  Show([&](ModalAnswer& a) {
    a.run([&](QDialog& d) {
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      testsupport::TypeKeys(d, QString::fromStdString(typed));
      testsupport::PressKey(d, Qt::Key_Return);
      EXPECT_TRUE(d.isVisible());
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      testsupport::PressKey(d, Qt::Key_Home);
      // A two-digit year lies inside the window and is accepted; it is shown as 05.01.26.
      testsupport::TypeKeys(d, "5.1.26");
      testsupport::PressKey(d, Qt::Key_Return);
    });
  });
  EXPECT_FALSE(EntryCancelled);
  EXPECT_EQ(editor->DateText(), "05.01.26");
  EXPECT_EQ(responder.shown().at(1).label("Label1").trimmed(),
            platform::AnsiToQString(MessageWith(84, {typed, window[0], window[1]})));
  // Only one refusal appears: the second date is accepted at the first Enter.
  EXPECT_EQ(responder.shown().size(), 2u);

  // An entry whose day the record cannot keep, edited without typing, is refused at OK.
  responder.expect("msgForm").click("Button4");
  editor.reset(platform::CreateForm<TfAdd>());
  // Ninety years back lies outside the kind-2 window. The preset is taken without any typing, so
  // the date is refused only at OK, and the editor stays open until Cancel.
  editor->PresetForEdit("1.1." + std::to_string(year - 90), "Star\xfd", "FOOD", "0", "1", "", 2);
  Show([](ModalAnswer& a) { a.click("BitBtn1").run([](QDialog& d) { EXPECT_TRUE(d.isVisible()); }).click("BitBtn2"); });
  EXPECT_TRUE(EntryCancelled);
}
