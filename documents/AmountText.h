#pragma once
// Amount texts: an amount as the grids and files show it ("-", the integer digits,
// "." and the cents when they are not zero), the text read back as an amount, and
// the report on amounts of a file that were no numbers.
#include <cfloat>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

// A text that is not an amount.
class EConvertError : public std::exception {
 public:
  explicit EConvertError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// "-", the integer digits, and "." with two digits when the hundredths are not zero.
std::string AmountToText(double amount);
// The inverse; throws EConvertError for a text that is not an amount.
double TextToAmount(const std::string& text);
// The report after reading a file whose amounts at these entries (or summary rows),
// 1-based and in reading order, were no numbers and are now 0, in the language's
// words: "Entry 7: an amount that is not a number was read as 0." or "Entries 7, 9:
// ...". The first ten numbers are listed, then "...".
std::string ZeroedAmountsText(const std::vector<int>& numbers, bool summaryRows = false);
// The integer part and the hundredths an amount's text shows, the hundredths rounded
// halves to even. The integer part is kept as a double, so sums beyond the 32-bit
// range keep every digit instead of wrapping. A load does this for every amount of a
// document: below 2^52 the integer part comes from a conversion to an integer and
// the hundredths are rounded by adding and taking away 1.5 * 2^52, which give what
// trunc and nearbyint give in the default rounding mode without their library calls
// and the saving of the floating-point state. Larger amounts are whole numbers.
inline void SplitAmount(double amount, double& i, double& cents) {
  static_assert(FLT_EVAL_METHOD == 0, "the rounding needs doubles computed as doubles");
  constexpr double kWhole = 4503599627370496.0;      // 2^52
  constexpr double kRounding = 6755399441055744.0;  // 1.5 * 2^52
  if (std::fabs(amount) < kWhole) {
    i = std::copysign(double(static_cast<long long>(amount)), amount);
    const double h = (amount - i) * 100;  // |h| < 100
    cents = std::copysign((std::fabs(h) + kRounding) - kRounding, h);
  } else {
    i = std::trunc(amount);
    cents = std::nearbyint((amount - i) * 100);
  }
  if (cents == 100) {
    i += 1;
    cents = 0;
  } else if (cents == -100) {
    i -= 1;
    cents = 0;
  }
}

// The amount an amount's text stands for, TextToAmount(AmountToText(amount)), worked
// out without the text: the amount kept to the cents it shows. The amount is finite.
double ShownAmountOfLarge(double amount);
inline double ShownAmount(double amount) {
  const double a = std::fabs(amount);
  // Below 2^53 / 100 the text's whole * 100 + cents is an exact double, and one
  // division by 100 rounds it as reading the text does.
  if (!(a < 90071992547409.0)) return ShownAmountOfLarge(amount);
  double whole, cents;
  SplitAmount(a, whole, cents);
  // Adding 0 turns a negative zero into 0 and leaves any other value as it is.
  return std::copysign((whole * 100 + cents) / 100, amount) + 0.0;
}
