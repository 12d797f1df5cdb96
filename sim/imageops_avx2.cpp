// The board's averaging in AVX2 vectors (built with -mavx2, run only where the processor offers
// AVX2).
#include "imageops.h"

#if defined(ZARNEKTO_AVX2_KERNELS)
#include <immintrin.h>

#include "memory.h"

namespace sim {
namespace {

constexpr int kStrip = 64;  // columns of one strip: two vectors of 32

// The horizontal 3-sums of one source row around 32 columns from x, in 16-bit lanes: lane k of
// `even` is the sum around column x + 2k, of `odd` around x + 2k + 1. The pair sums of each lane
// (x + 2k and x + 2k + 1, PMADDUBSW) take the low byte of the lane one column before (x + 2k - 1)
// or the high byte of the lane one column after (x + 2k + 2).
struct Across {
  __m256i even, odd;
};

inline Across SumsAcross(const std::uint8_t* row, int x) {
  auto at = [&](int from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + from));
  };
  const __m256i pairs = _mm256_maddubs_epi16(at(x), _mm256_set1_epi8(1));
  const __m256i before = _mm256_and_si256(at(x - 1), _mm256_set1_epi16(0xff));
  const __m256i after = _mm256_srli_epi16(at(x + 1), 8);
  return {_mm256_add_epi16(pairs, before), _mm256_add_epi16(pairs, after)};
}

// 32 averaged columns from the 3 x 3 sums of the lanes: each quotient below 256, the odd
// columns' moved into the high byte of their lane, so the lanes hold the bytes in order.
inline void StoreQuotients(std::uint8_t* out, __m256i even, __m256i odd) {
  const __m256i ninth = _mm256_set1_epi16(static_cast<short>(kNinth));
  const __m256i bytes = _mm256_or_si256(_mm256_mulhi_epu16(even, ninth),
                                        _mm256_slli_epi16(_mm256_mulhi_epu16(odd, ninth), 8));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
}

// One strip of 64 columns from x down the frame: each source row's sums across are taken once
// and kept in registers for the three averaged rows they meet.
void AverageStrip(const std::uint8_t* source, std::uint8_t* destination, int x) {
  auto row = [](auto* frame, int y) { return frame + size_t(y) * kFrameWidth; };
  Across above[2] = {SumsAcross(row(source, 0), x), SumsAcross(row(source, 0), x + 32)};
  Across here[2] = {SumsAcross(row(source, 1), x), SumsAcross(row(source, 1), x + 32)};
  for (int y = 1; y < kFrameHeight - 1; ++y) {
    const std::uint8_t* next = row(source, y + 1);
    for (int h = 0; h < 2; ++h) {
      const Across below = SumsAcross(next, x + 32 * h);
      StoreQuotients(row(destination, y) + x + 32 * h,
                     _mm256_add_epi16(_mm256_add_epi16(above[h].even, here[h].even), below.even),
                     _mm256_add_epi16(_mm256_add_epi16(above[h].odd, here[h].odd), below.odd));
      above[h] = here[h];
      here[h] = below;
    }
  }
}

}  // namespace

void AverageFrameAvx2(const std::uint8_t* source, std::uint8_t* destination) {
  // Strips from column 1; the last one ends at column width - 2, overlapping the one before.
  int x = 1;
  for (; x + kStrip <= kFrameWidth - 1; x += kStrip) AverageStrip(source, destination, x);
  AverageStrip(source, destination, kFrameWidth - 1 - kStrip);
}

}  // namespace sim
#endif
