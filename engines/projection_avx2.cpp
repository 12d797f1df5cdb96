// The AVX2 projection kernel: both axes in one pass over the window, 32 pixels per load.
//
// The window's 8-pixel groups (x0 & ~7 to x1 | 7, as the MMX kernel reads them) are covered by
// 32-byte chunks from their start; a last chunk that would run past them is moved back to end
// with them (but not before the row's start) and overlaps its neighbour. No read reaches past
// the window's last group or before the row: none leaves the frame. Each chunk counts the window
// columns that no earlier chunk counts; only the first and the last chunk can hold columns that
// they do not count (edge chunks), the others are whole.
//
// The rows run in blocks of 128; within a block, the whole chunks are taken four at a time and
// each edge chunk alone (a strip), one row per step with every accumulator in a register.
// A row of a chunk gives its sixteen pair sums (PMADDUBSW: column 2j plus column 2j + 1),
// which serve both axes:
//   - the row's sum: the pair sums of the strip's chunks added, kept per row as a vector across
//     the strips, and reduced once per row at the end of the block;
//   - the column sums: the pair sums added over the block's rows (P, at most 128 x 510) and the
//     chunk itself added as sixteen 16-bit words (W: column 2j plus 256 x column 2j + 1, modulo
//     65536). P - W is -255 x the odd columns' sums modulo 65536, so (P - W) x 257 is those sums
//     (exact, none exceeds 65535), and P less them the even ones.
// An edge chunk weighs the columns it does not count by 0 in its pair sums (its row sums stay
// exact), and takes its odd columns' sums straight (the words shifted right by 8) instead.
//
// A window of at most 32 columns is one chunk wherever it lies: from its first column, or moved
// back to end with the row (it may read columns past the window's groups, never past the row).
// Its row sums stay in registers, eight rows reduced together.
#include "projection_kernels.h"

#if defined(ZARNEKTO_AVX2_KERNELS)
#include <immintrin.h>

#include <algorithm>

namespace {

constexpr int kChunk = 32;
constexpr int kStripChunks = 4;
constexpr int kBlockRows = 128;  // 128 x 510 = 65280: a pair's sum still fits 16 bits
constexpr int kMaxChunks = kAvx2MaxWidth / kChunk + 1;

struct Chunk {
  int start;        // offset in the row of its first byte
  int from, to;     // the window columns it counts, inclusive
  bool whole;       // it counts all its 32 columns
  __m256i weights;  // byte j: 1 when from <= start + j <= to, else 0
};

// The chunk at `start` that counts the columns `from` to `to`.
Chunk ChunkAt(int start, int from, int to) {
  Chunk c;
  c.start = start;
  c.from = from;
  c.to = to;
  c.whole = c.from == c.start && c.to == c.start + kChunk - 1;
  const __m256i index =
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  __m256i above = _mm256_cmpgt_epi8(index, _mm256_set1_epi8(char(c.from - c.start - 1)));
  __m256i below = _mm256_cmpgt_epi8(_mm256_set1_epi8(char(c.to - c.start + 1)), index);
  c.weights = _mm256_and_si256(_mm256_and_si256(above, below), _mm256_set1_epi8(1));
  return c;
}

// Chunk k of the window's groups, starting at column `groupStart`, ending at `groupEnd`
// (exclusive).
Chunk MakeChunk(const ProjectionFrame& f, int groupStart, int groupEnd, int k) {
  int start = std::max(0, std::min(groupStart + kChunk * k, groupEnd - kChunk));
  return ChunkAt(start, k == 0 ? f.x0 : groupStart + kChunk * k,
                 std::min(f.x1, start + kChunk - 1));
}

// A run of chunks taken together: up to four whole ones, or one edge chunk.
struct Strip {
  int first, count;
  bool whole;
};

int MakeStrips(const Chunk* chunks, int count, Strip* strips) {
  int n = 0;
  for (int k = 0; k < count;) {
    Strip s{k, 1, chunks[k].whole};
    if (s.whole)
      while (s.count < kStripChunks && k + s.count < count && chunks[k + s.count].whole) ++s.count;
    strips[n++] = s;
    k += s.count;
  }
  return n;
}

// Adds (or, for the first block, stores) a block's column sums of one chunk to the column
// entries. `even` and `odd` hold the sums of the chunk's even and odd columns in 16-bit lanes.
// The unpacks work within 128-bit halves: low holds columns 0-7 and 16-23, high 8-15 and 24-31.
void FlushColumns(const Chunk& c, __m256i even, __m256i odd, bool first, std::int32_t* cols) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i low = _mm256_unpacklo_epi16(even, odd), high = _mm256_unpackhi_epi16(even, odd);
  __m256i a = _mm256_unpacklo_epi16(low, zero);   // 0-3, 16-19
  __m256i b = _mm256_unpackhi_epi16(low, zero);   // 4-7, 20-23
  __m256i d = _mm256_unpacklo_epi16(high, zero);  // 8-11, 24-27
  __m256i e = _mm256_unpackhi_epi16(high, zero);  // 12-15, 28-31
  __m256i ordered[4] = {
      _mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(d, e, 0x20),
      _mm256_permute2x128_si256(a, b, 0x31), _mm256_permute2x128_si256(d, e, 0x31)};
  if (c.whole) {
    for (int k = 0; k < 4; ++k) {
      auto* p = reinterpret_cast<__m256i*>(cols + c.start + 8 * k);
      _mm256_storeu_si256(p,
                          first ? ordered[k] : _mm256_add_epi32(_mm256_loadu_si256(p), ordered[k]));
    }
    return;
  }
  alignas(32) std::int32_t sums[kChunk];
  for (int k = 0; k < 4; ++k)
    _mm256_store_si256(reinterpret_cast<__m256i*>(sums + 8 * k), ordered[k]);
  for (int x = c.from; x <= c.to; ++x) cols[x] = (first ? 0 : cols[x]) + sums[x - c.start];
}

