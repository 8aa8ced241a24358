// The user's short date format: numeric, four-digit years, at most ten characters,
// a two-digit-year form for shorter fields, every written date reads back, and
// date-time values count days from 30 December 1899.
#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "platform/core/ShortDate.h"

namespace {
// Scoped setter for the short date format: the constructor installs a format through the test
// hook, and the destructor calls the same hook with an empty QString when the scope ends.
struct FormatOverride {
  explicit FormatOverride(const QString& f) { platform::SetShortDateFormatForTests(f); }
  ~FormatOverride() { platform::SetShortDateFormatForTests(QString()); }
};
}  // namespace

TEST(ShortDate, LocaleFormatsBecomeCompactNumericFormats) {
  struct Case {
    const char* locale;
    const char* format;
  } cases[] = {
      {"C", "d.MM.yyyy"},      {"en_US", "M/d/yyyy"},   {"en_GB", "dd/MM/yyyy"}, {"sk_SK", "d.M.yyyy"},
      {"cs_CZ", "dd.MM.yyyy"}, {"hu_HU", "yyyy.MM.dd"}, {"ko_KR", "yyyy.M.d"},   {"bg_BG", "d.MM.yyyy"},
      {"ja_JP", "yyyy/MM/dd"}, {"nl_NL", "dd-MM-yyyy"},
  };
  // Each locale's own short format is passed through CompactDateFormat and must come out numeric,
  // with a four-digit year.
  for (const Case& c : cases)
    EXPECT_EQ(platform::CompactDateFormat(QLocale(QString::fromLatin1(c.locale)).dateFormat(QLocale::ShortFormat)),
              c.format)
        << c.locale;
  // A format with weekday and month names and a two-digit year still gives a numeric
  // day-month-year format with four year digits; an unrecognised text falls back to d.M.yyyy.
  EXPECT_EQ(platform::CompactDateFormat("dddd, d MMMM yy"), "d.MM.yyyy");
  EXPECT_EQ(platform::CompactDateFormat("nonsense"), "d.M.yyyy");
}

TEST(ShortDate, DatesReadBackInTenCharactersAndForeignTextsAreRefused) {
  for (const char* format : {"d.M.yyyy", "M/d/yyyy", "dd/MM/yyyy", "yyyy-MM-dd", ""}) {
    FormatOverride override(QString::fromLatin1(format));  // "" is the locale's
    // A leap day, a year end and a date with one-digit day and month, each written and read back
    // under every format.
    for (const QDate& day : {QDate(2024, 2, 29), QDate(1999, 12, 31), QDate(2031, 1, 5)}) {
      const std::string text = platform::DateToShortText(day);
      EXPECT_LE(text.size(), 10u) << text;
      QDate back;
      ASSERT_TRUE(platform::ShortTextToDate(text, back)) << format << " " << text;
      EXPECT_EQ(back, day) << format << " " << text;
    }
  }
  FormatOverride override(QStringLiteral("d.M.yyyy"));
  QDate untouched(2020, 1, 1);
  // Under a day-first format these are all refused: empty text, a month-first date, 31 February,
  // letters, and a date with no year.
  for (const char* text : {"", "12/31/2024", "31.2.2024", "abc", "1.1."}) {
    QDate date = untouched;
    EXPECT_FALSE(platform::ShortTextToDate(text, date)) << text;
    // A refused text must leave the output date as it was.
    EXPECT_EQ(date, untouched);
  }
}

