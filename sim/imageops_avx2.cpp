// The board's averaging of one row in AVX2 vectors (built with -mavx2, run only where the
// processor offers AVX2).
#include "imageops.h"

#if defined(ZARNEKTO_AVX2_KERNELS)
#include <immintrin.h>

#include "memory.h"

namespace sim {

// As the other forms: the vertical 3-sums of the columns, then three of them across times kNinth.
void AverageRowAvx2(const std::uint8_t* above, const std::uint8_t* here, const std::uint8_t* below,
                    std::uint8_t* out) {
  alignas(32) std::uint16_t vertical[kFrameWidth];
  auto widened = [](const std::uint8_t* row, int x) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
  };
  for (int x = 0; x < kFrameWidth; x += 16) {
    __m256i sum =
        _mm256_add_epi16(_mm256_add_epi16(widened(above, x), widened(here, x)), widened(below, x));
    _mm256_store_si256(reinterpret_cast<__m256i*>(vertical + x), sum);
  }
  const __m256i ninth = _mm256_set1_epi16(static_cast<short>(kNinth));
  auto at = [&](int x) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(vertical + x));
  };
  auto quotients = [&](int x) {  // columns x to x + 15
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_add_epi16(at(x - 1), at(x)), at(x + 1)),
                              ninth);
  };
  // 32 columns from x: packing works within each 128-bit half, the permutation puts the
  // four 8-column groups back in order.
  auto block = [&](int x) {
    __m256i packed = _mm256_packus_epi16(quotients(x), quotients(x + 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_permute4x64_epi64(packed, 0xD8));
  };
  int x = 1;
  for (; x + 32 <= kFrameWidth - 1; x += 32) block(x);
  block(kFrameWidth - 1 - 32);  // the last columns, overlapping the block before
}

}  // namespace sim
#endif
