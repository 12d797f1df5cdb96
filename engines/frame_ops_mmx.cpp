// The MMX frame kernels: one 64-bit group (eight pixels) per step, PADDUSB and PSUBUSB for the
// saturating sum and difference. Each clears the MMX state before it returns.
#include "frame_kernels.h"

#if defined(__MMX__)
#include <mmintrin.h>

#include "mmx_groups.h"

namespace {

template <typename Combine>
void CombineGroups(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst, size_t groups,
                   Combine combine) {
  for (size_t g = 0; g < groups; ++g)
    StoreGroup(dst + 8 * g, combine(LoadGroup(a + 8 * g), LoadGroup(b + 8 * g)));
  _mm_empty();
}

}  // namespace

void CopyMaskedMmx(const std::uint8_t* src, std::uint8_t* dst, size_t groups, unsigned mask8) {
  if (mask8 == 255) {
    for (size_t g = 0; g < groups; ++g) StoreGroup(dst + 8 * g, LoadGroup(src + 8 * g));
  } else {
    __m64 mask = _mm_set1_pi8(static_cast<char>(mask8));
    for (size_t g = 0; g < groups; ++g)
      StoreGroup(dst + 8 * g, _mm_and_si64(LoadGroup(src + 8 * g), mask));
  }
  _mm_empty();
}

void AddSaturatedMmx(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                     size_t groups) {
  CombineGroups(a, b, dst, groups, [](__m64 x, __m64 y) { return _mm_adds_pu8(x, y); });
}

void SubtractSaturatedMmx(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                          size_t groups) {
  CombineGroups(a, b, dst, groups, [](__m64 x, __m64 y) { return _mm_subs_pu8(x, y); });
}

#endif  // __MMX__
