// The summary commands and the document chooser, driven through the real main
// window: the period controls of each command, adding and removing documents,
// LastSum.dir on disk, the year limits, dates typed into the range pickers, and whole
// summaries from the menu to the result window.
#include <QApplication>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/core/Drives.h"
#include "platform/widgets/FileControls.h"
#include "platform/widgets/Help.h"
#include "platform/core/ShortDate.h"
#include "platform/widgets/StringGrid.h"
#include "shell/MainForm.h"
#include "summaries/SummaryChooser.h"
#include "summaries/core/SummaryRun.h"
#include "summaries/core/SummaryTexts.h"
#include "summaries/SummaryWindow.h"
#include "tests/summaries/SummaryFixture.h"
#include "tests/support/Keyboard.h"
#include "tests/support/ModalResponder.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"

using summarytest::DocumentSpec;
using testsupport::ModalResponder;
using testsupport::PlainEntry;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// Builds a journal entry whose description is always "item" and whose fourth field is empty, so
// only the date, code and amounts vary between tests. SetUp writes shortcuts for FOOD and SAL
// only, so any other code, such as XY, shows up as an unknown-code row in the result.
PlainEntry Entry(const std::string& date, const char* code, double income, double expense) {
  return PlainEntry{date, "item", code, "", income, expense};
}

// Each test opens the real main form's menu actions and answers the modal dialogs through a
// ModalResponder. The expectations must be queued before the action is triggered, because the
// dialogs run modally inside trigger().
class SummaryChooserTest : public summarytest::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // With the date format fixed, DateToShortText renders 14 March 2025 as "14.3.2025", and the
    // texts typed into the range pickers parse the same way on any machine.
    platform::SetShortDateFormatForTests(QStringLiteral("d.M.yyyy"));
    WriteShortcuts({{"Food", "FOOD", ""}, {"Salary", "SAL", ""}});
    // The list of chosen documents is read from and written to LastSum.dir by default; only the
    // LastSum.dir test turns this off.
    UserSettings.RememberSummaryList = 1;
    UserSettings.ShowSummaryErrors = 0;
  }
  void TearDown() override {
    // The help hook set in the drive test captures a vector local to that test, so it is cleared
    // here before the next test can call it.
    platform::SetShortDateFormatForTests(QString());
    platform::SetHelpHookForTests({});
    MainWindowFixture::TearDown();
  }
  std::string Document(const std::string& name, const DocumentSpec& spec) {
    // The test still runs if the write fails: EXPECT_TRUE records the failure instead of stopping.
    const std::string path = UserFile(name);
    EXPECT_TRUE(WriteFileBytes(path, summarytest::DocumentFileBytes(spec)));
    return path;
  }
  static QStringList Listed(QDialog& d) {
    // Reads the chosen list (ListBox1) by object name. Its items are full paths, not the shortened
    // text the list draws.
    QStringList lines;
    auto* list = d.findChild<QListWidget*>("ListBox1");
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
  // The chooser with its file list showing the user folder.
  static TSumFiles& Chooser(QDialog& d) {
    // Only valid when the responder hands over the dialog named "SumFiles", which is a TSumFiles.
    auto& chooser = static_cast<TSumFiles&>(d);
    // The file list shows the documents written by Document only after it is pointed at the
    // current folder. Select depends on this.
    chooser.DirectoryListBox1->SetDirectory(QDir::currentPath());
    return chooser;
  }
  static void Select(TSumFiles& chooser, const QString& name) {
    chooser.FileListBox1->SetItemIndex(static_cast<int>(chooser.FileListBox1->Items().indexOf(name)));
  }
  // Today(0) is today and Today(-10) is ten days back, both in the short date format.
  static std::string Today(int days) { return platform::DateToShortText(QDate::currentDate().addDays(days)); }
};

}  // namespace

