#include "account/WordMatch.h"

#include <string_view>

#include "documents/Helpers.h"

namespace {

constexpr std::size_t ShortCapacity = 255;

bool IsSeparator(char c) { return c == ' ' || c == '!' || c == ',' || c == '.' || c == '?'; }

bool WordMatches(std::string_view word, const std::string& text, bool similar) {
  const std::size_t length = text.size();
  if (!similar) return word.size() >= length && word.compare(0, length, text) == 0;
  int equal = 0;
  int unequal = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (i < word.size() && word[i] == text[i])
      ++equal;
    else
      ++unequal;
  }
  // k / m < 0.5, kept in whole numbers.
  return unequal == 0 || (equal > 0 && 2 * unequal < equal);
}

}  // namespace

bool MatchWords(const std::string& cellText, const std::string& text, bool similar, bool caseSensitive) {
  // Upper case maps each character to one character and no letter to a separator,
  // so folding the whole cell once splits it into the same, folded words.
  const std::string cell = caseSensitive ? cellText.substr(0, ShortCapacity) : UpperShortString(cellText);
  const std::string wanted = caseSensitive ? text.substr(0, ShortCapacity) : UpperShortString(text);
  std::size_t start = 0;  // the rest of the cell begins here
  while (cell.size() - start > 1) {
    const std::size_t restLength = cell.size() - start;
    // p: 1-based place of the first separator, or of the rest's last character.
    std::size_t p = 1;
    while (!IsSeparator(cell[start + p - 1]) && p < restLength) ++p;
    const std::size_t wordLength = p < restLength ? p - 1 : restLength;
    // The words after a match cannot change the answer.
    if (WordMatches(std::string_view(cell).substr(start, wordLength), wanted, similar)) return true;
    start += p;
  }
  return false;
}
