#pragma once
// Amount texts: an amount as the grids and files show it ("-", the integer digits,
// "." and the cents when they are not zero), the text read back as an amount, and
// the report on amounts of a file that were no numbers.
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
double ShownAmount(double amount);