TEST_F(SummaryChooserTest, EachCommandSetsTheCaptionAndThePeriodControls) {
  struct Case {
    // Pointer to member, so one loop can trigger each of the four menu actions on the same form,
    // as (form.get()->*c.item) does below.
    QAction* TForm1::*item;
    int caption;
    bool monthEnabled, yearEnabled, pickers;
  };
  // Monthly enables month and year; yearly enables the year only; total enables neither; the
  // flexible summary hides the spin box and combo in favour of two date pickers and relabels its
  // static texts with captions 6–8 instead of 168–170.
  const Case cases[] = {{&TForm1::Mesansumarizcia1, 2, true, true, false},
                        {&TForm1::Ronsumarizcia1, 3, false, true, false},
                        {&TForm1::Celkovsumarizcia1, 4, false, false, false},
                        {&TForm1::SumarizciaFlexi1, 5, true, true, true}};
  for (const Case& c : cases) {
    // The caption number identifies which command failed.
    SCOPED_TRACE(c.caption);
    // A new responder for each command, closed by its frame so no summary runs.
    ModalResponder responder;
    responder.expect("SumFiles").run([&](QDialog& d) {
      auto& s = static_cast<TSumFiles&>(d);
      EXPECT_EQ(platform::QStringToAnsi(s.windowTitle()), Caption(c.caption));
      EXPECT_EQ(s.StaticText3->isEnabled(), c.monthEnabled);
      EXPECT_EQ(s.ComboBox1->isEnabled(), c.monthEnabled);
      EXPECT_EQ(s.StaticText2->isEnabled(), c.yearEnabled);
      EXPECT_EQ(s.SpinEdit1->isEnabled(), c.yearEnabled);
      EXPECT_EQ(s.SpinEdit1->isVisible(), !c.pickers);
      EXPECT_EQ(s.ComboBox1->isVisible(), !c.pickers);
      EXPECT_EQ(s.DateTimePicker1->isVisible(), c.pickers);
      EXPECT_EQ(s.DateTimePicker2->isVisible(), c.pickers);
      EXPECT_EQ(platform::QStringToAnsi(s.StaticText4->text()), Caption(c.pickers ? 6 : 168));
      EXPECT_EQ(platform::QStringToAnsi(s.StaticText2->text()), Caption(c.pickers ? 7 : 169));
      EXPECT_EQ(platform::QStringToAnsi(s.StaticText3->text()), Caption(c.pickers ? 8 : 170));
      // The period starts at today.
      EXPECT_EQ(s.SpinEdit1->value(), QDate::currentDate().year());
      EXPECT_EQ(s.ComboBox1->currentIndex(), QDate::currentDate().month() - 1);
      EXPECT_EQ(s.ComboBox1->count(), 12);
      // MonthNames starts at index 1, so combo index 0 holds MonthNames[1]. The current month
      // therefore sits at index month − 1, for example March at 2.
      EXPECT_EQ(platform::QStringToAnsi(s.ComboBox1->itemText(0)), MonthNames[1]);
      // Both pickers default to ten days on either side of today for every command, including
      // those that hide them.
      EXPECT_EQ(s.DateTimePicker1->Date(), QDate::currentDate().addDays(-10));
      EXPECT_EQ(s.DateTimePicker2->Date(), QDate::currentDate().addDays(10));
      if (c.pickers) {  // Tab leaves the first date for the second, not for its month
        // Focus moves only inside an active window, so the test waits before setting it and
        // pressing Tab.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        s.DateTimePicker1->Edit()->setFocus();
        QTest::keyClick(s.DateTimePicker1->Edit(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), s.DateTimePicker2->Edit());
      }
    }).closeByFrame();
    (form.get()->*c.item)->trigger();
    EXPECT_TRUE(OpenSummaryWindows().empty());  // closed without a summary
  }
}

