// Dates typed key by key into the entry editor of a real account window, from F5 and
// over an entry being edited, in the three record sizes: the document keeps the day
// that was typed whatever day the field showed before, and a text that is no date,
// or a date the record cannot keep, is refused with a word and stores nothing.
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "account/EntryEditor.h"
#include "account/core/EntryRows.h"
#include "platform/core/Codepage.h"
#include "platform/core/ShortDate.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/Keyboard.h"
#include "tests/support/ShortcutBytes.h"

using namespace accounttest;
using testsupport::ModalAnswer;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;

namespace {

// A typed form and the day it names (an invalid day: no date).
struct Typed {
  const char* text;
  QDate day;
};

class TypedDateTest : public AccountTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.file("Eva/Eva.skr"), testsupport::ShortcutRecordBytes("Food", "JED")));
  }
  void TearDown() override {
    AccountTest::TearDown();
    platform::SetShortDateFormatForTests(QString());
  }

  std::uint8_t Kind() const { return static_cast<std::uint8_t>(GetParam()); }
  std::string Stored(const QDate& day) const { return platform::DateToShortText(day, DateCapacityOf(Kind())); }
  // The record keeps the day: a real day, and one its date field can read back.
  bool Keeps(const QDate& day) const {
    QDate first, last;
    platform::FieldDateRange(DateCapacityOf(Kind()), first, last);
    return day.isValid() && day >= first && day <= last;
  }

  // Runs the command with the editor answered so: the date typed key by key over the
  // day shown (none: the day the command put there), Tab, the item name, Enter. A
  // refused date is answered by its message, after which the editor is cancelled.
  // (The name is put in whole: the test's keys are ASCII only.)
  void TypeInto(const std::function<void()>& command, const Typed& t, const QDate& shown, bool refused) {
    if (refused) responder.expect("msgForm").click("Button4");
    responder.expect("fAdd").run([&](QDialog& d) {
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      auto* picker = d.findChild<QDateEdit*>("DateTimePicker1");
      ASSERT_EQ(QApplication::focusWidget(), picker) << "the editor opens in the date";
      if (shown.isValid()) picker->setDate(shown);
      const QDate before = picker->date();
      testsupport::TypeKeys(d, QString::fromLatin1(t.text));
      testsupport::PressKey(d, Qt::Key_Tab);
      if (refused) {
        EXPECT_EQ(d.focusWidget(), picker) << "the focus stays in the date";
        EXPECT_EQ(picker->date(), before);
        d.findChild<QPushButton*>("BitBtn2")->click();
        return;
      }
      auto* name = d.findChild<QLineEdit*>("Edit1");
      EXPECT_EQ(QApplication::focusWidget(), name);
      name->insert(QStringLiteral("N\u00e1jom"));  // over the name Tab selected
      testsupport::PressKey(d, Qt::Key_Return);
    });
    command();
    EXPECT_EQ(responder.pending(), 0);
  }

  ModalResponder responder;
};

}  // namespace

TEST_P(TypedDateTest, TheDocumentKeepsTheDayTypedWhateverTheFieldShowed) {
  const Typed forms[] = {
      {"31.1.2026", {2026, 1, 31}}, {"29.2.2024", {2024, 2, 29}}, {"29.2.2028", {2028, 2, 29}},
      {"30.4.2026", {2026, 4, 30}}, {"29.2.2027", {2027, 2, 29}}, {"31.4.2026", {2026, 4, 31}},
      {"1.13.2026", {2026, 13, 1}}, {"5.1.26", {2026, 1, 5}},      {"5.1.2026.", {2026, 1, 5}},
      {"5/1/2026", {2026, 1, 5}},   {"5 1 2026", {2026, 1, 5}},   {"1.1.1900", {1900, 1, 1}},
  };
  const QDate shownDays[] = {{2024, 2, 29}, {2027, 2, 15}, {2027, 4, 15}, {2024, 12, 31}};
  platform::SetShortDateFormatForTests(QStringLiteral("d.M.yyyy"));
  const std::string item = platform::QStringToAnsi(QStringLiteral("Nájom"));
  PlainEntry edited{Stored({2027, 3, 15}), platform::QStringToAnsi(QStringLiteral("Pôvodná čiastka")), "JED",
                    platform::QStringToAnsi(QStringLiteral("poznámka ľ")), 0, 12.5};
  const std::string path = Write("Typed.qv3", DocumentBytes({edited}, Kind()));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  std::vector<PlainEntry> expected{edited};
  const auto f5 = [&] {
    main->activateWindow();  // the offscreen platform does not give it back after a dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_F5);
  };
  for (const Typed& t : forms) {
    for (const QDate& shown : shownDays) {
      SCOPED_TRACE(std::string("F5, ") + t.text + " over " + shown.toString(Qt::ISODate).toStdString());
      TypeInto(f5, t, shown, !Keeps(t.day));
      if (!Keeps(t.day)) continue;
      expected.push_back({Stored(t.day), item, "JED", "", 0, 0});
      EXPECT_EQ(w->dTab->Cells(ColDate, int(expected.size())), Stored(t.day));
    }
    // Over the entry being edited, which shows the day it holds.
    SCOPED_TRACE(std::string("edited, ") + t.text);
    w->dTab->SetRow(1);
    TypeInto([&] { w->editovazpis1Click(nullptr); }, t, QDate(), !Keeps(t.day));
    if (Keeps(t.day)) expected[0] = {Stored(t.day), item, "JED", edited.Note, 0, 12.5};
    EXPECT_EQ(w->dTab->Cells(ColDate, 1), expected[0].Date);
  }
  w->Uloisbor1Click(nullptr);
  EXPECT_EQ(ReadFileBytes(path), DocumentBytes(expected, Kind()));
}

TEST_P(TypedDateTest, AMonthFirstFormatKeepsTheDayTypedToo) {
  platform::SetShortDateFormatForTests(QStringLiteral("M/d/yyyy"));
  const std::string path = Write("Us.qv3", DocumentBytes({}, Kind()));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  const auto add = [&] { w->Pridazpis1Click(nullptr); };
  TypeInto(add, {"2/29/2028", {2028, 2, 29}}, QDate(2027, 2, 15), false);
  TypeInto(add, {"2/29/2027", {2027, 2, 29}}, QDate(2027, 2, 15), true);
  TypeInto(add, {"12/31/27", {2027, 12, 31}}, QDate(2027, 2, 15), false);
  w->Uloisbor1Click(nullptr);
  const std::string item = platform::QStringToAnsi(QStringLiteral("Nájom"));
  EXPECT_EQ(ReadFileBytes(path), DocumentBytes({{Stored({2028, 2, 29}), item, "JED", "", 0, 0},
                                                {Stored({2027, 12, 31}), item, "JED", "", 0, 0}},
                                               Kind()));
}

INSTANTIATE_TEST_SUITE_P(RecordSizes, TypedDateTest, ::testing::Values(0, 1, 2));
