#pragma once
// The item names and notes of records in plain text, sixteen characters at a time,
// laid out for the word matcher's looks at many cells at once (WordMatch.h): the
// find command over a document's rows and the search across documents read their
// records' texts this way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "documents/DocumentFormat.h"

// The longest item name or note (90), rounded up to 16.
inline constexpr std::size_t MaxPlainFieldCapacity = 96;
// The room a field's plain text takes: its length rounded up to 16 characters.
constexpr std::size_t PlainRoomOf(std::size_t length) { return (length + 15) / 16 * 16; }

// The string fields of one document's records in plain text. The inverse scrambler
// adds a key to each character's code, so a field of zeros comes out as the keys
// themselves; they are kept here and added sixteen characters at a time.
class TPlainFields {
 public:
  void Prepare(const TDocumentHeader& header) {
    const TFieldUnscrambler fields(header);
    std::uint8_t zeros[1 + MaxPlainFieldCapacity] = {std::uint8_t(MaxPlainFieldCapacity)};
    fields.Field(zeros, MaxPlainFieldCapacity, reinterpret_cast<char*>(keys_));
#if !defined(__SSE2__)
    fields_ = fields;
#endif
  }
  // The key added to the character at `place` of a field (below MaxPlainFieldCapacity).
  std::uint8_t KeyAt(std::size_t place) const { return keys_[place]; }
  // The plain text of the field whose length byte is at `field` to `out` (aligned
  // to 16): its length (at most `capacity`, which is at most MaxPlainFieldCapacity),
  // in PlainRoomOf that length of `out`, those past it 0; as many are read after the
  // length byte.
  std::size_t Blocks(const std::uint8_t* field, std::size_t capacity, char* out) const {
    const std::size_t n = std::min<std::size_t>(field[0], capacity);
#if defined(__SSE2__)
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) _mm_store_si128(reinterpret_cast<__m128i*>(out + i), Plain(field + 1 + i, i));
    if (i < n) {
      const __m128i inside = _mm_loadu_si128(reinterpret_cast<const __m128i*>(LeadingPlaces + 16 - (n - i)));
      _mm_store_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(Plain(field + 1 + i, i), inside));
    }
#else
    char plain[MaxPlainFieldCapacity];
    fields_.Field(field, capacity, plain);
    std::memcpy(out, plain, n);
    std::memset(out + n, 0, PlainRoomOf(n) - n);
#endif
    return n;
  }

 private:
#if defined(__SSE2__)
  // 0xFF in the first 16 bytes, then 0: from byte 16 - k on, k bytes of 0xFF first.
  alignas(16) static constexpr unsigned char LeadingPlaces[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // Sixteen characters at `chars`, the place of the first in their field at `at`.
  __m128i Plain(const std::uint8_t* chars, std::size_t at) const {
    return _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chars)),
                        _mm_load_si128(reinterpret_cast<const __m128i*>(keys_ + at)));
  }
#endif
  alignas(16) std::uint8_t keys_[MaxPlainFieldCapacity] = {};
#if !defined(__SSE2__)
  TFieldUnscrambler fields_{TDocumentHeader{}};
#endif
};