TEST_F(SummaryChooserTest, AddRemoveAndTheDuplicateMessage) {
  Document("jan.qv3", {});
  Document("feb.qv3", {});
  ModalResponder responder;
  QStringList afterAll;
  responder.expect("SumFiles").run([&](QDialog& d) {
    TSumFiles& s = Chooser(d);
    // The file list is sorted by name, so feb comes before jan.
    ASSERT_EQ(s.FileListBox1->Items(), (QStringList{"feb.qv3", "jan.qv3"}));
    s.FileListBox1->SetItemIndex(-1);
    s.SpeedButton1->click();  // nothing selected: nothing happens
    EXPECT_TRUE(Listed(d).isEmpty());
    Select(s, "jan.qv3");
    // Adds jan as its full path. The drop and "add all" that follow each meet jan again, and each
    // raises the duplicate message answered below.
    s.SpeedButton1->click();
    s.ListBox1DragDrop(s.FileListBox1);  // a drop from the file list adds its selected file
    s.ListBox1DragDrop(s.SpinEdit1);     // a drop from anywhere else is ignored
    // After this the list holds jan and then feb, captured in afterAll before anything is removed.
    s.SpeedButton4->click();             // every file: only feb is new
    afterAll = Listed(d);
    s.ListBox1->setCurrentRow(0);
    // SpeedButton2 removes only the current row (row 0), leaving one line; SpeedButton5 then
    // empties the list.
    s.SpeedButton2->click();
    EXPECT_EQ(Listed(d).size(), 1);
    s.SpeedButton5->click();
    EXPECT_TRUE(Listed(d).isEmpty());
  }).closeByFrame();
  // Chosen entries are full paths, so the expected lines are built from UserFile rather than bare
  // names.
  const QString jan = QString::fromStdString(UserFile("jan.qv3"));
  responder.expect("msgForm").click("Button4");  // the drop of jan again
  responder.expect("msgForm").click("Button4");  // jan again in add all
  form->Mesansumarizcia1->trigger();
  EXPECT_EQ(afterAll, (QStringList{jan, QString::fromStdString(UserFile("feb.qv3"))}));
  // shown()[0] is the chooser itself and [1] is the first duplicate message, which is message 44
  // filled in with jan's full path.
  EXPECT_EQ(responder.shown().at(1).label("Label1").trimmed(),
            platform::AnsiToQString(summaries::FormatMessage(44, {UserFile("jan.qv3")})));
}

TEST_F(SummaryChooserTest, LastSumDirKeepsTheListAsItWasStarted) {
  const std::string a = Document("a.qv3", {{Entry(Today(0), "FOOD", 0, 5)}});
  const std::string missing = UserFile("gone.qv3");
  // Lines end at CR LF, LF or CR.
  ASSERT_TRUE(WriteFileBytes(UserFile("LastSum.dir"), a + "\n" + missing + "\r"));
  ModalResponder responder;
  responder.expect("SumFiles").run([&](QDialog& d) {
    // The missing file is listed as well: loading LastSum.dir does not check whether each path
    // still exists.
    EXPECT_EQ(Listed(d), (QStringList{QString::fromStdString(a), QString::fromStdString(missing)}));
  }).click("BitBtn2");
  // Starting with BitBtn2 brings up the dialog named doSum. It needs no answer here.
  responder.expect("doSum");
  form->Celkovsumarizcia1->trigger();
  // The file is rewritten with CR LF after every line, missing file included, whatever line ends
  // it was read with.
  EXPECT_EQ(ReadFileBytes(UserFile("LastSum.dir")), a + "\r\n" + missing + "\r\n");
  ASSERT_EQ(OpenSummaryWindows().size(), 1u);
  // Only a.qv3 exists, so its single FOOD entry fills row 1, shown as meaning(code).
  EXPECT_EQ(OpenSummaryWindows()[0]->dTab->Cells(0, 1), "Food(FOOD)");

  // The next chooser starts with the list as it was started, not as the run left it.
  responder.expect("SumFiles").run([&](QDialog& d) {
    EXPECT_EQ(Listed(d), (QStringList{QString::fromStdString(a), QString::fromStdString(missing)}));
  }).closeByFrame();
  form->Mesansumarizcia1->trigger();

  // Without the setting the list starts empty and nothing is written.
  UserSettings.RememberSummaryList = 0;
  // A file is put in place beforehand to show it is neither read (the list starts empty) nor
  // overwritten (it keeps "x\r\n").
  ASSERT_TRUE(WriteFileBytes(UserFile("LastSum.dir"), "x\r\n"));
  responder.expect("SumFiles").run([&](QDialog& d) {
    EXPECT_TRUE(Listed(d).isEmpty());
    TSumFiles& s = Chooser(d);
    Select(s, "a.qv3");
    s.SpeedButton1->click();
  }).click("BitBtn2");
  responder.expect("doSum");
  form->Mesansumarizcia1->trigger();
  EXPECT_EQ(ReadFileBytes(UserFile("LastSum.dir")), "x\r\n");
}