// Where a strip puts its sums for rows y to end of a block.
struct Block {
  int y, end;
  bool firstBlock, firstStrip;
  __m256i* rowSums;  // rowSums[r - y]: row r's pair sums over the strips so far
  std::int32_t* cols;
};

// Adds one row of a chunk (at `at`): its pair sums to the row's `sums`, and to its column
// accumulators over the block: its words (W) and its pair sums (P), or for an edge chunk its odd
// columns' sums instead of P.
template <bool kWhole, bool kRows, bool kCols>
inline void AddChunk(const std::uint8_t* at, __m256i weights, __m256i& sums, __m256i& words,
                     __m256i& pairs) {
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  __m256i pair = _mm256_maddubs_epi16(v, weights);
  if constexpr (kRows) sums = _mm256_add_epi16(sums, pair);
  if constexpr (kCols) {
    words = _mm256_add_epi16(words, v);
    pairs = _mm256_add_epi16(pairs, kWhole ? pair : _mm256_srli_epi16(v, 8));
  }
}

// The chunk's even and odd column sums of the block, into the column entries.
template <bool kWhole, bool kCols>
void FlushChunk(const Chunk& c, __m256i words, __m256i pairs, const Block& b) {
  if constexpr (kCols) {
    __m256i odd =
        kWhole ? _mm256_mullo_epi16(_mm256_sub_epi16(pairs, words), _mm256_set1_epi16(257)) : pairs;
    __m256i even =
        kWhole ? _mm256_sub_epi16(pairs, odd) : _mm256_sub_epi16(words, _mm256_slli_epi16(odd, 8));
    FlushColumns(c, even, odd, b.firstBlock, b.cols);
  }
}

