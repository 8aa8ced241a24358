#include "account/WordMatch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "documents/ShortTexts.h"
#include "platform/core/Codepage.h"

namespace {

constexpr std::size_t ShortCapacity = 255;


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

#if !defined(__SSE2__)
bool IsSeparator(char c) { return c == ' ' || c == '!' || c == ',' || c == '.' || c == '?'; }

// The separators as a table, for the scan over every character of a cell.
const std::array<bool, 256>& SeparatorTable() {
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) t[std::size_t(b)] = IsSeparator(char(b));
    return t;
  }();
  return table;
}
#endif

// A cell's characters as bits, one per place (a cell holds at most 255 characters).
using TPlaceBits = std::uint64_t[4];

bool AnyBetween(const std::uint64_t* bits, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to;) {
    const std::size_t w = i / 64, b = i % 64;
    const std::size_t span = std::min<std::size_t>(64 - b, to - i);
    const std::uint64_t mask = (span == 64 ? ~0ull : ((1ull << span) - 1)) << b;
    if (bits[w] & mask) return true;
    i += span;
  }
  return false;
}

// The first set place at or after `from` and before `limit`; limit when none is.
std::size_t NextSet(const std::uint64_t* bits, std::size_t from, std::size_t limit) {
  for (std::size_t w = from / 64; w * 64 < limit; ++w) {
    std::uint64_t word = bits[w];
    if (w == from / 64) word &= ~0ull << (from % 64);
    if (word != 0) return std::min(limit, w * 64 + std::size_t(std::countr_zero(word)));
  }
  return limit;
}

}  // namespace

TWordMatcher::TWordMatcher(const std::string& text, bool similar, bool caseSensitive)
    : wanted_(caseSensitive ? text.substr(0, ShortCapacity) : UpperShortString(text)),
      similar_(similar),
      caseSensitive_(caseSensitive) {
  if (wanted_.empty()) return;
  const std::array<char, 256>& upper = UpperTable();
  unsigned count = 0;
  for (int b = 0; b < 256; ++b) {
    const char folded = caseSensitive_ ? char(b) : upper[std::size_t(b)];
    if (folded != wanted_[0]) continue;
    firstTable_[b] = true;
    if (count < 4) firsts_[count] = static_cast<unsigned char>(b);
    ++count;
  }
  firstCount_ = count <= 4 ? count : 0;
  for (unsigned i = firstCount_; i > 0 && i < 4; ++i) firsts_[i] = firsts_[0];
}

bool TWordMatcher::Matches(std::string_view cellText) const {
  const std::size_t n = std::min(cellText.size(), ShortCapacity);
  if (n < 2) return false;
  // The cell with sixteen zeros after it, so that whole blocks of it can be read.
  alignas(16) char cell[ShortCapacity + 1 + 16];
  std::memcpy(cell, cellText.data(), n);
  std::memset(cell + n, 0, 16);
  return MatchesInPlace(cell, n);
}

bool TWordMatcher::MatchesInPlace(const char* cell, std::size_t length) const {
  const std::size_t n = std::min(length, ShortCapacity);
  if (n < 2) return false;  // no word of a cell this short is ever compared
  if (wanted_.empty()) return true;  // every word begins with the empty text
  if (!similar_ && wanted_.size() > n) return false;

  // Separators before the last character (one there stays in its word), and the
  // places whose character can begin an exact match.
  TPlaceBits separators = {}, firsts = {};
  const std::size_t blocks = (n + 15) / 16;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' '), bang = _mm_set1_epi8('!'), comma = _mm_set1_epi8(','),
                dot = _mm_set1_epi8('.'), question = _mm_set1_epi8('?');
  const __m128i f0 = _mm_set1_epi8(char(firsts_[0])), f1 = _mm_set1_epi8(char(firsts_[1])),
                f2 = _mm_set1_epi8(char(firsts_[2])), f3 = _mm_set1_epi8(char(firsts_[3]));
  for (std::size_t b = 0; b < blocks; ++b) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell + 16 * b));
    const __m128i sep = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, bang)),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, dot)), _mm_cmpeq_epi8(v, question)));
    separators[b / 4] |= std::uint64_t(unsigned(_mm_movemask_epi8(sep))) << (16 * (b % 4));
    if (!similar_ && firstCount_ > 0) {
      const __m128i first = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, f0), _mm_cmpeq_epi8(v, f1)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, f2), _mm_cmpeq_epi8(v, f3)));
      firsts[b / 4] |= std::uint64_t(unsigned(_mm_movemask_epi8(first))) << (16 * (b % 4));
    }
  }
  if (!similar_ && firstCount_ == 0)
    for (std::size_t i = 0; i < n; ++i)
      if (firstTable_[static_cast<unsigned char>(cell[i])]) firsts[i / 64] |= 1ull << (i % 64);
