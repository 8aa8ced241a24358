/*
 * Cuts short texts to their capacity, upper-cases them through the platform's ANSI conversion, and
 * drops every byte of code 32 or below.
 */
#include "documents/ShortTexts.h"

#include "platform/core/Codepage.h"

std::string CutToShortText(std::string text) {
  if (text.size() > ShortTextCapacity) text.resize(ShortTextCapacity);
  return text;
}

std::string UpperShortString(const std::string& text) {
  // The first cut bounds the conversion's input; the second bounds whatever the conversion
  // returns.
  return CutToShortText(platform::AnsiUpperCase(CutToShortText(text)));
}

std::string StripBlanks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (static_cast<unsigned char>(c) > 32) out.push_back(c);
  return out;
}
