// The date field typed key by key as a person types: whole dates in every form over
// a shown date of every month of a leap and a common year, in a field that keeps
// whole years and in one that keeps two-digit years; the refusals, the arrows, the
// mouse and a paste.
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ShortDate.h"
#include "platform/widgets/DatePicker.h"
#include "tests/support/Keyboard.h"

using platform::TDateRefusal;

namespace {

struct Refusal {
  TDateRefusal why;
  QString text;
};

class DatePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetShortDateFormatForTests(QStringLiteral("d.M.yyyy"));
    window = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(window.get());
    picker = new platform::TDatePicker(window.get());
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(platform::ShortDateFormat());
    next = new QLineEdit(window.get());
    layout->addWidget(picker);
    layout->addWidget(next);
    picker->SetRefusalReport([this](platform::TDatePicker& p, TDateRefusal why, const QString& text) {
      EXPECT_EQ(&p, picker);
      refusals.push_back({why, text});
    });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    window.reset();
    platform::SetShortDateFormatForTests(QString());
  }

  // Shows the date in the field and enters it as Tab does: its first part selected.
  void Enter(const QDate& shown) {
    picker->setDate(shown);
    next->setFocus(Qt::OtherFocusReason);
    picker->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), picker);
  }
  void Keys(const QString& keys) { testsupport::TypeKeys(*window, keys); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    testsupport::PressKey(*window, key, modifiers);
  }
  // The two kinds of field: one that keeps whole years, one that keeps two-digit years.
  void KeepWholeYears(bool whole) {
    QDate first, last;
    platform::FieldDateRange(whole ? platform::kWholeDateField : 8, first, last);
    picker->SetAcceptedDates(first, last);
  }

  std::unique_ptr<QWidget> window;
  platform::TDatePicker* picker = nullptr;
  QLineEdit* next = nullptr;
  std::vector<Refusal> refusals;
};

// A typed form and the date it names; a zero year or month is the shown date's (the
// part was not typed), and a day that month has not is no date.
struct Form {
  const char* format;
  const char* typed;
  int year, month, day;
};

const Form kForms[] = {
    // Month ends, 29 February of leap and common years, days no month has.
    {"d.M.yyyy", "31.1.2026", 2026, 1, 31},
    {"d.M.yyyy", "31.3.2026", 2026, 3, 31},
    {"d.M.yyyy", "30.4.2026", 2026, 4, 30},
    {"d.M.yyyy", "31.12.2027", 2027, 12, 31},
    {"d.M.yyyy", "29.2.2024", 2024, 2, 29},
    {"d.M.yyyy", "29.2.2028", 2028, 2, 29},
    {"d.M.yyyy", "28.2.2027", 2027, 2, 28},
    {"d.M.yyyy", "29.2.2027", 2027, 2, 29},
    {"d.M.yyyy", "30.2.2024", 2024, 2, 30},
    {"d.M.yyyy", "31.4.2026", 2026, 4, 31},
    {"d.M.yyyy", "31.6.2027", 2027, 6, 31},
    {"d.M.yyyy", "1.13.2026", 2026, 13, 1},
    {"d.M.yyyy", "0.1.2026", 2026, 1, 0},
    {"d.M.yyyy", "32.1.2026", 2026, 1, 32},
    // One- and two-digit parts, two-digit years, too few year digits.
    {"d.M.yyyy", "5.1.2026", 2026, 1, 5},
    {"d.M.yyyy", "05.01.2026", 2026, 1, 5},
    {"d.M.yyyy", "5.01.2026", 2026, 1, 5},
    {"d.M.yyyy", "05.1.2026", 2026, 1, 5},
    {"d.M.yyyy", "12.11.2027", 2027, 11, 12},
    {"d.M.yyyy", "5.1.26", 2026, 1, 5},
    {"d.M.yyyy", "31.1.27", 2027, 1, 31},
    {"d.M.yyyy", "29.2.28", 2028, 2, 29},
    {"d.M.yyyy", "29.2.27", 2027, 2, 29},
    {"d.M.yyyy", "5.1.202", 0, 0, 0},
    {"d.M.yyyy", "5.1.2", 0, 0, 0},
    // A separator after the last part.
    {"d.M.yyyy", "5.1.2026.", 2026, 1, 5},
    {"d.M.yyyy", "31.12.27.", 2027, 12, 31},
    {"d.M.yyyy", "5/1/2026/", 2026, 1, 5},
    // The other separators.
    {"d.M.yyyy", "5/1/2026", 2026, 1, 5},
    {"d.M.yyyy", "5-1-2026", 2026, 1, 5},
    {"d.M.yyyy", "5 1 2026", 2026, 1, 5},
    {"d.M.yyyy", "31/1/2026", 2026, 1, 31},
    {"d.M.yyyy", "29-2-2024", 2024, 2, 29},
    {"d.M.yyyy", "31 12 2027", 2027, 12, 31},
    {"d.M.yyyy", "29/2/2027", 2027, 2, 29},
    // Years a two-digit year cannot name, and before the field's own first day.
    {"d.M.yyyy", "1.1.1900", 1900, 1, 1},
    {"d.M.yyyy", "31.12.2099", 2099, 12, 31},
    {"d.M.yyyy", "1.1.1700", 1700, 1, 1},
    // Only the day, only day and month: the rest is the shown date's.
    {"d.M.yyyy", "31", 0, 0, 31},
    {"d.M.yyyy", "29.2", 0, 2, 29},
    // Other formats of the user.
    {"M/d/yyyy", "2/29/2028", 2028, 2, 29},
    {"M/d/yyyy", "2/29/2027", 2027, 2, 29},
    {"M/d/yyyy", "12/31/2027", 2027, 12, 31},
    {"M/d/yyyy", "1.31.26", 2026, 1, 31},
    {"dd.MM.yyyy", "31.1.2026", 2026, 1, 31},
    {"dd.MM.yyyy", "29.02.2027", 2027, 2, 29},
    {"yyyy-MM-dd", "2028-2-29", 2028, 2, 29},
    {"yyyy-MM-dd", "2026-4-31", 2026, 4, 31},
};