#else
  const std::array<bool, 256>& separator = SeparatorTable();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(cell[i]);
    if (separator[c]) separators[i / 64] |= 1ull << (i % 64);
    if (firstTable_[c]) firsts[i / 64] |= 1ull << (i % 64);
  }
#endif
  (void)blocks;
  if (n <= 64 && !similar_) {
    // A cell of one word of places (item names and notes of every record size but the
    // big one): the same rules on plain numbers.
    const std::uint64_t before = n - 1 == 64 ? ~0ull : (1ull << (n - 1)) - 1;
    const std::uint64_t seps = separators[0] & before;  // a separator at the end stays in its word
    const std::size_t length = wanted_.size();
    const std::size_t last = n - std::max<std::size_t>(length, 2);
    const std::uint64_t room = last >= 63 ? ~0ull : (2ull << last) - 1;
    std::uint64_t candidates = ((seps << 1) | 1) & firsts[0] & room;
    const std::uint64_t span = length >= 64 ? ~0ull : (1ull << length) - 1;
    const std::array<char, 256>& upper = UpperTable();
    for (; candidates != 0; candidates &= candidates - 1) {
      const std::size_t at = std::size_t(std::countr_zero(candidates));
      if ((seps >> at) & span) continue;  // the word ends before the text does
      if (TextAt(cell + at, upper)) return true;
    }
    return false;
  }
  // Only separators before the last character end a word.
  for (std::size_t i = n - 1; i < 256; i = (i / 64 + 1) * 64) separators[i / 64] &= (1ull << (i % 64)) - 1;
  return similar_ ? SimilarMatch(cell, n, separators) : ExactMatch(cell, n, separators, firsts);
}

// The text stands at `place`, whose first character already matched.
bool TWordMatcher::TextAt(const char* place, const std::array<char, 256>& upper) const {
  const std::size_t length = wanted_.size();
  if (caseSensitive_) return std::memcmp(place + 1, wanted_.data() + 1, length - 1) == 0;
  std::size_t i = 1;
  while (i < length && upper[static_cast<unsigned char>(place[i])] == wanted_[i]) ++i;
  return i == length;
}

// A word begins at the cell's start and after every separator, and has at least two
// characters left from its start to the cell's end; it ends before the next separator.
bool TWordMatcher::ExactMatch(const char* cell, std::size_t n, const std::uint64_t* separators,
                              const std::uint64_t* firsts) const {
  const std::size_t length = wanted_.size();
  const std::size_t last = n - std::max<std::size_t>(length, 2);  // the last start with room for the text
  TPlaceBits candidates;
  for (std::size_t w = 0; w < 4; ++w) {
    const std::uint64_t starts = (separators[w] << 1) | (w > 0 ? separators[w - 1] >> 63 : 1);
    candidates[w] = starts & firsts[w];
  }
  const std::array<char, 256>& upper = UpperTable();
  for (std::size_t s = NextSet(candidates, 0, last + 1); s <= last; s = NextSet(candidates, s + 1, last + 1)) {
    // A separator among the text's places ends the word before it.
    if (AnyBetween(separators, s, s + length)) continue;
    if (TextAt(cell + s, upper)) return true;
  }
  return false;
}

// Every word compared over the text's length: it matches when fewer than a third of
// the places differ (k / m < 0.5 with m + k places), a place past its end differing.
bool TWordMatcher::SimilarMatch(const char* cell, std::size_t n, const std::uint64_t* separators) const {
  const std::size_t length = wanted_.size();
  const std::array<char, 256>& upper = UpperTable();
  for (std::size_t s = 0; s + 1 < n;) {
    const std::size_t end = NextSet(separators, s, n - 1);
    const std::size_t word = end < n - 1 ? end - s : n - s;
    std::size_t unequal = length > word ? length - word : 0;
    for (std::size_t i = 0; i < std::min(word, length) && 3 * unequal < length; ++i) {
      const char c = caseSensitive_ ? cell[s + i] : upper[static_cast<unsigned char>(cell[s + i])];
      if (c != wanted_[i]) ++unequal;
    }
    if (3 * unequal < length) return true;
    if (end >= n - 1) break;
    s = end + 1;
  }
  return false;
}

bool MatchWords(const std::string& cellText, const std::string& text, bool similar, bool caseSensitive) {
  return TWordMatcher(text, similar, caseSensitive).Matches(cellText);
}
