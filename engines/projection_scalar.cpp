// The scalar projection kernels: four pixels per aligned 32-bit word.
#include <cstddef>
#include <cstring>

#include "projection_kernels.h"

namespace {

std::uint32_t LoadWord(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

// Bytes first to last of a word; pixel 4q + k is byte k of word q, the least significant first.
std::int32_t WordBytes(std::uint32_t word, int first, int last) {
  std::int32_t sum = 0;
  for (int k = first; k <= last; ++k) sum += (word >> (8 * k)) & 0xFF;
  return sum;
}

// The word holding x0 from byte x0 mod 4 (up to x1 mod 4 when x1 shares it), the words wholly
// inside, and the word holding x1 up to byte x1 mod 4.
std::int32_t RowSum(const std::uint8_t* row, int x0, int x1) {
  int q0 = x0 / 4, q1 = x1 / 4;
  std::int32_t sum = WordBytes(LoadWord(row + 4 * q0), x0 % 4, q0 == q1 ? x1 % 4 : 3);
  for (int q = q0 + 1; q < q1; ++q) {
    std::uint32_t w = LoadWord(row + 4 * q);
    sum += (w & 0xFF) + ((w >> 8) & 0xFF) + ((w >> 16) & 0xFF) + (w >> 24);
  }
  if (q1 > q0) sum += WordBytes(LoadWord(row + 4 * q1), 0, x1 % 4);
  return sum;
}

}  // namespace

void ProjectScalar(const ProjectionFrame& f, std::int32_t* rows, std::int32_t* cols) {
  if (rows) {
    for (int y = f.y0; y <= f.y1; ++y)
      rows[y] = RowSum(f.pixels + static_cast<std::ptrdiff_t>(y) * f.width, f.x0, f.x1);
  }
  if (cols) {
    for (int x = f.x0; x <= f.x1; ++x) {
      std::int32_t sum = 0;
      const std::uint8_t* p = f.pixels + static_cast<std::ptrdiff_t>(f.y0) * f.width + x;
      for (int y = f.y0; y <= f.y1; ++y, p += f.width) sum += *p;
      cols[x] = sum;
    }
  }
}