// A day in every month of a leap and a common year: the last of each month of 2024,
// the 15th of each month of 2027.
std::vector<QDate> ShownDates() {
  std::vector<QDate> dates;
  for (int m = 1; m <= 12; ++m) dates.push_back(QDate(2024, m, 1).addMonths(1).addDays(-1));
  for (int m = 1; m <= 12; ++m) dates.push_back(QDate(2027, m, 15));
  return dates;
}

// The typed text as the field shows it: the format's separators, none after the end.
QString AsShown(const char* format, const char* typed) {
  QChar separator;
  for (const char* c = format; *c && separator.isNull(); ++c)
    if (*c != 'd' && *c != 'M' && *c != 'y') separator = QLatin1Char(*c);
  QString text = QString::fromLatin1(typed);
  for (const QChar c : {QLatin1Char('.'), QLatin1Char('/'), QLatin1Char('-'), QLatin1Char(' ')}) text.replace(c, separator);
  if (text.endsWith(separator)) text.chop(1);
  return text;
}

}  // namespace

TEST_F(DatePickerTest, ATypedDateIsTheDateWhateverTheFieldShowedAndANonDateIsRefused) {
  int n = 0;
  for (const bool whole : {true, false}) {
    KeepWholeYears(whole);
    const QDate first = picker->FirstAcceptedDate(), last = picker->LastAcceptedDate();
    for (const Form& f : kForms) {
      platform::SetShortDateFormatForTests(QString::fromLatin1(f.format));
      picker->setDisplayFormat(platform::ShortDateFormat());
      for (const QDate& shown : ShownDates()) {
        SCOPED_TRACE(std::string(f.typed) + " (" + f.format + ") over " + shown.toString(Qt::ISODate).toStdString() +
                     (whole ? ", whole years" : ", two-digit years"));
        const QDate expected(f.year ? f.year : shown.year(), f.month ? f.month : shown.month(), f.day);
        const bool accepted = expected.isValid() && expected >= first && expected <= last;
        // Tab leaves the field; Enter takes the date and stays.
        const Qt::Key end = n++ % 2 ? Qt::Key_Tab : Qt::Key_Return;
        Enter(shown);
        refusals.clear();
        Keys(QString::fromLatin1(f.typed));
        Key(end);
        if (accepted) {
          EXPECT_EQ(picker->date(), expected);
          EXPECT_TRUE(refusals.empty());
          EXPECT_EQ(QApplication::focusWidget(), end == Qt::Key_Tab ? static_cast<QWidget*>(next) : picker);
          EXPECT_EQ(picker->text(), QLocale::c().toString(expected, picker->displayFormat()));
          continue;
        }
        EXPECT_EQ(picker->date(), shown) << "a refused text changes nothing";
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(refusals[0].why, expected.isValid() ? TDateRefusal::OutsideRange : TDateRefusal::NoDate);
        EXPECT_EQ(refusals[0].text, picker->text()) << "the field shows the text as typed";
        if (f.year) {
          EXPECT_EQ(refusals[0].text, AsShown(f.format, f.typed));
        }
        EXPECT_EQ(QApplication::focusWidget(), picker) << "the focus stays in the field";
        EXPECT_TRUE(picker->HasTypedText());
        Key(Qt::Key_Escape);  // gives the typing up: the shown date again
        EXPECT_EQ(picker->text(), QLocale::c().toString(shown, picker->displayFormat()));
      }
    }
  }
}

