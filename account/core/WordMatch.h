#pragma once
// The word matcher of the find command and of the search across documents: whether
// a cell text holds a word that begins with the searched text, or one whose beginning
// is similar to it. Needs no window.
#include <array>
#include <cstddef>
#include <cstdint>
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
//
// A cell is scanned sixteen characters at a time for the separators and for the
// characters that can begin a match; only the words that begin with such a
// character are compared (every word in similar mode). In exact mode a first scan
// looks for a place where the text's first and last characters both stand, and a
// cell without one is answered at once.
class TWordMatcher {
 public:
  TWordMatcher(const std::string& text, bool similar, bool caseSensitive);
  bool Matches(std::string_view cellText) const;
  // The same for the first n characters at `chars`, read in place: the 16 bytes
  // after them must be readable too (what they hold does not count; 256 + 16 bytes
  // hold any cell).
  bool MatchesInPlace(const char* chars, std::size_t n) const;
  // A first look at many cells at once: false when no cell that lies in the `blocks`
  // blocks of 16 characters at `chars` (followed by characters other than its own)
  // can match, as no place there holds a character that can begin the text with one
  // that can end it at the text's last place. True when some may (in similar mode,
  // always). Reads as many characters past the blocks as the text has, and 15 more.
  bool MayMatchWithin(const char* chars, std::size_t blocks) const;
  // The same look over the blocks from..end - 1 of 16 characters at `chars`, one by
  // one: the first block where a cell may match, or end when none may (in similar
  // mode, from). Reads as MayMatchWithin does past block end - 1.
  std::size_t FirstMayMatchBlock(const char* chars, std::size_t from, std::size_t end) const;
  // The characters that can stand at the first and at the last place of the text in
  // an exact match, for a first look of the caller's own at texts kept in another
  // form; false where the matcher makes no first look itself (similar mode, an empty
  // text, ends of too many forms).
  bool Ends(std::array<bool, 256>& firsts, std::array<bool, 256>& lasts) const;
  // The text's length in characters.
  std::size_t Length() const { return wanted_.size(); }

 private:
  bool ExactMatch(const char* cell, std::size_t n, const std::uint64_t* separators, const std::uint64_t* firsts) const;
  bool SimilarMatch(const char* cell, std::size_t n, const std::uint64_t* separators) const;
  bool TextAt(const char* place, const std::array<char, 256>& upper) const;
  bool EndsMeet(const char* cell, std::size_t n) const;

  std::string wanted_;  // the text, folded unless case-sensitive
  bool similar_;
  bool caseSensitive_;
  // The characters that fold to the text's first one (1 to 4 of them; with more,
  // firstCount_ is 0 and firstTable_ decides).
  unsigned char firsts_[4] = {};
  unsigned firstCount_ = 0;
  bool firstTable_[256] = {};
  // The test of both ends, exact mode only: a character c can stand at the text's
  // first place when (c | mask) == value for one of the two pairs of ends_[0], and at
  // its last place by ends_[1]. Each row holds mask, value, mask, value, each 16 times.
  // Not made (endsTest_ false) where a character of either end has more than two such
  // pairs of forms.
  alignas(16) unsigned char ends_[2][4][16] = {};
  bool endsTest_ = false;
  bool onePair_ = false;  // one pair for each end
};