TEST_F(SummaryChooserTest, StartingWithAnEmptyListSaysSoAndStaysOpen) {
  ModalResponder responder;
  bool stillOpen = false;
  // The steps run in order on one dialog: BitBtn2 with an empty list brings up message 45, the
  // dialog is checked to be still visible, and it is then closed by its frame.
  responder.expect("SumFiles").click("BitBtn2").run([&](QDialog& d) { stillOpen = d.isVisible(); }).closeByFrame();
  responder.expect("msgForm").click("Button4");
  form->Ronsumarizcia1->trigger();
  EXPECT_TRUE(stillOpen);
  // Index 1 is the message raised by the start button, after the chooser at index 0.
  EXPECT_EQ(responder.shown().at(1).label("Label1").trimmed().toStdString(), Message(45));
  EXPECT_TRUE(OpenSummaryWindows().empty());
}

TEST_F(SummaryChooserTest, TheYearStaysBetween1900And2100AndIsNotTyped) {
  ModalResponder responder;
  responder.expect("SumFiles").run([](QDialog& d) {
    auto& s = static_cast<TSumFiles&>(d);
    // Stepping far past either end clamps to 2100 and 1900.
    s.SpinEdit1->stepBy(1000);
    EXPECT_EQ(s.SpinEdit1->value(), 2100);
    s.SpinEdit1->stepBy(-1000);
    EXPECT_EQ(s.SpinEdit1->value(), 1900);
    // The Up key still steps from 1900 to 1901, but the inner line edit is read-only, so typing
    // "5" changes nothing.
    QTest::keyClick(s.SpinEdit1, Qt::Key_Up);
    EXPECT_EQ(s.SpinEdit1->value(), 1901);
    auto* edit = s.SpinEdit1->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    QTest::keyClicks(edit, "5");
    EXPECT_EQ(s.SpinEdit1->value(), 1901);
  }).closeByFrame();
  form->Mesansumarizcia1->trigger();
}

TEST_F(SummaryChooserTest, AMonthlySummaryFromTheMenuToTheResultWindow) {
  const QDate today = QDate::currentDate();
  const QDate lastMonth = today.addMonths(-1);
  auto date = [](const QDate& d) { return platform::DateToShortText(d); };
  // this.qv3 has today's FOOD 12.5 expense and SAL 1000 income, plus a FOOD 99 from last month
  // that the monthly period must leave out. other.qv3 has one XY entry.
  Document("this.qv3", {{Entry(date(today), "FOOD", 0, 12.5), Entry(date(today), "SAL", 1000, 0),
                         Entry(date(lastMonth), "FOOD", 0, 99)}});
  Document("other.qv3", {{Entry(date(today), "XY", 3, 0)}});
  ModalResponder responder;
  responder.expect("SumFiles").run([&](QDialog& d) {
    TSumFiles& s = Chooser(d);
    s.SpeedButton4->click();
    EXPECT_EQ(Listed(d).size(), 2);
  }).click("BitBtn2");
  responder.expect("doSum");
  form->Mesansumarizcia1->trigger();
  ASSERT_EQ(OpenSummaryWindows().size(), 1u);
  TfSum* w = OpenSummaryWindows()[0];
  // Row 0 is the header, so FOOD, SAL and XY make 4 rows.
  EXPECT_EQ(w->dTab->RowCount(), 4);
  EXPECT_EQ(w->dTab->Cells(0, 1), "Food(FOOD)");
  // Column 2 is expense: 12.50 alone shows the 99 from last month was left out.
  EXPECT_EQ(w->dTab->Cells(2, 1), "12.50");
  EXPECT_EQ(w->dTab->Cells(0, 2), "Salary(SAL)");
  // XY has no shortcut, so its label is message 10 filled in with the code.
  EXPECT_EQ(w->dTab->Cells(0, 3), summaries::FormatMessage(10, {"XY"}));
  EXPECT_EQ(w->SummaryHeader.DocumentCount, 2);
  // For example, March 2025 reads MonthNames[3] + "/2025".
  EXPECT_EQ(w->SummaryHeader.PeriodText.str(), MonthNames[std::size_t(today.month())] + "/" + std::to_string(today.year()));
}