// Rows y to end of a strip of N chunks (whole: every weight 1; else one edge chunk). The
// accumulators are named values, not an array, and each strip form is a function of its own,
// so that they stay in registers.
template <int N, bool kWhole, bool kRows, bool kCols>
__attribute__((noinline)) void RunStrip(const ProjectionFrame& f, const Chunk* chunks,
                                        const Block& b) {
  static_assert(N >= 1 && N <= kStripChunks);
  // Everything the loop reads is a local: the stores of row sums could otherwise alias it.
  const __m256i zero = _mm256_setzero_si256();
  const __m256i weights = kWhole ? _mm256_set1_epi8(1) : chunks[0].weights;
  const std::ptrdiff_t width = f.width;
  const int s0 = chunks[0].start, s1 = chunks[N > 1 ? 1 : 0].start,
            s2 = chunks[N > 2 ? 2 : 0].start, s3 = chunks[N > 3 ? 3 : 0].start;
  const int rowCount = b.end - b.y + 1;
  const bool firstStrip = b.firstStrip;
  __m256i* rowSums = b.rowSums;
  __m256i w0 = zero, p0 = zero, w1 = zero, p1 = zero, w2 = zero, p2 = zero, w3 = zero, p3 = zero;
  const std::uint8_t* row = f.pixels + b.y * width;
#pragma GCC unroll 2
  for (int r = 0; r < rowCount; ++r, row += width) {
    __m256i sums = zero;
    AddChunk<kWhole, kRows, kCols>(row + s0, weights, sums, w0, p0);
    if constexpr (N > 1) AddChunk<kWhole, kRows, kCols>(row + s1, weights, sums, w1, p1);
    if constexpr (N > 2) AddChunk<kWhole, kRows, kCols>(row + s2, weights, sums, w2, p2);
    if constexpr (N > 3) AddChunk<kWhole, kRows, kCols>(row + s3, weights, sums, w3, p3);
    if constexpr (kRows) rowSums[r] = firstStrip ? sums : _mm256_add_epi16(rowSums[r], sums);
  }
  FlushChunk<kWhole, kCols>(chunks[0], w0, p0, b);
  if constexpr (N > 1) FlushChunk<kWhole, kCols>(chunks[1], w1, p1, b);
  if constexpr (N > 2) FlushChunk<kWhole, kCols>(chunks[2], w2, p2, b);
  if constexpr (N > 3) FlushChunk<kWhole, kCols>(chunks[3], w3, p3, b);
}

// The strip's form for its chunk count N or fewer.
template <int N, bool kRows, bool kCols>
void RunStripOf(const Strip& s, const ProjectionFrame& f, const Chunk* chunks, const Block& b) {
  const Chunk* c = chunks + s.first;
  if (!s.whole) return RunStrip<1, false, kRows, kCols>(f, c, b);
  if (s.count == N) return RunStrip<N, true, kRows, kCols>(f, c, b);
  if constexpr (N > 1) RunStripOf<N - 1, kRows, kCols>(s, f, chunks, b);
}

// A row's sixteen pair sums (each at most 33 chunks x 510, within a signed 16-bit lane) into
// its total.
std::int32_t RowTotal(__m256i pairSums) {
  __m256i quads = _mm256_madd_epi16(pairSums, _mm256_set1_epi16(1));
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(quads), _mm256_extracti128_si256(quads, 1));
  s = _mm_add_epi32(s, _mm_unpackhi_epi64(s, s));
  return _mm_cvtsi128_si32(s) + _mm_extract_epi32(s, 1);
}

// Eight rows' totals at once, in order: two rounds of horizontal adds leave rows 0-3 (4-7) in
// each half of `low` (`high`), one half's sums and the other's.
__m256i RowTotals8(const __m256i* pairSums) {
  const __m256i ones = _mm256_set1_epi16(1);
  __m256i q[8];
  for (int j = 0; j < 8; ++j) q[j] = _mm256_madd_epi16(pairSums[j], ones);
  __m256i low = _mm256_hadd_epi32(_mm256_hadd_epi32(q[0], q[1]), _mm256_hadd_epi32(q[2], q[3]));
  __m256i high = _mm256_hadd_epi32(_mm256_hadd_epi32(q[4], q[5]), _mm256_hadd_epi32(q[6], q[7]));
  return _mm256_add_epi32(_mm256_permute2x128_si256(low, high, 0x20),
                          _mm256_permute2x128_si256(low, high, 0x31));
}

// The totals of rows y to end of a block.
void StoreRowTotals(const __m256i* pairSums, int y, int end, std::int32_t* rows) {
  int r = y;
  for (; r + 7 <= end; r += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows + r), RowTotals8(pairSums + (r - y)));
  for (; r <= end; ++r) rows[r] = RowTotal(pairSums[r - y]);
}

