// Short texts in the forms they are compared in.
#include <gtest/gtest.h>

#include <string>

#include "documents/ShortTexts.h"

TEST(ShortTexts, UpperShortStringAndStripBlanks) {
  EXPECT_EQ(UpperShortString("abc \xE8\xE1\x9A\xBE"), "ABC \xC8\xC1\x8A\xBC");  // č á š ž
  EXPECT_EQ(UpperShortString(std::string(300, 'a')), std::string(255, 'A'));
  EXPECT_EQ(StripBlanks("   \t "), "");
  EXPECT_EQ(StripBlanks(" a b\x01" "c\x1F\xA0\xE8 "), "abc\xA0\xE8");
}