TEST_F(SummaryChooserTest, ADateRangeOfOneDaySummarisesThatDay) {
  const QDate day(2025, 3, 14);
  auto date = [](const QDate& d) { return platform::DateToShortText(d); };
  // Entries of 1, 2 and 4 on the day before, the day itself and the day after, so the summed
  // amount shows which days were counted.
  Document("days.qv3", {{Entry(date(day.addDays(-1)), "FOOD", 0, 1), Entry(date(day), "FOOD", 0, 2),
                         Entry(date(day.addDays(1)), "FOOD", 0, 4)}});
  ModalResponder responder;
  responder.expect("SumFiles").run([&](QDialog& d) {
    TSumFiles& s = Chooser(d);
    Select(s, "days.qv3");
    s.SpeedButton1->click();
    s.DateTimePicker1->SetDate(day);
    s.DateTimePicker2->SetDate(day);
  }).click("BitBtn2");
  responder.expect("doSum");
  form->SumarizciaFlexi1->trigger();
  ASSERT_EQ(OpenSummaryWindows().size(), 1u);
  TfSum* w = OpenSummaryWindows()[0];
  // Only the 2 of the chosen day is counted. A whole amount shows without decimals, unlike "12.50"
  // above.
  EXPECT_EQ(w->dTab->Cells(2, 1), "2");
  // The period text begins one day before the first picker's date: with both pickers on 14.3.2025
  // it reads "13.3.2025-14.3.2025".
  EXPECT_EQ(w->SummaryHeader.PeriodText.str(), date(day.addDays(-1)) + "-" + date(day));
}

TEST_F(SummaryChooserTest, TypedRangeDaysAreTheDaysTypedWhateverThePickersShowed) {
  // Each picker typed key by key over a day of a short and of a long month, then Tab.
  struct Typed {
    const char* text;
    QDate day;  // invalid: no date
  };
  // 29.2.2027 and 31.4.2026 are no dates and are refused. "5/1/2026." reads day first as 5
  // January, and the two-digit "27" becomes 2027.
  const Typed forms[] = {{"31.1.2026", {2026, 1, 31}}, {"29.2.2024", {2024, 2, 29}}, {"29.2.2027", {2027, 2, 29}},
                         {"31.4.2026", {2026, 4, 31}}, {"5/1/2026.", {2026, 1, 5}},  {"30.6.27", {2027, 6, 30}}};
  // The shown days are a leap day, mid-February of a common year and mid-April, so the typed day
  // never depends on the length of the month the picker showed.
  const QDate shownDays[] = {{2024, 2, 29}, {2027, 2, 15}, {2027, 4, 15}};
  const std::string today = platform::DateToShortText(QDate::currentDate());
  std::vector<std::string> refusals;
  ModalResponder responder;
  for (const Typed& t : forms)
    if (!t.day.isValid())
      for (int n = 0; n < 2 * int(std::size(shownDays)); ++n) responder.expect("msgForm").click("Button4");
  responder.expect("SumFiles").run([&](QDialog& d) {
    auto& s = static_cast<TSumFiles&>(d);
    for (TDateTimePicker* picker : {s.DateTimePicker1, s.DateTimePicker2})
      for (const Typed& t : forms)
        for (const QDate& shown : shownDays) {
          SCOPED_TRACE(std::string(t.text) + " over " + shown.toString(Qt::ISODate).toStdString());
          // Waits before each round so the typed keys reach the date edit.
          ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
          picker->SetDate(shown);
          picker->Edit()->setFocus(Qt::TabFocusReason);
          testsupport::TypeKeys(d, QString::fromLatin1(t.text));
          testsupport::PressKey(d, Qt::Key_Tab);
          if (t.day.isValid()) {
            EXPECT_EQ(picker->Date(), t.day);
            // An accepted date lets Tab move focus on.
            EXPECT_NE(d.focusWidget(), picker->Edit());
          } else {
            EXPECT_EQ(picker->Date(), shown);
            EXPECT_EQ(d.focusWidget(), picker->Edit()) << "the focus stays in the refused date";
            // The refused text is kept to check the message that reports it.
            refusals.push_back(platform::QStringToAnsi(picker->Edit()->text()));
          }
        }
  }).closeByFrame();
  form->SumarizciaFlexi1->trigger();
  // 2 invalid forms × 2 pickers × 3 shown days = 12.
  EXPECT_EQ(refusals.size(), 2u * 2 * std::size(shownDays));
  for (std::size_t i = 0; i < refusals.size(); ++i)
    EXPECT_EQ(responder.shown().at(i + 1).label("Label1").trimmed().toStdString(),
              summaries::FormatMessage(83, {refusals[i], today}));
}

