#include "account/WordMatch.h"

#include <algorithm>

#include "documents/Helpers.h"
#include "platform/Codepage.h"

namespace {

constexpr std::size_t ShortCapacity = 255;

bool IsSeparator(char c) { return c == ' ' || c == '!' || c == ',' || c == '.' || c == '?'; }

bool WordMatches(std::string_view word, std::string_view text, bool similar) {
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

TWordMatcher::TWordMatcher(const std::string& text, bool similar, bool caseSensitive)
    : wanted_(caseSensitive ? text.substr(0, ShortCapacity) : UpperShortString(text)),
      similar_(similar),
      caseSensitive_(caseSensitive) {}

bool TWordMatcher::Matches(std::string_view cellText) const {
  cellText = cellText.substr(0, std::min(cellText.size(), ShortCapacity));
  // Upper case maps each character to one character and no letter to a separator,
  // so folding the whole cell once splits it into the same, folded words.
  char folded[ShortCapacity];
  std::string_view cell = cellText;
  if (!caseSensitive_) {
    platform::AnsiUpperCase(cellText, folded);
    cell = std::string_view(folded, cellText.size());
  }
  std::size_t start = 0;  // the rest of the cell begins here
  while (cell.size() - start > 1) {
    const std::size_t restLength = cell.size() - start;
    // p: 1-based place of the first separator, or of the rest's last character.
    std::size_t p = 1;
    while (!IsSeparator(cell[start + p - 1]) && p < restLength) ++p;
    const std::size_t wordLength = p < restLength ? p - 1 : restLength;
    // The words after a match cannot change the answer.
    if (WordMatches(cell.substr(start, wordLength), wanted_, similar_)) return true;
    start += p;
  }
  return false;
}

bool MatchWords(const std::string& cellText, const std::string& text, bool similar, bool caseSensitive) {
  return TWordMatcher(text, similar, caseSensitive).Matches(cellText);
}
