#pragma once
// The processor's vector registers before a tight loop of floating-point work.
//
// Code built for AVX that returns without vzeroupper leaves the upper halves of the
// vector registers marked as in use: Qt's fill of an image (QImage::fill, run by every
// paint) is such code. Every plain SSE instruction after it then waits on those
// halves, until something clears them, which makes a loop of double arithmetic many
// times slower: a load's pass over the amounts of 10,000 entries took 0.19 ms instead
// of 0.04 ms. On a processor with AVX, vzeroupper marks the upper halves clear again;
// without AVX there is nothing to clear. The application clears them before each
// event it hands on; a loop that may run elsewhere (a benchmark, a test) clears them
// itself.
//
//   platform::ClearUpperVectorState();
//   for (...) { /* double arithmetic */ }

namespace platform {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) inline void ZeroUpperVectorHalves() { __builtin_ia32_vzeroupper(); }

inline void ClearUpperVectorState() {
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx) ZeroUpperVectorHalves();
}
#else
inline void ClearUpperVectorState() {}
#endif

}  // namespace platform