TEST_F(SummaryChooserTest, ATypedRangeIsSummarisedAndARangeDayThatIsNoDateKeepsTheChooserOpen) {
  auto date = [](const QDate& d) { return platform::DateToShortText(d); };
  // Amounts 1, 2, 4 and 8 on consecutive days around the 2024 leap day, so each sum identifies
  // exactly which days were counted.
  Document("leap.qv3", {{Entry(date({2024, 2, 28}), "FOOD", 0, 1), Entry(date({2024, 2, 29}), "FOOD", 0, 2),
                         Entry(date({2024, 3, 1}), "FOOD", 0, 4), Entry(date({2024, 3, 2}), "FOOD", 0, 8)}});
  // Returns a responder step. It picks leap.qv3, sets both pickers to 15.2.2027, types the first
  // date and Tab, then types the second date without leaving its edit.
  const auto choose = [&](const char* from, const char* to) {
    return [=](QDialog& d) {
      TSumFiles& s = Chooser(d);
      Select(s, "leap.qv3");
      s.SpeedButton1->click();
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      s.DateTimePicker1->SetDate(QDate(2027, 2, 15));
      s.DateTimePicker2->SetDate(QDate(2027, 2, 15));
      s.DateTimePicker1->Edit()->setFocus(Qt::TabFocusReason);
      testsupport::TypeKeys(d, QString::fromLatin1(from));
      testsupport::PressKey(d, Qt::Key_Tab);
      testsupport::TypeKeys(d, QString::fromLatin1(to));
    };
  };
  // The last day is typed and the chooser started at once, by its button.
  ModalResponder responder;
  // The start button must read the text still in the second edit. "31.2.2024" is refused, so the
  // chooser stays open with focus on that picker before it is closed by its frame.
  responder.expect("SumFiles").run(choose("29.2.2024", "31.2.2024")).click("BitBtn2").run([](QDialog& d) {
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.focusWidget(), static_cast<TSumFiles&>(d).DateTimePicker2->Edit());
  }).closeByFrame();
  responder.expect("msgForm").click("Button4");
  form->SumarizciaFlexi1->trigger();
  EXPECT_EQ(responder.shown().at(1).label("Label1").trimmed().toStdString(),
            summaries::FormatMessage(83, {"31.2.2024", platform::DateToShortText(QDate::currentDate())}));
  EXPECT_TRUE(OpenSummaryWindows().empty());
  // LastSum.dir is written only when a run starts, so its absence shows none did.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(UserFile("LastSum.dir")))) << "nothing started";

  responder.expect("SumFiles").run(choose("29.2.2024", "1.3.24")).click("BitBtn2");
  responder.expect("doSum");
  form->SumarizciaFlexi1->trigger();
  ASSERT_EQ(OpenSummaryWindows().size(), 1u);
  TfSum* w = OpenSummaryWindows()[0];
  // 2 + 4 = 6: 29.2 and 1.3 are counted, 28.2 and 2.3 are not.
  EXPECT_EQ(w->dTab->Cells(2, 1), "6");
  // The header again starts one day before the typed first date: 28.2.2024, not 29.2.2024.
  EXPECT_EQ(w->SummaryHeader.PeriodText.str(), date({2024, 2, 28}) + "-" + date({2024, 3, 1}));
}

TEST_F(SummaryChooserTest, ACancelledRunClosesTheChooserWithoutAResult) {
  DocumentSpec big;
  // 30000 entries give the run plenty to work through, so the cancel button of doSum is clicked
  // while it is still going.
  for (int i = 0; i < 30000; ++i) big.Entries.push_back(Entry(Today(0), "FOOD", 0, 1));
  Document("big.qv3", big);
  ModalResponder responder;
  responder.expect("SumFiles").run([&](QDialog& d) {
    TSumFiles& s = Chooser(d);
    Select(s, "big.qv3");
    s.SpeedButton1->click();
  }).click("BitBtn2");
  // Button1 on doSum cancels the run, and Button1 then answers the message that follows.
  responder.expect("doSum").click("Button1");
  responder.expect("msgForm").click("Button1");
  form->Celkovsumarizcia1->trigger();
  EXPECT_TRUE(SummaryCancelled);
  EXPECT_TRUE(OpenSummaryWindows().empty());
}

