// Amount texts: writing an amount, reading a text back, and the amount a text shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "documents/AmountText.h"

TEST(AmountText, AmountToTextTable) {
  struct Case {
    double amount;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},         {0.1, "0.10"},     {-0.1, "-0.10"},  {1.05, "1.05"},
      {1.5, "1.50"},    {2, "2"},          {-0.25, "-0.25"}, {-1.25, "-1.25"},
      {1.999, "2"},     {-1.999, "-2"},    {-0.001, "0"},    {2147483647.5, "2147483647.50"},
      {100, "100"},     {0.125, "0.12"},   {0.375, "0.38"},  {-2147483648.0, "-2147483648"},
      // Sums beyond the 32-bit range keep their digits.
      {2147483648.0, "2147483648"}, {-5e9 - 0.5, "-5000000000.50"}, {1e15 + 0.25, "1000000000000000.25"},
      // Both sides of 2^63, where the digits stop fitting a 64-bit integer.
      {9223372036854774784.0, "9223372036854774784"}, {-9223372036854775808.0, "-9223372036854775808"},
      {1e19, "10000000000000000000"}, {-0.0, "0"}, {0.004, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(AmountToText(c.amount), c.text) << c.amount;
}

TEST(AmountText, TextToAmountTable) {
  struct Case {
    const char* text;
    double amount;
  };
  const Case cases[] = {
      {"12", 12},      {"1.5", 1.5},     {"1.05", 1.05},   {"7.", 7},        {"-1.5", -1.5},
      {"-0.5", -0.5},  {"3.125", 3.125}, {"-0", 0},        {"  +42", 42},    {"-2147483648", -2147483648.0},
      {"0.123456789", 0.123456789},
      // Beyond the 32-bit integer part and beyond nine fraction digits: the number written.
      {"2147483648", 2147483648.0},     {"-9876543210.25", -9876543210.25},
      {"0.0000000001", 1e-10},          {"1.12345678901", 1.12345678901},
      {"-2147483648.5", -2147483648.5}, {"4294967296.75", 4294967296.75},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextToAmount(c.text), c.amount) << c.text;
  for (double x : {1.05, -1.25, -0.25, 100.0, 0.1, 2147483647.5, -7.01})
    EXPECT_EQ(TextToAmount(AmountToText(x)), x) << x;
}

TEST(AmountText, BadTextsRaiseAConversionError) {
  for (const char* text : {"", " ", ".5", "1,5", "abc", "1.5x", "5 ", "1.5 ", "1. ", "1.+", "1.- 5", "1.5-", "-", "-.5",
                           "1..2", "- 5", "0x10"}) {
    EXPECT_THROW(TextToAmount(text), EConvertError) << '"' << text << '"';
  }
  // Digits beyond the range of any amount give no number, not infinity.
  const std::string huge(400, '9');
  for (const std::string& text : {huge, "-" + huge, huge + ".5", "1" + huge + "." + huge})
    EXPECT_THROW(TextToAmount(text), EConvertError) << text.size();
  try {
    TextToAmount("1,5");
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("1,5"), std::string::npos);
  }
}

// Every text of two decimals reads as the double nearest to its value, which for
// c cents is c / 100 (both exact, one correctly rounded division).
TEST(AmountText, EveryCentFromMinusToPlusThousandReadsAsTheNearestDouble) {
  for (int cents = -100000; cents <= 100000; ++cents) {
    const int whole = std::abs(cents) / 100, hundredths = std::abs(cents) % 100;
    char text[32];
    std::snprintf(text, sizeof text, "%s%d.%02d", cents < 0 ? "-" : "", whole, hundredths);
    ASSERT_EQ(TextToAmount(text), cents / 100.0) << text;
    ASSERT_EQ(AmountToText(TextToAmount(text)), AmountToText(cents / 100.0)) << text;
  }
}

// The fraction is the text after the point read as an integer, blanks and sign
// included, over ten to the number of its characters; the sign before the point
// applies to the whole.
TEST(AmountText, TheFractionIsAnIntegerAfterThePoint) {
  struct Case {
    const char* text;
    double amount;
  };
  const Case cases[] = {
      {"1. 5", 1.05},  {"1.+5", 1.05},  {"1.-5", 0.95},  {"-1.-5", -0.95}, {"0.-5", -0.05},
      {"-0.-5", 0.05}, {"2.  7", 2.007}, {"5.-50", 4.95},  {"7.-0", 7},      {"3000000000.-25", 2999999999.975},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToAmount(c.text), c.amount) << c.text;
  // Beyond nine characters after the point the same rule holds, read exactly.
  EXPECT_EQ(TextToAmount("1.-0000000005"), 0.99999999995);
  EXPECT_EQ(TextToAmount("-12345678901.     -1"), -12345678900.9999999);
}

// The amount a text shows, worked out without the text, is exactly what reading the
// text gives: sub-cent digits, halves, negative amounts, sums beyond 32 bits.
TEST(AmountText, ShownAmountIsTheAmountOfItsText) {
  std::vector<double> amounts = {0.004, -0.004, 0.005, 0.015, 0.125, -0.125, 1.999, -1.999, 10.006, 0.333,
                                 1500.5, 123.45, -0.0, 2147483647.5, 2147483648.25, -9876543210.257,
                                 1e14 + 0.37, 4.5e15 + 0.5, 1e300, -1e-300};
  for (int i = 0; i < 20000; ++i) amounts.push_back((i - 10000) * 0.001 + i * 1e-7);
  for (double x : amounts) {
    const double shown = ShownAmount(x);
    EXPECT_EQ(shown, TextToAmount(AmountToText(x))) << x;
    EXPECT_FALSE(std::signbit(shown) && shown == 0) << x;
  }
}

// The text of an amount is its integer part and its hundredths rounded halves to
// even: random amounts of every size, halves of a cent among them, beside the same
// digits worked out with the C library's trunc and nearbyint.
TEST(AmountText, TextOfRandomAmountsRoundsTheCentsHalvesToEven) {
  std::srand(20261216);
  std::vector<double> amounts = {0.005, 0.015, 0.025, -0.035, 2.675, 1.005, -1.005, 4503599627370495.5,
                                 4503599627370496.0, -4503599627370497.0, 9007199254740993.0};
  for (int i = 0; i < 20000; ++i) {
    const double scale = std::pow(10.0, std::rand() % 17 - 2);
    const double x = (double(std::rand()) / RAND_MAX - 0.5) * scale;
    amounts.push_back(x);
    amounts.push_back(std::round(x * 100) / 100 + (std::rand() % 2 ? 0.005 : -0.005));
  }
  for (double x : amounts) {
    // The integer part and the fraction's hundredths, each rounded once from the
    // exact value, as the program's text shows them.
    const double whole = std::trunc(x);
    const double cents = std::nearbyint((x - whole) * 100);
    char expected[400];
    const double i = whole + (cents == 100 ? 1 : cents == -100 ? -1 : 0);
    const double c = std::fabs(cents) == 100 ? 0 : std::fabs(cents);
    if (i == 0 && c == 0)
      std::snprintf(expected, sizeof expected, "0");
    else if (c == 0)
      std::snprintf(expected, sizeof expected, "%s%.0f", (i < 0 || cents < 0) ? "-" : "", std::fabs(i));
    else
      std::snprintf(expected, sizeof expected, "%s%.0f.%02d", (i < 0 || cents < 0) ? "-" : "", std::fabs(i), int(c));
    EXPECT_EQ(AmountToText(x), expected) << x;
    const double shown = ShownAmount(x);
    EXPECT_EQ(shown, TextToAmount(AmountToText(x))) << x;
  }
}