TEST_F(DatePickerTest, AFieldEnteredBackwardsTakesTheTypedDateFromItsFirstPart) {
  // Shift+Tab comes into the field from the control after it, where QDateEdit would
  // select the year: a date typed then is still the date typed, over a February day
  // and over a 30-day month.
  for (const QDate& shown : {QDate(2024, 2, 29), QDate(2027, 2, 10), QDate(2026, 4, 30)}) {
    SCOPED_TRACE(shown.toString(Qt::ISODate).toStdString());
    picker->setDate(shown);
    next->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), picker);
    Keys(QStringLiteral("31.1.2026"));
    Key(Qt::Key_Return);
    EXPECT_EQ(picker->date().toString(Qt::ISODate), QStringLiteral("2026-01-31"));
    EXPECT_TRUE(refusals.empty());
  }
}

TEST_F(DatePickerTest, ArrowsMoveBetweenThePartsAndChangeThem) {
  // Before anything is typed the arrows move the cursor: in the month, a digit
  // replaces the month and the day stays.
  Enter(QDate(2024, 2, 29));
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
  Keys("3");
  Key(Qt::Key_Tab);
  EXPECT_EQ(picker->date(), QDate(2024, 3, 29));

  // While typing, Left goes back to the day typed and the next digits replace it;
  // Backspace takes back a digit; the year takes four digits and no more.
  Enter(QDate(2027, 2, 15));
  Keys("31");
  Key(Qt::Key_Left);
  Keys("281");
  Key(Qt::Key_Backspace);
  Keys("4.20288");
  EXPECT_EQ(picker->text(), "28.4.2028");
  Key(Qt::Key_Tab);
  EXPECT_EQ(picker->date(), QDate(2028, 4, 28));

  // Up changes the part last typed of the typed date; a typed text that is no
  // date is refused first.
  Enter(QDate(2027, 2, 15));
  Keys("31.1");
  Key(Qt::Key_Up);
  EXPECT_EQ(picker->date(), QDate(2027, 2, 28)) << "31.1.2027, one month on";
  Enter(QDate(2027, 2, 15));
  Keys("31");
  Key(Qt::Key_Down);
  EXPECT_EQ(picker->date(), QDate(2027, 2, 15));
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals[0].text, "31.2.2027");

  // Select all, then a whole date.
  Key(Qt::Key_Escape);
  Key(Qt::Key_A, Qt::ControlModifier);
  Keys("1.1.2026");
  Key(Qt::Key_Tab);
  EXPECT_EQ(picker->date(), QDate(2026, 1, 1));
}

TEST_F(DatePickerTest, ATextLeftByTheMouseIsKeptUntilTheDateIsTaken) {
  // A date is taken as the focus goes.
  Enter(QDate(2027, 2, 15));
  Keys("31.1.2026");
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), next);
  EXPECT_EQ(picker->date(), QDate(2026, 1, 31));
  EXPECT_FALSE(picker->HasTypedText());

  // A text that is no date stays as typed, and is refused when the date is asked for.
  Enter(QDate(2027, 2, 15));
  Keys("31.4.2026");
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_TRUE(refusals.empty());
  EXPECT_EQ(picker->text(), "31.4.2026");
  EXPECT_EQ(picker->date(), QDate(2027, 2, 15));
  EXPECT_FALSE(picker->ConfirmDate());
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals[0].why, TDateRefusal::NoDate);
  EXPECT_EQ(QApplication::focusWidget(), picker);
  // Mended, it is taken.
  Key(Qt::Key_Left);
  Key(Qt::Key_Left);
  Keys("30");
  EXPECT_TRUE(picker->ConfirmDate());
  EXPECT_EQ(picker->date(), QDate(2026, 4, 30));

  // A date the field does not keep, set by other means than typing, is refused too.
  KeepWholeYears(false);
  picker->setDate(QDate(1900, 1, 1));
  refusals.clear();
  EXPECT_FALSE(picker->ConfirmDate());
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals[0].why, TDateRefusal::OutsideRange);
  EXPECT_EQ(picker->date(), QDate(1900, 1, 1));
}

TEST_F(DatePickerTest, APastedTextIsReadWhole) {
  Enter(QDate(2027, 2, 15));
  QApplication::clipboard()->setText(QStringLiteral("31.1.2026"));
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(picker->text(), "31.1.2026");
  Key(Qt::Key_Tab);
  EXPECT_EQ(picker->date(), QDate(2026, 1, 31));
}
