#pragma once
// The form of an amount's text, which the entry rows count per amount column so that
// the column fit finds the widest text without making the texts (account/EntryRows.h):
// its count of digits before the point (1 to 19), FormCents when it shows cents,
// FormMinus when it starts with a minus; Unformed for a text of another form ("inf",
// "nan", more than 19 digits). Every text of one form is equally wide when the
// digits are.
#include <bit>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "documents/AmountText.h"

namespace entryforms {

inline constexpr std::uint8_t FormCents = 0x20;
inline constexpr std::uint8_t FormMinus = 0x40;
inline constexpr std::uint8_t Unformed = 0xFF;

// 10^t for t = 0 .. 19.
inline constexpr std::uint64_t Tens[20] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull,
                                           10000000000000000000ull};

// The count of decimal digits of n (1 for 0), from its count of bits: 10^t is at
// most one step off. n | 1 has as many digits as n, and 0 | 1 one.
inline int DecimalDigits(std::uint64_t n) {
  n |= 1;
  const int t = (std::bit_width(n) * 1233) >> 12;
  return t + 1 - (n < Tens[t] ? 1 : 0);
}

// Worked out as AmountToText makes the text, without making it: the minus when the
// whole part or the cents are below zero, the digits of the whole part, the cents
// when they are not zero.
inline std::uint8_t AmountForm(double amount) {
  if (!std::isfinite(amount)) return Unformed;
  double whole, cents;
  SplitAmount(amount, whole, cents);
  const bool minus = whole < 0 || cents < 0;
  whole = std::fabs(whole);
  if (!(whole < 1e19)) return Unformed;  // 20 digits and more
  const int digits = DecimalDigits(static_cast<std::uint64_t>(whole));
  return std::uint8_t(digits | (cents != 0 ? FormCents : 0) | (minus ? FormMinus : 0));
}

#if defined(__SSE2__)
// The whole parts and the hundredths of two amounts side by side, both of them not
// negative and below 2^52, as SplitAmount gives them: the hundredths rounded halves
// to even, and a carry into the whole part when they come to a hundred.
inline void SplitAmounts(__m128d a, __m128d& whole, __m128d& cents) {
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d hundred = _mm_set1_pd(100.0);
  const __m128d two52 = _mm_set1_pd(4503599627370496.0);
  const __m128d rounding = _mm_set1_pd(6755399441055744.0);
  whole = _mm_sub_pd(_mm_add_pd(a, two52), two52);
  whole = _mm_sub_pd(whole, _mm_and_pd(_mm_cmpgt_pd(whole, a), one));
  const __m128d h = _mm_mul_pd(_mm_sub_pd(a, whole), hundred);
  cents = _mm_sub_pd(_mm_add_pd(h, rounding), rounding);
  const __m128d carry = _mm_cmpeq_pd(cents, hundred);
  whole = _mm_add_pd(whole, _mm_and_pd(carry, one));
  cents = _mm_andnot_pd(carry, cents);
}
#endif

// The forms of two amounts at once, each exactly as AmountForm gives it: the steps of
// SplitAmount on the amounts without their signs, side by side (the whole part
// rounded to the nearest by adding and taking away 2^52, then one less when that went
// up; the hundredths rounded halves to even by adding and taking away 1.5 * 2^52; a
// carry when they come to a hundred), which give the same numbers for either sign.
// Amounts that are not finite or not below 2^52 take AmountForm one at a time.
inline void AmountForms(double first, double second, std::uint8_t& firstForm, std::uint8_t& secondForm) {
#if defined(__SSE2__) && defined(__x86_64__)
  const __m128d x = _mm_set_pd(second, first);
  const __m128d a = _mm_andnot_pd(_mm_set1_pd(-0.0), x);
  const __m128d two52 = _mm_set1_pd(4503599627370496.0);
  if (_mm_movemask_pd(_mm_cmplt_pd(a, two52)) == 3) {
    __m128d whole, cents;
    SplitAmounts(a, whole, cents);
    const int hasCents = _mm_movemask_pd(_mm_cmpgt_pd(cents, _mm_setzero_pd()));
    const int nonZero = _mm_movemask_pd(_mm_cmpgt_pd(whole, _mm_setzero_pd())) | hasCents;
    const int minus = _mm_movemask_pd(x) & nonZero;
    const std::uint64_t wholeFirst = std::uint64_t(_mm_cvttsd_si64(whole));
    const std::uint64_t wholeSecond = std::uint64_t(_mm_cvttsd_si64(_mm_unpackhi_pd(whole, whole)));
    firstForm = std::uint8_t(DecimalDigits(wholeFirst) | (hasCents & 1 ? FormCents : 0) | (minus & 1 ? FormMinus : 0));
    secondForm =
        std::uint8_t(DecimalDigits(wholeSecond) | (hasCents & 2 ? FormCents : 0) | (minus & 2 ? FormMinus : 0));
    return;
  }
#endif
  firstForm = AmountForm(first);
  secondForm = AmountForm(second);
}

}  // namespace entryforms
