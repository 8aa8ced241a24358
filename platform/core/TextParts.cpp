/*
 * Trims bytes of code 0 to 32 from both ends of a text by narrowing a view, and capitalises only
 * the letters a to z.
 */
#include "platform/core/TextParts.h"

namespace platform {

namespace {
// The unsigned cast keeps bytes 128 and up, such as accented letters and 0xA0, from counting as
// blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Trimmed(const std::string& text) { return std::string(TrimmedView(text)); }

std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace platform
