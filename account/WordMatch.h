#pragma once
// The word matcher of the find command and of the search across documents: whether
// a cell text holds a word that begins with the searched text, or one whose beginning
// is similar to it. Needs no window.
#include <string>
#include <string_view>

// True when at least one word of the cell text matches the text. Words are separated
// by " ", "!", ",", "." and "?"; a separator that ends the cell stays in its last word,
// and a single character left after the last separator is never compared. Exact
// mode: the word's first characters equal the text. Similar mode: over the text's
// length, fewer unequal than half as many equal positions (a position past the word's
// end is unequal). Without case sensitivity both are upper-cased first
// (UpperShortString). Both texts are taken up to 255 characters.
bool MatchWords(const std::string& cellText, const std::string& text, bool similar, bool caseSensitive);

// MatchWords for one searched text against many cells: the text is prepared once.
//
//   const TWordMatcher matcher(text, similar, caseSensitive);
//   for (...) if (matcher.Matches(cell)) ...
class TWordMatcher {
 public:
  TWordMatcher(const std::string& text, bool similar, bool caseSensitive);
  bool Matches(std::string_view cellText) const;

 private:
  std::string wanted_;
  bool similar_;
  bool caseSensitive_;
};
