// Trimming and ASCII capitals of stored Windows-1250 texts.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/TextParts.h"

TEST(TextParts, TrimmedTakesOnlyCodesUpToBlankFromBothEnds) {
  struct Case {
    std::string text, trimmed;
  };
  const Case cases[] = {
      {" \t\r\n\x01\x1F" "\xC8\x9D" "ap\xE1 \xBE" "ena \x7F", "\xC8\x9D" "ap\xE1 \xBE" "ena \x7F"},  // Čťapá ľena
      {std::string("\0\x20\xE8", 3), "\xE8"},                                           // č after a NUL
      {"\xA0\xFD\xA0", "\xA0\xFD\xA0"},  // the no-break space is no blank; ý
      {"   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Trimmed(c.text), c.trimmed);
    EXPECT_EQ(platform::TrimmedView(c.text), c.trimmed);
  }
}

TEST(TextParts, AsciiUpperLeavesAccentedLettersAsTheyAre) {
  // "ľubo šťastný žiak" and "Ďalší": only a to z change.
  EXPECT_EQ(platform::AsciiUpper("\xBEubo \x9A\x9D" "astn\xFD \x9Eiak"), "\xBEUBO \x9A\x9D" "ASTN\xFD \x9EIAK");
  EXPECT_EQ(platform::AsciiUpper("\xCF" "al\x9A\xED az{`@"), "\xCF" "AL\x9A\xED AZ{`@");
  EXPECT_EQ(platform::AsciiUpper(""), "");
}
