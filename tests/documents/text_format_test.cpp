// Filling arguments into language texts that come from a file: never through printf.
#include <gtest/gtest.h>

#include "documents/TextFormat.h"

TEST(FormatText, FillsEachConversionWithTheNextArgumentAndKeepsTheRest) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string> args;
    const char* expected;
  } cases[] = {
      {"A shortcut with the code %s already exists.", {"FOOD"}, "A shortcut with the code FOOD already exists."},
      {"%s - page %d of %d", {"a.qv3", "1", "2"}, "a.qv3 - page 1 of 2"},
      {"%0:s and %-10.2d", {"x", "y"}, "x and y"},
      {"100%% sure", {}, "100% sure"},
      {"50% off", {"unused"}, "50% off"},
      {"ends with %", {}, "ends with %"},
      {"%s and %s", {"one"}, "one and "},
      {"%n %p %x %s", {"code"}, "%n %p %x code"},
      // An argument is copied as it stands: its own "%s" is not a conversion.
      {"[%s]", {"%s%n"}, "[%s%n]"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.pattern, c.args), c.expected) << c.pattern;
}