TEST_F(SummaryChooserTest, ADriveThatIsNotReadyIsRefusedAndHelpOpensItsContext) {
  std::vector<std::pair<std::string, int>> help;
  platform::SetHelpHookForTests([&help](const std::string& file, int context) { help.emplace_back(file, context); });
  struct MountGuard {
    // Restores the real mount table even when an assertion ends the test early.
    ~MountGuard() { platform::SetMountTableForTests(""); }
  } guard;
  // Two mount lines, whose second point lies at a path that does not exist.
  platform::SetMountTableForTests("/dev/root / ext4 rw 0 0\n/dev/sdz9 /no/such/mount ext4 rw 0 0\n");
  ModalResponder responder;
  responder.expect("SumFiles").run([](QDialog& d) {
    auto& s = static_cast<TSumFiles&>(d);
    // The chooser refuses this drive with message 25, answered below with Button4. The directory
    // list must still agree with the combo afterwards.
    s.DriveComboBox1->SetDrive(2);
    EXPECT_EQ(s.DriveComboBox1->Drive(), s.DirectoryListBox1->Drive());
    // BitBtn1 leads to exactly one help call, context 401 in HelpFileName.
    s.BitBtn1->click();
  }).closeByFrame();
  responder.expect("msgForm").click("Button4");
  form->Mesansumarizcia1->trigger();
  EXPECT_EQ(responder.shown().at(1).label("Label1").trimmed().toStdString(), Message(25));
  EXPECT_EQ(help, (std::vector<std::pair<std::string, int>>{{HelpFileName, 401}}));
}

// Long paths in the list of documents: the folders are cut in their middle and the
// file name shows whole; a name wider than the list alone is cut in its own middle.
// The folder tree has room for names a few levels down.
TEST_F(SummaryChooserTest, ChosenDocumentsShowTheirFileNamesAndTheTreeHasRoom) {
  const QString folders = QString::fromUtf8("/home/účtovníčka/Doklady a výpisy/Rok 2025/Január až marec/Banka");
  const QString name = QString::fromUtf8("Pokladňa máj.qv3");
  const QString longName = QString::fromUtf8("Pokladničná kniha za január, február a marec 2025 – hotovosť a banka.qv3");
  ModalResponder responder;
  responder.expect("SumFiles").run([&](QDialog& d) {
    TSumFiles& s = Chooser(d);
    // The folder tree is at least 250 pixels wide.
    EXPECT_GE(s.DirectoryListBox1->width(), 250);
    // Items are added directly, without the add buttons, so no existence or duplicate check
    // applies.
    s.ListBox1->addItem(folders + "/" + name);
    s.ListBox1->addItem(longName);
    s.ListBox1->addItem(QStringLiteral("/a/b.qv3"));
    // Shortening happens in the list's delegate, so displayText can be checked without painting.
    auto* delegate = qobject_cast<QStyledItemDelegate*>(s.ListBox1->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const int room = s.ListBox1->viewport()->width();
    const QFontMetrics metrics = s.ListBox1->fontMetrics();
    const QString shown = delegate->displayText(s.ListBox1->item(0)->text(), QLocale());
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/") + name)) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/"))) << shown.toStdString();
    // U+2026 (…) marks where the folders were cut.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), room);
    const QString cut = delegate->displayText(s.ListBox1->item(1)->text(), QLocale());
    // A name too long to fit by itself keeps its start and its end.
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Pokladni"))) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(QStringLiteral("banka.qv3"))) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), room);
    // A path that fits is shown unchanged.
    EXPECT_EQ(delegate->displayText(s.ListBox1->item(2)->text(), QLocale()), QStringLiteral("/a/b.qv3"));
    // The lines themselves stay the full paths.
    EXPECT_EQ(Listed(d).at(0), folders + "/" + name);
    s.SpeedButton5->click();
  }).closeByFrame();
  form->Mesansumarizcia1->trigger();
}
