// The user's short date format: four-digit years, and every written date reads back.
#include <QDate>
#include <gtest/gtest.h>

#include "platform/ShortDate.h"

namespace {
struct FormatOverride {
  explicit FormatOverride(const QString& f) { platform::SetShortDateFormatForTests(f); }
  ~FormatOverride() { platform::SetShortDateFormatForTests(QString()); }
};
}  // namespace

TEST(ShortDate, TheLocaleFormatHasAFourDigitYear) {
  const QString format = platform::ShortDateFormat();
  EXPECT_TRUE(format.contains(QLatin1String("yyyy"))) << format.toStdString();
  EXPECT_FALSE(format.contains(QLatin1String("yyyyy"))) << format.toStdString();
}

TEST(ShortDate, DatesReadBackAndForeignTextsAreRefused) {
  for (const char* format : {"d.M.yyyy", "M/d/yyyy", "dd/MM/yyyy", "yyyy-MM-dd"}) {
    FormatOverride override(QString::fromLatin1(format));
    for (const QDate& day : {QDate(2024, 2, 29), QDate(1999, 12, 31), QDate(2031, 1, 5)}) {
      const std::string text = platform::DateToShortText(day);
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
