// The scalar frame kernels: one 32-bit word (four pixels) per step.
#include <cstring>

#include "frame_kernels.h"

namespace {

std::uint32_t LoadWord(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

void StoreWord(std::uint8_t* p, std::uint32_t word) {
  std::memcpy(p, &word, 4);
}

// Combines the four bytes of two words one by one, each in its own position, and joins the
// four results into one word again.
template <typename Combine>
std::uint32_t ByteWise(std::uint32_t a, std::uint32_t b, Combine combine) {
  std::uint32_t out = 0;
  for (int k = 0; k < 32; k += 8) {
    int value = combine(static_cast<int>((a >> k) & 0xFF), static_cast<int>((b >> k) & 0xFF));
    out |= static_cast<std::uint32_t>(value) << k;
  }
  return out;
}

template <typename Combine>
void CombineWords(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst, size_t groups,
                  Combine combine) {
  for (size_t g = 0; g < groups; ++g)
    StoreWord(dst + 4 * g, ByteWise(LoadWord(a + 4 * g), LoadWord(b + 4 * g), combine));
}

}  // namespace

void CopyMaskedScalar(const std::uint8_t* src, std::uint8_t* dst, size_t groups, unsigned mask8) {
  std::uint32_t mask = mask8 * 0x01010101u;
  if (mask8 == 255) {
    for (size_t g = 0; g < groups; ++g) StoreWord(dst + 4 * g, LoadWord(src + 4 * g));
    return;
  }
  for (size_t g = 0; g < groups; ++g) StoreWord(dst + 4 * g, LoadWord(src + 4 * g) & mask);
}

void AddSaturatedScalar(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                        size_t groups) {
  CombineWords(a, b, dst, groups, [](int x, int y) { return x + y > 255 ? 255 : x + y; });
}

void SubtractSaturatedScalar(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                             size_t groups) {
  CombineWords(a, b, dst, groups, [](int x, int y) { return x - y < 0 ? 0 : x - y; });
}
