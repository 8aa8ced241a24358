#include "platform/Codepage.h"

#include <gtest/gtest.h>

using platform::AnsiToQString;
using platform::AnsiUpperCase;
using platform::QStringToAnsi;

TEST(Codepage, SlovakLettersMapToWindows1250Bytes) {
  // "Účet č." : Ú=0xDA, č=0xE8
  const std::string ansi = "\xDA\xE8" "et \xE8.";
  EXPECT_EQ(AnsiToQString(ansi), QString::fromUtf8("Účet č."));
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("Účet č.")), ansi);
}

TEST(Codepage, EveryByteRoundTripsTheUnassignedOnesIncluded) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const QString s = AnsiToQString(one);
    ASSERT_EQ(s.size(), 1) << b;
    EXPECT_EQ(QStringToAnsi(s), one) << b;
  }
  EXPECT_EQ(AnsiToQString("\x81\x98").toStdU16String(), std::u16string(u"\u0081\u0098"));
  // A few characters of the upper half, against the code page table.
  EXPECT_EQ(AnsiToQString("\x80\x8A\xA0\xE0\xFF"), QString::fromUtf8("\u20AC\u0160\u00A0\u0155\u02D9"));
}

TEST(Codepage, CharacterOutsideTheCodePageBecomesQuestionMark) {
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("a\u4E2Db")), "a?b");
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("\U0001F600")), "?");
}

TEST(Codepage, UpperCaseKeepsLengthAndHandlesAccents) {
  // "žltý kôň ß" -> "ŽLTÝ KÔŇ ß" (sharp s has no one-letter upper case)
  const std::string in = QStringToAnsi(QString::fromUtf8("žltý kôň ß"));
  const std::string up = AnsiUpperCase(in);
  EXPECT_EQ(up.size(), in.size());
  EXPECT_EQ(AnsiToQString(up), QString::fromUtf8("ŽLTÝ KÔŇ ß"));
}
