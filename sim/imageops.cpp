// Board image operations: averaging (456).
#include "imageops.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(ZARNEKTO_AVX2_KERNELS)
#include <sys/platform/x86.h>
#endif

#include "board_state.h"
#include "dispatch.h"

namespace sim {
namespace {

using Sums = std::array<std::uint16_t, kFrameWidth>;
using AverageRowFn = void (*)(const std::uint8_t* above, const std::uint8_t* here,
                              const std::uint8_t* below, std::uint8_t* out);

constexpr bool ExactNinths() {
  for (unsigned s = 0; s <= 9 * 255; ++s)
    if ((s * kNinth) >> 16 != s / 9) return false;
  return true;
}
static_assert(ExactNinths());

void VerticalSums(const std::uint8_t* above, const std::uint8_t* here, const std::uint8_t* below,
                  Sums& vertical) {
  for (int x = 0; x < kFrameWidth; ++x)
    vertical[x] = static_cast<std::uint16_t>(above[x] + here[x] + below[x]);
}

// Writes columns x to width - 2 of an averaged row from the vertical 3-sums of its columns.
void AverageAcross(const Sums& vertical, std::uint8_t* out, int x) {
  for (; x < kFrameWidth - 1; ++x) {
    unsigned sum = vertical[x - 1] + vertical[x] + vertical[x + 1];
    out[x] = static_cast<std::uint8_t>((sum * kNinth) >> 16);
  }
}

void AverageRowScalar(const std::uint8_t* above, const std::uint8_t* here,
                      const std::uint8_t* below, std::uint8_t* out) {
  Sums vertical;
  VerticalSums(above, here, below, vertical);
  AverageAcross(vertical, out, 1);
}

#if defined(__SSE2__)
void AverageRowSse2(const std::uint8_t* above, const std::uint8_t* here, const std::uint8_t* below,
                    std::uint8_t* out) {
  Sums vertical;
  VerticalSums(above, here, below, vertical);
  const __m128i ninth = _mm_set1_epi16(static_cast<short>(kNinth));
  int x = 1;
  for (; x + 16 <= kFrameWidth - 1; x += 16) {
    auto at = [&](int from) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(vertical.data() + from));
    };
    __m128i low = _mm_add_epi16(_mm_add_epi16(at(x - 1), at(x)), at(x + 1));
    __m128i high = _mm_add_epi16(_mm_add_epi16(at(x + 7), at(x + 8)), at(x + 9));
    __m128i quotients = _mm_packus_epi16(_mm_mulhi_epu16(low, ninth), _mm_mulhi_epu16(high, ninth));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), quotients);
  }
  AverageAcross(vertical, out, x);
}
#endif

KernelTier WidestTier() {
#if defined(ZARNEKTO_AVX2_KERNELS)
  // glibc's answer, found when the process started (asking the processor itself takes some
  // microseconds an instruction in a virtual machine), with the operating system saving the
  // wide registers.
  if (CPU_FEATURE_ACTIVE(AVX512BW)) return KernelTier::Avx512;
  if (CPU_FEATURE_ACTIVE(AVX2)) return KernelTier::Avx2;
#endif
#if defined(__SSE2__)
  return KernelTier::Sse2;
#else
  return KernelTier::Scalar;
#endif
}

KernelTier tier = WidestTier();

const std::uint8_t* RowOf(const std::uint8_t* frame, int y) {
  return frame + size_t(y) * kFrameWidth;
}
std::uint8_t* RowOf(std::uint8_t* frame, int y) {
  return frame + size_t(y) * kFrameWidth;
}

// The inner rows of the averaged frame, row by row.
void AverageRows(AverageRowFn averageRow, const std::uint8_t* source, std::uint8_t* destination) {
  for (int y = 1; y < kFrameHeight - 1; ++y) {
    averageRow(RowOf(source, y - 1), RowOf(source, y), RowOf(source, y + 1), RowOf(destination, y));
    CopyRowEnds(RowOf(source, y), RowOf(destination, y));
  }
}

// The inner rows of the averaged frame in the tier set; source and destination apart.
void AverageInner(const std::uint8_t* source, std::uint8_t* destination) {
  switch (tier) {
#if defined(ZARNEKTO_AVX2_KERNELS)
    case KernelTier::Avx512:
      return AverageFrameAvx512(source, destination);
    case KernelTier::Avx2:
      return AverageFrameAvx2(source, destination);
#endif
#if defined(__SSE2__)
    case KernelTier::Sse2:
      return AverageRows(AverageRowSse2, source, destination);
#endif
    default:
      return AverageRows(AverageRowScalar, source, destination);
  }
}

// 456 (source, destination; -1: the current grey frame memory): destination (x, y) is the sum
// of the 3 x 3 neighbourhood of the source divided by 9, truncated, for 1 <= x <= width - 2 and
// 1 <= y <= height - 2; the border pixels are copied. The source may be the destination (it is
// averaged from a copy then). -1 when either frame memory does not exist.
std::int32_t AverageFilter(Board& b, Words w) {
  const std::uint8_t* src = b.frames.Gray(Int(w, 1));
  std::uint8_t* dst = b.frames.Gray(Int(w, 2));
  if (!src || !dst) return Answer(w, -1);
  std::vector<std::uint8_t> copy;
  if (src == dst) {
    copy.assign(src, src + kGrayBytes);
    src = copy.data();
  }
  AverageInner(src, dst);
  std::memcpy(RowOf(dst, 0), RowOf(src, 0), kFrameWidth);
  std::memcpy(RowOf(dst, kFrameHeight - 1), RowOf(src, kFrameHeight - 1), kFrameWidth);
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::AverageFilter, AverageFilter},
};

}  // namespace

KernelTier SetAveragingTier(KernelTier wanted) {
  tier = std::min(wanted, WidestTier());
  return tier;
}

KernelTier AutoAveragingTier() {
  return SetAveragingTier(KernelTier::Avx512);
}

const CommandTable kImageCommands = kHandlers;

}  // namespace sim
