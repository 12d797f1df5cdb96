// The MMX projection kernels: eight pixels per 64-bit group, groups counted from the row start.
// Every kernel clears the MMX state (_mm_empty) before it returns.
#include "projection_kernels.h"

#if defined(__MMX__)
#include <mmintrin.h>

#include <algorithm>
#include <cstring>

#include "mmx_groups.h"

namespace {

// Bytes first to last (0 to 7) set.
__m64 ByteMask(int first, int last) {
  std::uint64_t mask = 0;
  for (int k = first; k <= last; ++k) mask |= std::uint64_t{0xFF} << (8 * k);
  return _mm_set_pi32(static_cast<int>(mask >> 32), static_cast<int>(mask));
}

// The groups of a window: the head group holds x0, the tail group x1; the head is masked to its
// bytes x0 mod 8 to 7, the tail to 0 to x1 mod 8, a group that is both to the bytes between.
struct Groups {
  int first, last;
  __m64 headMask, tailMask;

  Groups(int x0, int x1) : first(x0 / 8), last(x1 / 8) {
    headMask = ByteMask(x0 % 8, first == last ? x1 % 8 : 7);
    tailMask = ByteMask(0, x1 % 8);
  }
  __m64 Mask(int g) const {
    if (g == first) return headMask;
    return g == last ? tailMask : _mm_set1_pi32(-1);
  }
};

// Adds a group's 8 bytes to two 32-bit partial sums: widened to 16-bit lanes, upper and lower
// four lanes added (at most 510 each), folded with a multiply-add by 1.
__m64 AddGroup(__m64 partials, __m64 group) {
  const __m64 zero = _mm_setzero_si64();
  __m64 lanes = _mm_add_pi16(_mm_unpacklo_pi8(group, zero), _mm_unpackhi_pi8(group, zero));
  return _mm_add_pi32(partials, _mm_madd_pi16(lanes, _mm_set1_pi16(1)));
}

void ProjectRowsMmx(const ProjectionFrame& f, std::int32_t* rows) {
  Groups groups(f.x0, f.x1);
  for (int y = f.y0; y <= f.y1; ++y) {
    const std::uint8_t* row = f.pixels + static_cast<std::ptrdiff_t>(y) * f.width;
    __m64 partials = _mm_setzero_si64();
    for (int g = groups.first; g <= groups.last; ++g)
      partials = AddGroup(partials, _mm_and_si64(LoadGroup(row + 8 * g), groups.Mask(g)));
    rows[y] = _mm_cvtsi64_si32(partials) + _mm_cvtsi64_si32(_mm_srli_si64(partials, 32));
  }
  _mm_empty();
}

// Adds 16-bit lanes (columns 0 to 3 and 4 to 7 of a group) to eight 32-bit totals.
void AddLanes(std::int32_t* totals, __m64 low, __m64 high) {
  const __m64 zero = _mm_setzero_si64();
  __m64 wide[4] = {_mm_unpacklo_pi16(low, zero), _mm_unpackhi_pi16(low, zero),
                   _mm_unpacklo_pi16(high, zero), _mm_unpackhi_pi16(high, zero)};
  for (int k = 0; k < 4; ++k) {
    __m64 total;
    std::memcpy(&total, totals + 2 * k, 8);
    total = _mm_add_pi32(total, wide[k]);
    std::memcpy(totals + 2 * k, &total, 8);
  }
}

// One group of columns: the rows in blocks of 256 in 16-bit lanes (256 x 255 = 65280 still fits),
// each block then widened into the eight totals.
void GroupTotals(const ProjectionFrame& f, int g, __m64 mask, std::int32_t* totals) {
  const __m64 zero = _mm_setzero_si64();
  const std::uint8_t* column = f.pixels + 8 * g;
  for (int y = f.y0; y <= f.y1; y += 256) {
    int end = std::min(f.y1, y + 255);
    __m64 low = zero, high = zero;
    for (int r = y; r <= end; ++r) {
      __m64 group =
          _mm_and_si64(LoadGroup(column + static_cast<std::ptrdiff_t>(r) * f.width), mask);
      low = _mm_add_pi16(low, _mm_unpacklo_pi8(group, zero));
      high = _mm_add_pi16(high, _mm_unpackhi_pi8(group, zero));
    }
    AddLanes(totals, low, high);
  }
}

// Groups wholly inside the window total straight into the array, cleared first; the head and
// tail groups into local totals of which only the window's columns are copied.
void ProjectColumnsMmx(const ProjectionFrame& f, std::int32_t* cols) {
  Groups groups(f.x0, f.x1);
  for (int g = groups.first; g <= groups.last; ++g) {
    bool inside = 8 * g >= f.x0 && 8 * g + 7 <= f.x1;
    std::int32_t local[8];
    std::int32_t* totals = inside ? cols + 8 * g : local;
    std::fill(totals, totals + 8, 0);
    GroupTotals(f, g, groups.Mask(g), totals);
    if (inside) continue;
    for (int x = std::max(f.x0, 8 * g); x <= std::min(f.x1, 8 * g + 7); ++x)
      cols[x] = local[x - 8 * g];
  }
  _mm_empty();
}

}  // namespace

void ProjectMmx(const ProjectionFrame& f, std::int32_t* rows, std::int32_t* cols) {
  if (rows) ProjectRowsMmx(f, rows);
  if (cols) ProjectColumnsMmx(f, cols);
}

#endif  // __MMX__