// --- Statistics ---------------------------------------------------------------------------------

// Lanes k > n of all ones.
__m256i LanesAbove(int n) {
  return _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(n));
}

// Lane 0 of v combined with every other lane by `op` (max, min or add of 32-bit lanes).
template <__m128i (*Op)(__m128i, __m128i)>
std::int32_t AcrossLanes(__m256i v) {
  __m128i s = Op(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  s = Op(s, _mm_shuffle_epi32(s, 0x4E));
  s = Op(s, _mm_shuffle_epi32(s, 0xB1));
  return _mm_cvtsi128_si32(s);
}

// The statistics compare keys that carry a sum and its position k (from 0) together, so that
// one max or min finds both: sum x 1024 + (1023 - k) for the max (the largest key has the
// largest sum and, of equal sums, the earliest), sum x 1024 + k for the min. A sum is at most
// 255 x 8192 (the largest frame side), so that a key fits 31 bits.
constexpr int kPositionBits = 10;
constexpr int kMaxKeyedSums = 1 << kPositionBits;

// Per lane: the largest and the smallest key so far, and the total.
struct LaneStats {
  __m256i maxKey, minKey, total;
};

// Takes eight sums at positions `at`; `counted` marks those that the total has not had yet.
inline void Take(LaneStats& s, __m256i v, __m256i at, __m256i counted) {
  __m256i high = _mm256_slli_epi32(v, kPositionBits);
  __m256i earlier = _mm256_xor_si256(at, _mm256_set1_epi32(kMaxKeyedSums - 1));  // 1023 - k
  s.maxKey = _mm256_max_epi32(s.maxKey, _mm256_or_si256(high, earlier));
  s.minKey = _mm256_min_epi32(s.minKey, _mm256_or_si256(high, at));
  s.total = _mm256_add_epi32(s.total, _mm256_and_si256(v, counted));
}

// A window of at most one chunk across, rows y0 to y1 one per step, eight rows' sums reduced and
// stored together straight from registers.
template <bool kWhole, bool kRows, bool kCols>
__attribute__((noinline)) void RunNarrow(const ProjectionFrame& f, const Chunk& c,
                                         std::int32_t* rows, std::int32_t* cols) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i weights = kWhole ? _mm256_set1_epi8(1) : c.weights;
  const std::ptrdiff_t width = f.width;
  const std::uint8_t* row = f.pixels + f.y0 * width + c.start;
  for (int y = f.y0; y <= f.y1; y += kBlockRows) {
    const Block b{y, std::min(f.y1, y + kBlockRows - 1), y == f.y0, true, nullptr, cols};
    __m256i words = zero, pairs = zero;
    int r = b.y;
    for (; r + 7 <= b.end; r += 8) {
      __m256i sums[8];
      for (int j = 0; j < 8; ++j, row += width) {
        sums[j] = zero;
        AddChunk<kWhole, kRows, kCols>(row, weights, sums[j], words, pairs);
      }
      if constexpr (kRows)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows + r), RowTotals8(sums));
    }
    for (; r <= b.end; ++r, row += width) {
      __m256i sum = zero;
      AddChunk<kWhole, kRows, kCols>(row, weights, sum, words, pairs);
      if constexpr (kRows) rows[r] = RowTotal(sum);
    }
    FlushChunk<kWhole, kCols>(c, words, pairs, b);
  }
}

template <bool kWhole>
void RunNarrowOf(const ProjectionFrame& f, const Chunk& c, std::int32_t* rows, std::int32_t* cols) {
  if (rows && cols) return RunNarrow<kWhole, true, true>(f, c, rows, cols);
  if (rows) return RunNarrow<kWhole, true, false>(f, c, rows, cols);
  RunNarrow<kWhole, false, true>(f, c, rows, cols);
}

