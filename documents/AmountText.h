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
// The amount an amount's text stands for, TextToAmount(AmountToText(amount)), worked
// out without the text: the amount kept to the cents it shows. The amount is finite.
// A load does this for every amount of a document, so the usual case is worked out
// here, in a few operations on doubles.
double ShownAmountOfLarge(double amount);
inline double ShownAmount(double amount) {
  static_assert(FLT_EVAL_METHOD == 0, "the rounding needs doubles computed as doubles");
  const double a = std::fabs(amount);
  // Below 2^53 / 100 the text's whole * 100 + cents is an exact double, and one
  // division by 100 rounds it as reading the text does.
  if (!(a < 90071992547409.0)) return ShownAmountOfLarge(amount);
  // Every double at and above 2^52 is whole, so 1.5 * 2^52 added and taken away
  // rounds to a whole number, halves to even (the default rounding mode).
  constexpr double kRounding = 6755399441055744.0;
  const double whole = double(static_cast<long long>(a));  // a is below 2^47
  const double cents = ((a - whole) * 100 + kRounding) - kRounding;  // 0 to 100
  // Adding 0 turns a negative zero into 0 and leaves any other value as it is.
  return std::copysign((whole * 100 + cents) / 100, amount) + 0.0;
}
