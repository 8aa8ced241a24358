// The user's short date format: numeric, four-digit years, at most ten characters,
// and every written date reads back.
#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

#include "platform/ShortDate.h"

namespace {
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
  for (const Case& c : cases)
    EXPECT_EQ(platform::CompactDateFormat(QLocale(QString::fromLatin1(c.locale)).dateFormat(QLocale::ShortFormat)),
              c.format)
        << c.locale;
  EXPECT_EQ(platform::CompactDateFormat("dddd, d MMMM yy"), "d.MM.yyyy");
  EXPECT_EQ(platform::CompactDateFormat("nonsense"), "d.M.yyyy");
}

TEST(ShortDate, DatesReadBackInTenCharactersAndForeignTextsAreRefused) {
  for (const char* format : {"d.M.yyyy", "M/d/yyyy", "dd/MM/yyyy", "yyyy-MM-dd", ""}) {
    FormatOverride override(QString::fromLatin1(format));  // "" is the locale's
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
  for (const char* text : {"", "12/31/2024", "31.2.2024", "abc", "1.1."}) {
    QDate date = untouched;
    EXPECT_FALSE(platform::ShortTextToDate(text, date)) << text;
    EXPECT_EQ(date, untouched);
  }
}
