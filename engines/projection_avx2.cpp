// The AVX2 projection kernel: both axes in one pass over the window, 32 pixels per load.
//
// The window's 8-pixel groups (x0 & ~7 to x1 | 7, as the MMX kernel reads them) are covered by
// 32-byte chunks from their start; a last chunk that would run past them is moved back to end
// with them (but not before the row's start) and overlaps its neighbour. Each chunk carries a
// byte mask of the window columns that no earlier chunk counts, so every pixel of the window is
// counted once, and no read reaches past the window's last group or before the row: none leaves
// the frame. The chunks are taken four at a time (a strip); for a strip the rows run in blocks of
// 256 with the column sums in 16-bit lanes (256 x 255 = 65280 still fits), flushed to 32-bit
// totals after each block, while each row's sum over the strip (PSADBW) is added to the row's
// entry.
#include "projection_kernels.h"

#if defined(ZARNEKTO_AVX2_KERNELS)
#include <immintrin.h>

#include <algorithm>

namespace {

constexpr int kChunk = 32;
constexpr int kStripChunks = 4;

struct Chunk {
  int start;     // offset in the row of its first byte
  int from, to;  // the window columns it counts, inclusive
  __m256i mask;  // bytes start + j with from <= start + j <= to
};

// Chunk k of the window's groups, starting at column `groupStart`, ending at `groupEnd`
// (exclusive).
Chunk MakeChunk(const ProjectionFrame& f, int groupStart, int groupEnd, int k) {
  Chunk c;
  c.start = std::max(0, std::min(groupStart + kChunk * k, groupEnd - kChunk));
  c.from = k == 0 ? f.x0 : groupStart + kChunk * k;
  c.to = std::min(f.x1, c.start + kChunk - 1);
  const __m256i index =
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  __m256i above = _mm256_cmpgt_epi8(index, _mm256_set1_epi8(char(c.from - c.start - 1)));
  __m256i below = _mm256_cmpgt_epi8(_mm256_set1_epi8(char(c.to - c.start + 1)), index);
  c.mask = _mm256_and_si256(above, below);
  return c;
}

// Adds a block's 16-bit lanes to the chunk's 32 totals in column order. The byte unpacks work
// within 128-bit halves: low holds columns 0-7 and 16-23, high 8-15 and 24-31.
void FlushLanes(__m256i low, __m256i high, std::uint32_t* totals) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i a = _mm256_unpacklo_epi16(low, zero);   // 0-3, 16-19
  __m256i b = _mm256_unpackhi_epi16(low, zero);   // 4-7, 20-23
  __m256i c = _mm256_unpacklo_epi16(high, zero);  // 8-11, 24-27
  __m256i d = _mm256_unpackhi_epi16(high, zero);  // 12-15, 28-31
  __m256i ordered[4] = {
      _mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(c, d, 0x20),
      _mm256_permute2x128_si256(a, b, 0x31), _mm256_permute2x128_si256(c, d, 0x31)};
  for (int k = 0; k < 4; ++k) {
    auto* p = reinterpret_cast<__m256i*>(totals + 8 * k);
    _mm256_storeu_si256(p, _mm256_add_epi32(_mm256_loadu_si256(p), ordered[k]));
  }
}

// The row sums of two rows packed into one 64-bit lane each (row r low, row r + 1 high: a
// strip's row sum is at most 128 x 255, so the low half never carries), then summed across lanes.
void TwoRowSums(__m256i first, __m256i second, std::int32_t& a, std::int32_t& b) {
  __m256i both = _mm256_or_si256(first, _mm256_slli_epi64(second, 32));
  __m128i s = _mm_add_epi64(_mm256_castsi256_si128(both), _mm256_extracti128_si256(both, 1));
  s = _mm_add_epi64(s, _mm_unpackhi_epi64(s, s));
  a = _mm_cvtsi128_si32(s);
  b = _mm_extract_epi32(s, 1);
}

