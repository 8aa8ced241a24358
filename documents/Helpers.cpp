#include "documents/Helpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Codepage.h"
#include "platform/Drives.h"
#include "platform/ProgramFolder.h"
#include "platform/RecordFile.h"

namespace {

constexpr std::size_t ShortStringCapacity = 255;

std::string Cut(std::string s) {
  if (s.size() > ShortStringCapacity) s.resize(ShortStringCapacity);
  return s;
}

[[noreturn]] void NotAnAmount(const std::string& text) {
  std::string message = "'";
  message += text;
  message += "' is not a valid amount";
  throw EConvertError(message);
}

bool IsDigits(const std::string& s, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Blanks, an optional sign and at least one digit, nothing after them. Gives the
// position of the first digit and whether the sign is "-".
bool ParseIntegerPart(const std::string& s, std::size_t end, std::size_t& digits, bool& negative) {
  std::size_t i = 0;
  while (i < end && s[i] == ' ') ++i;
  negative = false;
  if (i < end && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  digits = i;
  return IsDigits(s, i, end);
}

}  // namespace

std::string AmountToText(double amount) {
  if (!std::isfinite(amount)) return std::isnan(amount) ? "nan" : amount > 0 ? "inf" : "-inf";
  // The integer part is kept as a double, so sums beyond the 32-bit range keep
  // every digit instead of wrapping.
  double i = std::trunc(amount);
  const double h = std::nearbyint((amount - i) * 100);  // halves to even
  double cents = h;
  if (h == 100) {
    i += 1;
    cents = 0;
  } else if (h == -100) {
    i -= 1;
    cents = 0;
  }
  char buffer[400];
  const bool negative = i < 0 || cents < 0;
  int n = std::snprintf(buffer, sizeof buffer, "%s%.0f", negative ? "-" : "", std::fabs(i));
  if (cents != 0 && n > 0 && std::size_t(n) < sizeof buffer)
    std::snprintf(buffer + n, sizeof buffer - std::size_t(n), ".%02d", int(std::fabs(cents)));
  return buffer;
}

double TextToAmount(const std::string& text) {
  const std::size_t point = text.find('.');
  const std::size_t end = point == std::string::npos ? text.size() : point;
  std::size_t digits = 0;
  bool negative = false;
  if (!ParseIntegerPart(text, end, digits, negative)) NotAnAmount(text);
  // The fraction is digits only: a sign or a blank after the point is not an amount.
  const std::size_t fractionLength = point == std::string::npos ? 0 : text.size() - point - 1;
  if (fractionLength > 0 && !IsDigits(text, point + 1, text.size())) NotAnAmount(text);

  const std::string integerDigits = text.substr(digits, end - digits);
  const long long a = integerDigits.size() <= 12 ? std::atoll(integerDigits.c_str()) : LLONG_MAX;
  const bool fitsInteger = negative ? a <= 2147483648LL : a <= 2147483647LL;
  if (point == std::string::npos && fitsInteger) return negative ? -double(a) : double(a);
  if (fitsInteger && fractionLength <= 9) {
    const double f = fractionLength == 0 ? 0 : double(std::atoll(text.c_str() + point + 1));
    const double value = double(a) + f / std::pow(10.0, double(fractionLength));
    return negative ? -value : value;
  }
  // Beyond the 32-bit integer part or nine fraction digits, the digits are read as
  // the exact decimal number they write (correctly rounded) rather than wrapped.
  std::string canonical = integerDigits;
  if (fractionLength > 0) canonical.append(1, '.').append(text, point + 1, std::string::npos);
  const double value = std::strtod(canonical.c_str(), nullptr);
  // More digits than any amount can hold: no number to give, and infinity is none.
  if (!std::isfinite(value)) NotAnAmount(text);
  return negative ? -value : value;
}

std::string ScrambleUserText(const std::string& text) {
  std::string out = Cut(text);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) + i % UserTextCycle);
  return out;
}

std::string UnscrambleUserText(const std::string& text) {
  std::string out = Cut(text);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) - i % UserTextCycle);
  return out;
}

bool FileAvailable(const std::string& name) {
  platform::RecordFile file;
  file.Assign(name);
  if (!file.TryReset(platform::OpenMode::ReadWrite)) return false;
  file.Close();
  return true;
}

int PercentOf(int percent, int total) {
  const double v = std::trunc(double(percent) * (double(total) / 100));
  return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

std::string UpperShortString(const std::string& text) { return Cut(platform::AnsiUpperCase(Cut(text))); }

std::string ProgramFolderPath(const std::string& name) { return Cut(platform::ProgramFolder() + "/" + name); }

std::string StripBlanks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (static_cast<unsigned char>(c) > 32) out.push_back(c);
  return out;
}

bool DiskReady(std::uint8_t drive) { return platform::DriveReady(drive); }
