// The board's averaging in AVX2 vectors (built with -mavx2, run only where the processor offers
// AVX2).
#include "imageops.h"

#if defined(ZARNEKTO_AVX2_KERNELS)
#include <immintrin.h>

#include "memory.h"

namespace sim {
namespace {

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

// A row's inner columns in chunks of 32: from column 1, the last one ending at column width - 2
// (overlapping the one before).
constexpr int kChunks = 16;
int ChunkAt(int k) {
  return k < kChunks - 1 ? 1 + 32 * k : kFrameWidth - 1 - 32;
}

}  // namespace

void AverageFrameAvx2(const std::uint8_t* source, std::uint8_t* destination) {
  auto row = [](auto* frame, int y) { return frame + size_t(y) * kFrameWidth; };
  // The sums across of the three source rows around the current one, row y in sums[y % 3]: each
  // source row's are taken once for the three averaged rows they meet (in the first-level cache),
  // and the frame is read and written row after row.
  alignas(32) Across sums[3][kChunks];
  for (int y = 0; y < 2; ++y)
    for (int k = 0; k < kChunks; ++k) sums[y][k] = SumsAcross(row(source, y), ChunkAt(k));
  for (int y = 1; y < kFrameHeight - 1; ++y) {
    const std::uint8_t* next = row(source, y + 1);
    Across* above = sums[(y - 1) % 3];
    Across* here = sums[y % 3];
    Across* below = sums[(y + 1) % 3];
    for (int k = 0; k < kChunks; ++k) {
      below[k] = SumsAcross(next, ChunkAt(k));
      StoreQuotients(row(destination, y) + ChunkAt(k),
                     _mm256_add_epi16(_mm256_add_epi16(above[k].even, here[k].even), below[k].even),
                     _mm256_add_epi16(_mm256_add_epi16(above[k].odd, here[k].odd), below[k].odd));
    }
  }
}

}  // namespace sim
#endif
