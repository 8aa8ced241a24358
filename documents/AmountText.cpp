#include "documents/AmountText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "documents/LanguageTexts.h"

namespace {

[[noreturn]] void NotAnAmount(const std::string& text) {
  std::string message = "'";
  message += text;
  message += "' is not a valid amount";
  throw EConvertError(message);
}

}  // namespace

std::string ZeroedAmountsText(const std::vector<int>& numbers, bool summaryRows) {
  const bool one = numbers.size() == 1;
  std::string list;
  for (std::size_t i = 0; i < numbers.size() && i < 10; ++i) list += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
  if (numbers.size() > 10) list += ", ...";
  return MessageWith(summaryRows ? (one ? 72 : 73) : (one ? 70 : 71), {list});
}

namespace {

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An integer as the conversions read one: leading blanks, an optional sign and at
// least one digit, nothing after them. Gives the digits and whether the sign is "-".
bool ParseInteger(std::string_view s, std::string_view& digits, bool& negative) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  digits = s.substr(i);
  return IsDigits(digits);
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// The value of a decimal number written without a sign ("123", "123.0045"), rounded
// once to the nearest double; no number for one beyond the range of a double.
bool DecimalValue(const std::string& decimal, double& value) {
  const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  return error == std::errc() && end == decimal.data() + decimal.size() && std::isfinite(value);
}

// a - 1 of a decimal integer a > 0.
std::string Decremented(std::string_view a) {
  std::string out(a);
  std::size_t i = out.size();
  while (i > 0 && out[i - 1] == '0') out[--i] = '9';
  if (i > 0) --out[i - 1];
  return std::string(WithoutLeadingZeros(out));
}

// 10^n - f, written with n digits, for 0 < f < 10^n (f has at most n digits).
std::string ComplementTo(std::string_view f, std::size_t n) {
  std::string out(n - f.size(), '0');
  out.append(f);
  for (char& c : out) c = char('9' - (c - '0'));
  std::size_t i = n;
  while (i > 0 && out[i - 1] == '9') out[--i] = '0';
  if (i > 0) ++out[i - 1];
  return out;
}

}  // namespace

std::string AmountToText(double amount) {
  if (amount == 0) return "0";  // the other side of most entries; -0 too
  if (!std::isfinite(amount)) return std::isnan(amount) ? "nan" : amount > 0 ? "inf" : "-inf";
  double i, cents;
  SplitAmount(amount, i, cents);
  // Wide enough for the digits of the largest double, a sign and the cents.
  char buffer[400];
  char* p = buffer;
  if (i < 0 || cents < 0) *p++ = '-';
  const double whole = std::fabs(i);
  // An integral double below 2^63 is exactly that integer, so its digits need no
  // floating-point formatting (which costs more than the rest of a grid row).
  if (whole < 9223372036854775808.0)
    p = std::to_chars(p, buffer + 24, static_cast<std::uint64_t>(whole)).ptr;
  else
    p += std::snprintf(p, sizeof buffer - 4, "%.0f", whole);
  if (cents != 0) {
    const int c = int(std::fabs(cents));  // 1..99
    *p++ = '.';
    *p++ = char('0' + c / 10);
    *p++ = char('0' + c % 10);
  }
  return std::string(buffer, p);
}

double TextToAmount(const std::string& text) {
  const std::string_view all(text);
  const std::size_t point = all.find('.');
  std::string_view a;
  bool negative = false;
  if (!ParseInteger(all.substr(0, point), a, negative)) NotAnAmount(text);
  a = WithoutLeadingZeros(a);

  // The fraction: the text after the point read as an integer f (blanks and a sign
  // allowed, as the number check takes them), worth f / 10^n with n the number of
  // characters after the point. So "1. 5" is 1.05 and "1.-5" is 0.95.
  std::string_view f = "0";
  bool fractionNegative = false;
  std::size_t n = 0;
  if (point != std::string_view::npos && point + 1 < all.size()) {
    n = all.size() - point - 1;
    if (!ParseInteger(all.substr(point + 1), f, fractionNegative)) NotAnAmount(text);
    f = WithoutLeadingZeros(f);
  }
  const bool fractionZero = f == "0";

  // |a| + f / 10^n is one exact rational number; it is rounded to a double once.
  // Small ones: numerator and power of ten are exact doubles, and one division
  // rounds correctly.
  constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  double value = 0;
  if (a.size() <= 9 && n <= 9) {
    std::int64_t whole = 0, fraction = 0;
    for (char c : a) whole = whole * 10 + (c - '0');
    for (char c : f) fraction = fraction * 10 + (c - '0');
    const std::int64_t numerator = whole * std::int64_t(kPowers[n]) + (fractionNegative ? -fraction : fraction);
    if (numerator > -(std::int64_t(1) << 53) && numerator < (std::int64_t(1) << 53)) {
      value = double(numerator) / kPowers[n];
      if (value == 0) return 0;  // no negative zero
      return negative ? -value : value;
    }
  }
  // Any other: the same number written out in decimal, read with one rounding.
  std::string decimal;
  bool flip = false;
  if (fractionZero) {
    decimal = a;
  } else if (!fractionNegative) {
    decimal.append(a).append(1, '.').append(n - f.size(), '0').append(f);
  } else if (a == "0") {
    decimal.append("0.").append(n - f.size(), '0').append(f);
    flip = true;  // 0 - f / 10^n
  } else {
    decimal.append(Decremented(a)).append(1, '.').append(ComplementTo(f, n));
  }
  if (!DecimalValue(decimal, value)) NotAnAmount(text);
  if (flip) value = -value;
  if (value == 0) return 0;
  return negative ? -value : value;
}

double ShownAmountOfLarge(double amount) { return TextToAmount(AmountToText(amount)); }
