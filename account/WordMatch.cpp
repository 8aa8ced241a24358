#include "account/WordMatch.h"

#include <array>

#include "documents/ShortTexts.h"
#include "platform/Codepage.h"

namespace {

constexpr std::size_t ShortCapacity = 255;

bool IsSeparator(char c) { return c == ' ' || c == '!' || c == ',' || c == '.' || c == '?'; }

// The upper case of every ANSI character: upper-casing maps each character on its
// own, so folding a text byte by byte through this table gives UpperShortString.
const std::array<char, 256>& UpperTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> all{};
    for (int b = 0; b < 256; ++b) all[std::size_t(b)] = char(b);
    std::array<char, 256> t{};
    platform::AnsiUpperCase(std::string_view(all.data(), all.size()), t.data());
    return t;
  }();
  return table;
}

// The separators as a table, for the scan over every character of a cell.
const std::array<bool, 256>& SeparatorTable() {
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) t[std::size_t(b)] = IsSeparator(char(b));
    return t;
  }();
  return table;
}

}  // namespace

TWordMatcher::TWordMatcher(const std::string& text, bool similar, bool caseSensitive)
    : wanted_(caseSensitive ? text.substr(0, ShortCapacity) : UpperShortString(text)),
      similar_(similar),
      caseSensitive_(caseSensitive) {}

bool TWordMatcher::Matches(std::string_view cellText) const {
  const std::string_view cell = cellText.substr(0, ShortCapacity);
  // Upper case maps each character to one character, no letter to a separator and
  // every separator to itself: the words of the folded cell are the folded words of
  // the cell, so the cell is split as it stands and only compared characters are
  // folded.
  const std::array<char, 256>& upper = UpperTable();
  const std::array<bool, 256>& separator = SeparatorTable();
  auto at = [&](std::size_t i) {
    const char c = cell[i];
    return caseSensitive_ ? c : upper[static_cast<unsigned char>(c)];
  };
  const std::size_t length = wanted_.size();
  // Whether the word of `wordLength` characters at `first` matches.
  auto wordMatches = [&](std::size_t first, std::size_t wordLength) {
    if (!similar_) {
      if (wordLength < length) return false;
      for (std::size_t i = 0; i < length; ++i)
        if (at(first + i) != wanted_[i]) return false;
      return true;
    }
    int equal = 0;
    int unequal = 0;
    for (std::size_t i = 0; i < length; ++i) {
      if (i < wordLength && at(first + i) == wanted_[i])
        ++equal;
      else
        ++unequal;
    }
    // k / m < 0.5, kept in whole numbers.
    return unequal == 0 || (equal > 0 && 2 * unequal < equal);
  };

  std::size_t start = 0;  // the rest of the cell begins here
  while (cell.size() - start > 1) {
    const std::size_t restLength = cell.size() - start;
    // p: 1-based place of the first separator, or of the rest's last character.
    std::size_t p = 1;
    while (!separator[static_cast<unsigned char>(cell[start + p - 1])] && p < restLength) ++p;
    const std::size_t wordLength = p < restLength ? p - 1 : restLength;
    // The words after a match cannot change the answer.
    if (wordMatches(start, wordLength)) return true;
    start += p;
  }
  return false;
}

bool MatchWords(const std::string& cellText, const std::string& text, bool similar, bool caseSensitive) {
  return TWordMatcher(text, similar, caseSensitive).Matches(cellText);
}