TEST(ShortDate, NumericTextsAreReadByTheirFields) {
  struct Case {
    const char* format;
    const char* text;
    QDate date;  // invalid: refused
  };
  // An invalid expected date means the text must be refused. Cases cover padding spaces, leap-year
  // checks, month 13, three-digit or trailing-character years, and a separator that differs from
  // the format's.
  const Case cases[] = {
      {"M/d/yyyy", "3/14/2025", QDate(2025, 3, 14)},
      {"M/d/yyyy", " 03/04/2025 ", QDate(2025, 3, 4)},
      {"M/d/yyyy", "2/29/2024", QDate(2024, 2, 29)},
      {"M/d/yyyy", "2/29/2025", QDate()},
      {"M/d/yyyy", "13/1/2025", QDate()},
      {"M/d/yyyy", "1/1/25", QDate(2025, 1, 1)},  // the two-digit-year form
      {"M/d/yyyy", "1/1/025", QDate()},
      {"M/d/yyyy", "1/1/202", QDate()},
      {"M/d/yyyy", "1/1/2025x", QDate()},
      {"M/d/yyyy", "1.1.2025", QDate()},
      {"M/d/yyyy", "", QDate()},
      {"M/d/yyyy", "x", QDate()},
      {"dd.MM.yyyy", "14.03.2025", QDate(2025, 3, 14)},
      {"dd.MM.yyyy", "1.3.2025", QDate(2025, 3, 1)},
      {"yyyy-MM-dd", "2025-12-31", QDate(2025, 12, 31)},
      {"d. M. yyyy", "5. 6. 2025", QDate(2025, 6, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.text);
    FormatOverride override(QString::fromLatin1(c.format));
    QDate date;
    // Acceptance must match the expected date's validity exactly; an accepted date must also
    // survive writing and reading back.
    EXPECT_EQ(platform::ShortTextToDate(c.text, date), c.date.isValid());
    if (c.date.isValid()) {
      EXPECT_EQ(date, c.date);
      QDate back;
      ASSERT_TRUE(platform::ShortTextToDate(platform::DateToShortText(c.date), back));
      EXPECT_EQ(back, c.date);
    }
  }
}

TEST(ShortDate, AFieldShorterThanTheFormatGetsEveryDateWithATwoDigitYear) {
  struct Case {
    const char* format;
    QDate date;
    std::size_t width;
    const char* text;
  };
  // Width 8 forces a two-digit year and zero-pads every field. For 1 February 2026, "01.02.26" is
  // written even though "1.2.26" would fit. A year-first format keeps its order ("31-01-05"), and
  // a spaced format loses its spaces.
  const Case cases[] = {
      {"d.M.yyyy", QDate(2026, 12, 16), 10, "16.12.2026"},
      {"d.M.yyyy", QDate(2026, 12, 16), 8, "16.12.26"},
      {"d.M.yyyy", QDate(2026, 2, 1), 8, "01.02.26"},  // would fit, but a field's dates look alike
      {"d.M.yyyy", QDate(1999, 12, 31), 8, "31.12.99"},
      {"M/d/yyyy", QDate(2026, 12, 16), 8, "12/16/26"},
      {"yyyy-MM-dd", QDate(2031, 1, 5), 8, "31-01-05"},
      {"d. M. yyyy", QDate(2026, 6, 5), 8, "05.06.26"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.text);
    FormatOverride override(QString::fromLatin1(c.format));
    const std::string text = platform::DateToShortText(c.date, c.width);
    EXPECT_EQ(text, c.text);
    QDate back;
    ASSERT_TRUE(platform::ShortTextToDate(text, back));
    EXPECT_EQ(back, c.date);
  }
}

TEST(ShortDate, TwoDigitYearsFallFromEightyYearsBackToNineteenAhead) {
  FormatOverride override(QStringLiteral("d.M.yyyy"));
  const int year = QDate::currentDate().year();
  struct Case {
    int written;  // the year whose last two digits are written
    int read;
  };
  // With current year Y, two digits read within Y-80 to Y+19. If Y were 2025, the digits of 1944
  // (Y-81) read as 2044, and those of 2045 (Y+20) read as 1945.
  const Case cases[] = {{year, year},           {year - 80, year - 80}, {year + 19, year + 19},
                        {year - 81, year + 19}, {year + 20, year - 80}, {year - 1, year - 1}};
  for (const Case& c : cases) {
    char text[16];
    std::snprintf(text, sizeof text, "3.4.%02d", c.written % 100);
    QDate date;
    ASSERT_TRUE(platform::ShortTextToDate(text, date)) << text;
    EXPECT_EQ(date, QDate(c.read, 4, 3)) << text;
  }
}

TEST(ShortDate, DateTimeValuesCountDaysFromTheEpoch) {
  // Day 0 is 30 December 1899, and 1 January 2000 is 36526 days after it.
  EXPECT_EQ(platform::DateToValue(QDate(1899, 12, 30)), 0.0);
  EXPECT_EQ(platform::DateToValue(QDate(2000, 1, 1)), 36526.0);
  const QDateTime afternoon(QDate(2025, 3, 14), QTime(15, 24, 37));
  const double value = platform::DateTimeToValue(afternoon);
  // The fraction is the seconds since midnight over 86400: 15:24:37 is 55477 s, about 0.642 of a
  // day.
  EXPECT_NEAR(value - platform::DateToValue(QDate(2025, 3, 14)), (15 * 3600 + 24 * 60 + 37) / 86400.0, 1e-9);
  // The value converts back to the same date and time exactly.
  EXPECT_EQ(platform::ValueToDateTime(value), afternoon);
}
