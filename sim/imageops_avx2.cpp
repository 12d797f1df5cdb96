// The board's averaging in AVX2 vectors (built with -mavx2, run only where the processor offers
// AVX2).
#include "imageops.h"

#if defined(ZARNEKTO_AVX2_KERNELS)
#include <immintrin.h>

#include "averaging_strips.h"

namespace sim {
namespace {

struct Avx2Lanes {
  using Vector = __m256i;
  static constexpr int kBytes = 32;
  static Vector Load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static void Store(std::uint8_t* p, Vector v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  static Vector PairSums(Vector v) { return _mm256_maddubs_epi16(v, _mm256_set1_epi8(1)); }
  static Vector LowBytes(Vector v) { return _mm256_and_si256(v, _mm256_set1_epi16(0xff)); }
  static Vector HighBytes(Vector v) { return _mm256_srli_epi16(v, 8); }
  static Vector Add(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
  // The odd columns' quotients moved into the high byte of their lane.
  static Vector Bytes(Vector even, Vector odd) {
    const Vector ninth = _mm256_set1_epi16(static_cast<short>(kNinth));
    return _mm256_or_si256(_mm256_mulhi_epu16(even, ninth),
                           _mm256_slli_epi16(_mm256_mulhi_epu16(odd, ninth), 8));
  }
};

}  // namespace

void AverageFrameAvx2(const std::uint8_t* source, std::uint8_t* destination) {
  AveragingStrips<Avx2Lanes>::Average(source, destination);
}

}  // namespace sim
#endif
