// The AVX2 frame kernels: four 32-byte vectors per step, then single vectors, then the last
// 8-byte groups, so exactly the bytes of the MMX kernels are touched.
#include "frame_kernels.h"

#if defined(ZARNEKTO_AVX2_KERNELS)
#include <immintrin.h>

namespace {

// Copies, adds or subtracts runs of pixel bytes with AVX2 instructions. The exported kernels
// differ only in the pair of lambdas they hand to Combine, which owns the loops, loads and stores.
// The wide lambda serves the bulk and the narrow one the tail, so both must compute the same
// function per byte.
__m256i Load(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
void Store(std::uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
// Reads just 8 bytes and zeroes the upper half of the register, so the tail does not load past the
// last group.
__m128i LoadGroup(const std::uint8_t* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
void StoreGroup(std::uint8_t* p, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}

// dst[k] = combine(a[k], b[k]) over groups x 8 bytes; Wide combines 32 bytes, Narrow 8 (in the
// low half of a 128-bit register).
template <typename Wide, typename Narrow>
void Combine(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst, size_t groups,
             Wide wide, Narrow narrow) {
  // For 21 groups, 168 bytes, k takes one step of 128, one of 32 and one of 8.
  size_t bytes = groups * 8, k = 0;
  for (; k + 128 <= bytes; k += 128) {
    __m256i r0 = wide(Load(a + k), Load(b + k));
    __m256i r1 = wide(Load(a + k + 32), Load(b + k + 32));
    __m256i r2 = wide(Load(a + k + 64), Load(b + k + 64));
    __m256i r3 = wide(Load(a + k + 96), Load(b + k + 96));
    // The stores wait until all four results are in registers, so dst may equal a or b.
    Store(dst + k, r0);
    Store(dst + k + 32, r1);
    Store(dst + k + 64, r2);
    Store(dst + k + 96, r3);
  }
  for (; k + 32 <= bytes; k += 32) Store(dst + k, wide(Load(a + k), Load(b + k)));
  for (; k < bytes; k += 8) StoreGroup(dst + k, narrow(LoadGroup(a + k), LoadGroup(b + k)));
}

}  // namespace

void CopyMaskedAvx2(const std::uint8_t* src, std::uint8_t* dst, size_t groups, unsigned mask8) {
  if (mask8 == 255) {
    Combine(
        src, src, dst, groups, [](__m256i x, __m256i) { return x; },
        [](__m128i x, __m128i) { return x; });
    return;
  }
  // The cast keeps the bits: 0xF0 becomes -16, still 0xF0 in each byte.
  const __m256i mask = _mm256_set1_epi8(static_cast<char>(mask8));
  Combine(
      src, src, dst, groups, [&](__m256i x, __m256i) { return _mm256_and_si256(x, mask); },
      [&](__m128i x, __m128i) { return _mm_and_si128(x, _mm256_castsi256_si128(mask)); });
}

void AddSaturatedAvx2(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                      size_t groups) {
  // Bytes clamp separately without carrying into a neighbour: 200 + 100 gives 255.
  Combine(
      a, b, dst, groups, [](__m256i x, __m256i y) { return _mm256_adds_epu8(x, y); },
      [](__m128i x, __m128i y) { return _mm_adds_epu8(x, y); });
}

void SubtractSaturatedAvx2(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                           size_t groups) {
  // The unsigned difference stops at zero: 50 - 80 gives 0.
  Combine(
      a, b, dst, groups, [](__m256i x, __m256i y) { return _mm256_subs_epu8(x, y); },
      [](__m128i x, __m128i y) { return _mm_subs_epu8(x, y); });
}

#endif  // ZARNEKTO_AVX2_KERNELS
