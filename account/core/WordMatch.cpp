#include "account/core/WordMatch.h"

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

// The characters whose flag is set as at most two pairs (mask, value) such that c
// is one of them exactly when (c | mask) == value for a pair: two characters that
// differ in one bit share a pair, any other stands alone (mask 0). Answers how many
// pairs there are (with one, it is copied into the second place), or 0 when two
// pairs do not hold them.
std::size_t AsMaskedPairs(const std::array<bool, 256>& chars, unsigned char (&rows)[4][16]) {
  std::array<bool, 256> left = chars;
  unsigned char pairs[2][2] = {};
  std::size_t count = 0;
  for (unsigned a = 0; a < 256; ++a) {
    if (!left[a]) continue;
    if (count == 2) return 0;
    left[a] = false;
    unsigned mask = 0;
    for (unsigned bit = 1; bit < 256 && mask == 0; bit <<= 1)
      if (left[a ^ bit]) mask = bit;
    left[a ^ mask] = false;
    pairs[count][0] = static_cast<unsigned char>(mask);
    pairs[count][1] = static_cast<unsigned char>(a | mask);
    ++count;
  }
  if (count == 1) std::memcpy(pairs[1], pairs[0], 2);
  for (std::size_t r = 0; r < 4; ++r) std::memset(rows[r], pairs[r / 2][r % 2], 16);
  return count;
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
  if (similar_) return;
  // The characters that fold to the text's last one, and both sets as pairs.
  std::array<bool, 256> firsts{}, lasts{};
  for (int b = 0; b < 256; ++b) {
    firsts[std::size_t(b)] = firstTable_[b];
    lasts[std::size_t(b)] = (caseSensitive_ ? char(b) : upper[std::size_t(b)]) == wanted_.back();
  }
  const std::size_t firstPairs = AsMaskedPairs(firsts, ends_[0]), lastPairs = AsMaskedPairs(lasts, ends_[1]);
  endsTest_ = firstPairs > 0 && lastPairs > 0;
  onePair_ = firstPairs == 1 && lastPairs == 1;
}

bool TWordMatcher::Ends(std::array<bool, 256>& firsts, std::array<bool, 256>& lasts) const {
  if (!endsTest_) return false;
  for (unsigned c = 0; c < 256; ++c) {
    // Each end's rows hold mask, value, mask, value (ends_ above).
    const auto is = [c](const unsigned char (&rows)[4][16]) {
      return (c | rows[0][0]) == rows[1][0] || (c | rows[2][0]) == rows[3][0];
    };
    firsts[c] = is(ends_[0]);
    lasts[c] = is(ends_[1]);
  }
  return true;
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
#if defined(__SSE2__)
  // Most cells hold no place where the text's first and last characters both stand:
  // they are answered by that test alone, before any word is looked for.
  if (endsTest_ && !EndsMeet(cell, n)) return false;
#endif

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

#if defined(__SSE2__)
namespace {

// The test of both ends on the sixteen places from `at`: a byte of 0xFF for each
// place whose character can begin the text and whose place `shift` further on holds
// one that can end it.
struct TEndsTest {
  explicit TEndsTest(const unsigned char (&ends)[2][4][16]) {
    for (int end = 0; end < 2; ++end)
      for (int r = 0; r < 4; ++r) rows[end][r] = _mm_load_si128(reinterpret_cast<const __m128i*>(ends[end][r]));
  }
  // With Pairs 1, only the first pair of each end is compared (both pairs are the same).
  template <int Pairs>
  __m128i At(const char* at, std::size_t shift) const {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + shift));
    return _mm_and_si128(Is<Pairs>(v, rows[0]), Is<Pairs>(w, rows[1]));
  }
  template <int Pairs>
  static __m128i Is(__m128i v, const __m128i (&row)[4]) {
    const __m128i first = _mm_cmpeq_epi8(_mm_or_si128(v, row[0]), row[1]);
    if constexpr (Pairs == 1) return first;
    return _mm_or_si128(first, _mm_cmpeq_epi8(_mm_or_si128(v, row[2]), row[3]));
  }
  __m128i rows[2][4];
};

// 0xFF in the first 16 bytes, then 0: from byte 16 - k on, k places of 0xFF.
alignas(16) constexpr unsigned char LeadingPlaces[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

// True when some place s with room for the text (s + length <= n, and at least two
// characters from s to the end) holds a character that folds to the text's first one
// and place s + length - 1 one that folds to its last: a necessary condition of an
// exact match. The starts are taken sixteen at a time, each block beside the block
// of their last places; reads up to 15 characters past the n.
bool TWordMatcher::EndsMeet(const char* cell, std::size_t n) const {
  const TEndsTest test(ends_);
  const std::size_t shift = wanted_.size() - 1;
  const std::size_t starts = n - std::max<std::size_t>(wanted_.size(), 2) + 1;  // places 0 .. starts - 1
  __m128i any = _mm_setzero_si128();
  std::size_t s = 0;
  for (; s + 16 <= starts; s += 16) any = _mm_or_si128(any, test.At<2>(cell + s, shift));
  if (s < starts) {
    // The last block holds places past the last start: they do not count.
    const __m128i inside = _mm_loadu_si128(reinterpret_cast<const __m128i*>(LeadingPlaces + 16 - (starts - s)));
    any = _mm_or_si128(any, _mm_and_si128(test.At<2>(cell + s, shift), inside));
  }
  return _mm_movemask_epi8(any) != 0;
}
#endif

bool TWordMatcher::MayMatchWithin(const char* chars, std::size_t blocks) const {
#if defined(__SSE2__)
  if (!endsTest_) return true;
  const TEndsTest test(ends_);
  const std::size_t shift = wanted_.size() - 1;
  __m128i any = _mm_setzero_si128();
  if (onePair_)
    for (std::size_t b = 0; b < blocks; ++b) any = _mm_or_si128(any, test.At<1>(chars + 16 * b, shift));
  else
    for (std::size_t b = 0; b < blocks; ++b) any = _mm_or_si128(any, test.At<2>(chars + 16 * b, shift));
  return _mm_movemask_epi8(any) != 0;
#else
  (void)chars;
  (void)blocks;
  return true;
#endif
}

std::size_t TWordMatcher::FirstMayMatchBlock(const char* chars, std::size_t from, std::size_t end) const {
#if defined(__SSE2__)
  if (!endsTest_) return from;
  const TEndsTest test(ends_);
  const std::size_t shift = wanted_.size() - 1;
  std::size_t b = from;
  if (onePair_) {
    while (b < end && _mm_movemask_epi8(test.At<1>(chars + 16 * b, shift)) == 0) ++b;
  } else {
    while (b < end && _mm_movemask_epi8(test.At<2>(chars + 16 * b, shift)) == 0) ++b;
  }
  return b;
#else
  (void)chars;
  (void)end;
  return from;
#endif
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