// One load per row: the chunk starts at the window's first column, or ends with the row when
// that would run past it (the frame is at least one chunk across).
void ProjectNarrow(const ProjectionFrame& f, std::int32_t* rows, std::int32_t* cols) {
  Chunk c = ChunkAt(std::min(f.x0, f.width - kChunk), f.x0, f.x1);
  if (c.whole) return RunNarrowOf<true>(f, c, rows, cols);
  RunNarrowOf<false>(f, c, rows, cols);
}

// Wider windows: chunks over the window's groups, taken in strips within blocks of rows. (A
// function of its own: its arrays would otherwise make every call set up their frame.)
__attribute__((noinline)) void ProjectWide(const ProjectionFrame& f, std::int32_t* rows,
                                           std::int32_t* cols) {
  int groupStart = f.x0 & ~7, groupEnd = (f.x1 | 7) + 1;
  int count = (groupEnd - groupStart + kChunk - 1) / kChunk;
  Chunk chunks[kMaxChunks];
  for (int k = 0; k < count; ++k) chunks[k] = MakeChunk(f, groupStart, groupEnd, k);
  Strip strips[kMaxChunks];
  int stripCount = MakeStrips(chunks, count, strips);
  __m256i rowSums[kBlockRows];
  for (int y = f.y0; y <= f.y1; y += kBlockRows) {
    Block b{y, std::min(f.y1, y + kBlockRows - 1), y == f.y0, true, rowSums, cols};
    for (int s = 0; s < stripCount; ++s, b.firstStrip = false) {
      if (rows && cols)
        RunStripOf<kStripChunks, true, true>(strips[s], f, chunks, b);
      else if (rows)
        RunStripOf<kStripChunks, true, false>(strips[s], f, chunks, b);
      else
        RunStripOf<kStripChunks, false, true>(strips[s], f, chunks, b);
    }
    if (rows) StoreRowTotals(rowSums, b.y, b.end, rows);
  }
}

}  // namespace

void ProjectAvx2(const ProjectionFrame& f, std::int32_t* rows, std::int32_t* cols) {
  if (!rows && !cols) return;
  if (f.x1 - f.x0 < kChunk)
    ProjectNarrow(f, rows, cols);
  else
    ProjectWide(f, rows, cols);
  // GCC leaves the upper halves of the registers in use after a call that takes 256-bit values
  // (the column flush), and SSE code after a return stalls on them: they are cleared here.
  _mm256_zeroupper();
}

// Eight sums per step as keys (no pass searches for the positions). Sums that do not fill the
// last step are taken with the seven before them (a key seen twice changes nothing); fewer than
// eight sums, or more than a key's positions, take the plain form.
void StatisticsAvx2(const std::int32_t* sums, int first, int last, int pixels, Extremes& e) {
  const int n = last - first + 1;
  if (n < 8 || n > kMaxKeyedSums) return Statistics(sums, first, last, pixels, e);
  const std::int32_t* p = sums + first;
  const std::int32_t ceiling = 255 * pixels;
  const __m256i all = _mm256_set1_epi32(-1), step = _mm256_set1_epi32(8);
  LaneStats s{all, _mm256_set1_epi32(INT32_MAX), _mm256_setzero_si256()};
  __m256i at = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  int k = 0;
  for (; k + 8 <= n; k += 8, at = _mm256_add_epi32(at, step))
    Take(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k)), at, all);
  if (k < n)  // lanes 0 to 7 - (n - k) were taken already
    Take(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 8)),
         _mm256_sub_epi32(at, _mm256_set1_epi32(8 - (n - k))), LanesAbove(7 - (n - k)));
  std::int32_t maxKey = AcrossLanes<_mm_max_epi32>(s.maxKey);
  std::int32_t minKey = AcrossLanes<_mm_min_epi32>(s.minKey);
  e = {first, first, AcrossLanes<_mm_add_epi32>(s.total) / n};
  if ((maxKey >> kPositionBits) > 0)
    e.maxPos = first + (kMaxKeyedSums - 1 - (maxKey & (kMaxKeyedSums - 1)));
  if ((minKey >> kPositionBits) < ceiling) e.minPos = first + (minKey & (kMaxKeyedSums - 1));
}

#endif  // ZARNEKTO_AVX2_KERNELS