// One strip of N chunks over all rows of the window, two rows at a time for the row sums. The
// column sums of a block: each chunk added as sixteen 16-bit words (word j = even column 2j plus
// 256 x odd column 2j + 1, modulo 65536) and, apart, its odd columns (the words shifted right by
// 8); the even columns' sums are then the words' sum minus 256 x the odd sums, exact because no
// column sum of 256 rows exceeds 65535. The first strip writes the row entries, the later ones
// add to them.
template <int N, bool kRows, bool kCols>
void Strip(const ProjectionFrame& f, const Chunk* chunks, bool first, std::int32_t* rows,
           std::int32_t* cols) {
  const __m256i zero = _mm256_setzero_si256();
  alignas(32) std::uint32_t totals[N][kChunk] = {};
  // Chunk k of a row; only the strip's outer chunks can hold columns outside the window.
  auto load = [&](const std::uint8_t* row, int k) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + chunks[k].start));
    return k == 0 || k == N - 1 ? _mm256_and_si256(v, chunks[k].mask) : v;
  };
  for (int y = f.y0; y <= f.y1; y += 256) {
    int end = std::min(f.y1, y + 255);  // 16-bit lanes hold 256 rows of 255
    __m256i words[N], odd[N];
    for (int k = 0; k < N; ++k) words[k] = odd[k] = zero;
    for (int r = y; r <= end; r += 2) {
      bool pair = r < end;
      const std::uint8_t* row = f.pixels + static_cast<std::ptrdiff_t>(r) * f.width;
      __m256i sums0 = zero, sums1 = zero;
      for (int k = 0; k < N; ++k) {
        __m256i a = load(row, k), b = pair ? load(row + f.width, k) : zero;
        if constexpr (kRows) {
          sums0 = _mm256_add_epi64(sums0, _mm256_sad_epu8(a, zero));
          sums1 = _mm256_add_epi64(sums1, _mm256_sad_epu8(b, zero));
        }
        if constexpr (kCols) {
          words[k] = _mm256_add_epi16(words[k], _mm256_add_epi16(a, b));
          odd[k] = _mm256_add_epi16(
              odd[k], _mm256_add_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8)));
        }
      }
      if constexpr (kRows) {
        std::int32_t s0, s1;
        TwoRowSums(sums0, sums1, s0, s1);
        rows[r] = (first ? 0 : rows[r]) + s0;
        if (pair) rows[r + 1] = (first ? 0 : rows[r + 1]) + s1;
      }
    }
    if constexpr (kCols) {
      for (int k = 0; k < N; ++k) {
        __m256i even = _mm256_sub_epi16(words[k], _mm256_slli_epi16(odd[k], 8));
        FlushLanes(_mm256_unpacklo_epi16(even, odd[k]), _mm256_unpackhi_epi16(even, odd[k]),
                   totals[k]);
      }
    }
  }
  if constexpr (kCols) {
    for (int k = 0; k < N; ++k)
      for (int x = chunks[k].from; x <= chunks[k].to; ++x)
        cols[x] = static_cast<std::int32_t>(totals[k][x - chunks[k].start]);
  }
}

template <bool kRows, bool kCols>
void StripOf(int n, const ProjectionFrame& f, const Chunk* chunks, bool first, std::int32_t* rows,
             std::int32_t* cols) {
  switch (n) {
    case 1:
      return Strip<1, kRows, kCols>(f, chunks, first, rows, cols);
    case 2:
      return Strip<2, kRows, kCols>(f, chunks, first, rows, cols);
    case 3:
      return Strip<3, kRows, kCols>(f, chunks, first, rows, cols);
    default:
      return Strip<4, kRows, kCols>(f, chunks, first, rows, cols);
  }
}

void RunStrip(int n, const ProjectionFrame& f, const Chunk* chunks, bool first, std::int32_t* rows,
              std::int32_t* cols) {
  if (rows && cols) return StripOf<true, true>(n, f, chunks, first, rows, cols);
  if (rows) return StripOf<true, false>(n, f, chunks, first, rows, cols);
  StripOf<false, true>(n, f, chunks, first, rows, cols);
}

}  // namespace

void ProjectAvx2(const ProjectionFrame& f, std::int32_t* rows, std::int32_t* cols) {
  if (!rows && !cols) return;
  int groupStart = f.x0 & ~7, groupEnd = (f.x1 | 7) + 1;
  int count = (groupEnd - groupStart + kChunk - 1) / kChunk;
  for (int k0 = 0; k0 < count; k0 += kStripChunks) {
    int n = std::min(kStripChunks, count - k0);
    Chunk chunks[kStripChunks];
    for (int k = 0; k < n; ++k) chunks[k] = MakeChunk(f, groupStart, groupEnd, k0 + k);
    RunStrip(n, f, chunks, k0 == 0, rows, cols);
  }
}

#endif  // ZARNEKTO_AVX2_KERNELS
