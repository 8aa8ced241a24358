/*
 * Tests the conversions between Windows-1250 byte strings and QString, and the upper-casing of
 * byte strings. Bytes the code page leaves unassigned must come back unchanged, characters outside
 * the code page become '?', and upper-casing must not change the length.
 */
#include "platform/core/Codepage.h"

#include <QStringDecoder>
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
  // Each of the 256 single bytes must become exactly one character and convert back to the same
  // byte.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const QString s = AnsiToQString(one);
    ASSERT_EQ(s.size(), 1) << b;
    EXPECT_EQ(QStringToAnsi(s), one) << b;
  }
  // Unassigned bytes map to the control character with the same value, which lets them round-trip.
  EXPECT_EQ(AnsiToQString("\x81\x98").toStdU16String(), std::u16string(u"\u0081\u0098"));
  // A few characters of the upper half, against the code page table.
  EXPECT_EQ(AnsiToQString("\x80\x8A\xA0\xE0\xFF"), QString::fromUtf8("\u20AC\u0160\u00A0\u0155\u02D9"));
}

TEST(Codepage, EveryAssignedByteIsTheCharacterQtsWindows1250CodecGives) {
  QStringDecoder decoder("windows-1250", QStringDecoder::Flag::Stateless);
  if (!decoder.isValid()) GTEST_SKIP() << "this Qt has no Windows-1250 codec";
  for (int b = 0; b < 256; ++b) {
    // These five unassigned bytes are mapped as shown above and are not compared with Qt's codec.
    if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98) continue;  // unassigned
    const char c = static_cast<char>(b);
    EXPECT_EQ(AnsiToQString(std::string(1, c)), decoder.decode(QByteArrayView(&c, 1))) << b;
  }
}

TEST(Codepage, CharacterOutsideTheCodePageBecomesQuestionMark) {
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("a\u4E2Db")), "a?b");
  // A character outside the Basic Multilingual Plane takes two UTF-16 units but still becomes a
  // single '?'.
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("\U0001F600")), "?");
}

TEST(Codepage, UpperCaseKeepsLengthAndHandlesAccents) {
  // "žltý kôň ß" -> "ŽLTÝ KÔŇ ß" (sharp s has no one-letter upper case)
  const std::string in = QStringToAnsi(QString::fromUtf8("žltý kôň ß"));
  const std::string up = AnsiUpperCase(in);
  // Same length, because the sharp s stays as it is instead of growing into two letters.
  EXPECT_EQ(up.size(), in.size());
  EXPECT_EQ(AnsiToQString(up), QString::fromUtf8("ŽLTÝ KÔŇ ß"));
}
