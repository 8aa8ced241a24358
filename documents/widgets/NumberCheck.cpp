/*
 * Validates amount texts: the first comma becomes a dot, the text is split at the first dot, and
 * each side must parse as a signed 32-bit decimal, though a blank fraction passes.
 */
#include "documents/widgets/NumberCheck.h"

#include <algorithm>
#include <cstdint>

#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"

namespace {

// A signed 32-bit decimal integer: leading blanks, an optional sign, digits, nothing else.
bool IsInteger32(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Empty text, only blanks or a bare sign fails here.
  if (i == s.size()) return false;
  std::int64_t value = 0;
  // The negative limit is one higher: "-2147483648" passes, "2147483648" fails.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
    if (value > limit) return false;
  }
  return true;
}

bool HasNonBlank(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) > 32; });
}

}  // namespace

bool CheckNumber(std::string& text, bool report) {
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  const std::size_t dot = text.find('.');
  const std::string integerPart = dot == std::string::npos ? text : text.substr(0, dot);
  const std::string fractionPart = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  // ".5" fails because its integer part is empty.
  const bool integerValid = IsInteger32(integerPart);
  if (!integerValid && report) ShowMessageBox(GetLangText(MessageTexts, 0) + " (" + text + ") !", mkWarning, {mbOK});
  // A fraction of blanks passes, so "12." is valid; a second dot or comma falls in the fraction
  // and fails it.
  const bool fractionValid = !HasNonBlank(fractionPart) || IsInteger32(fractionPart);
  if (!fractionValid && report) ShowMessageBox(GetLangText(MessageTexts, 0) + "(" + text + ")! ", mkWarning, {mbOK});
  return integerValid && fractionValid;
}
