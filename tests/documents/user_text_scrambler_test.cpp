// The users file's text scrambler.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "documents/UserTextScrambler.h"

TEST(UserTextScrambler, ShiftsByPositionAndRoundTrips) {
  EXPECT_EQ(ScrambleUserText(""), "");
  std::string text;
  // Starting at 250, the bytes wrap past 255, so the shift is checked across the wrap.
  for (int i = 0; i < 255; ++i) text.push_back(char(250 + i));
  const std::string s = ScrambleUserText(text);
  ASSERT_EQ(s.size(), 255u);
  for (std::size_t i = 0; i < s.size(); ++i)
    ASSERT_EQ(std::uint8_t(s[i]), std::uint8_t(std::uint8_t(text[i]) + i % UserTextCycle)) << i;
  EXPECT_EQ(UnscrambleUserText(s), text);
  // The shift depends only on position, so scrambling a prefix gives the prefix of the scrambled
  // text.
  EXPECT_EQ(ScrambleUserText(text).substr(0, 5), ScrambleUserText(text.substr(0, 5)));
}
