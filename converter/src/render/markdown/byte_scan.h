#pragma once
// Finding the next byte out of a small fixed set: sixteen bytes at a time
// where SSE2 is available, a table for the rest, so that ordinary prose is
// skipped in bulk.

#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace converter::md {

template <char... Cs>
struct ByteSet {
  static constexpr std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    ((t[static_cast<unsigned char>(Cs)] = true), ...);
    return t;
  }();
};

template <char... Cs>
std::size_t find_any_of(const char* s, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
  while (i + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(Cs)))), ...);
    const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (bits != 0) return i + static_cast<std::size_t>(__builtin_ctz(bits));
    i += 16;
  }
#endif
  const auto& table = ByteSet<Cs...>::table;
  while (i < n && !table[static_cast<unsigned char>(s[i])]) ++i;
  return i;
}

}  // namespace converter::md
