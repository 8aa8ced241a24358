/*
 * Adds, then subtracts, i mod UserTextCycle on each byte of the cut text, so each function undoes
 * the other.
 */
#include "documents/UserTextScrambler.h"

#include "documents/ShortTexts.h"

std::string ScrambleUserText(const std::string& text) {
  std::string out = CutToShortText(text);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) + i % UserTextCycle);
  return out;
}

std::string UnscrambleUserText(const std::string& text) {
  std::string out = CutToShortText(text);
  // Byte 255 at index 1 scrambles to 0 and comes back as 255.
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) - i % UserTextCycle);
  return out;
}
