// The projection engine against OpenCV's row and column reductions, a plain AVX2 row and column
// sum of the same window (the kernel alone, without the call's board commands and statistics),
// and a single read of the frame, over the same random frame and windows.
#include <string>

#include "bench_board.h"

#if defined(ZARNEKTO_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

struct Window {
  const char* name;
  int x0, y0, x1, y1;
};
constexpr Window kWindows[] = {{"full", 0, 0, 511, 479},
                               {"300", 100, 50, 399, 349},
                               {"128", 192, 176, 319, 303},
                               {"32", 240, 224, 271, 255}};

void ProjectBoth(benchmark::State& state, KernelTier tier, Window w) {
  bench::BenchBoard b;
  ForceKernels(tier);
  SetProcessWindow(w.x0, w.y0, w.x1, w.y1);
  std::int32_t rows[bench::kHeight], cols[bench::kWidth];
  ProjectionStats stats;
  for (auto _ : state) {
    int result = ProjectWindow(0, rows, cols, &stats, 0);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The plain form of the same sums for a window of N chunks of 32 pixels and at most 256 rows:
// per row, each chunk's bytes summed by PSADBW and widened into sixteen-bit column totals.
template <int N>
__attribute__((target("avx2"))) void PlainSums(const std::uint8_t* frame, const Window& w,
                                               std::int32_t* rows, std::int32_t* cols) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i low[N], high[N];
  for (int k = 0; k < N; ++k) low[k] = high[k] = zero;
  for (int y = w.y0; y <= w.y1; ++y) {
    const std::uint8_t* row = frame + y * bench::kWidth + w.x0;
    __m256i sum = zero;
    for (int k = 0; k < N; ++k) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 32 * k));
      sum = _mm256_add_epi64(sum, _mm256_sad_epu8(v, zero));
      low[k] = _mm256_add_epi16(low[k], _mm256_unpacklo_epi8(v, zero));
      high[k] = _mm256_add_epi16(high[k], _mm256_unpackhi_epi8(v, zero));
    }
    __m128i s = _mm_add_epi64(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    rows[y] = _mm_cvtsi128_si32(_mm_add_epi64(s, _mm_unpackhi_epi64(s, s)));
  }
  // Lanes of low: columns 0-7 and 16-23; of high: 8-15 and 24-31.
  for (int k = 0; k < N; ++k) {
    alignas(32) std::uint16_t l[16], h[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), low[k]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(h), high[k]);
    std::int32_t* c = cols + w.x0 + 32 * k;
    for (int j = 0; j < 8; ++j) {
      c[j] = l[j];
      c[8 + j] = h[j];
      c[16 + j] = l[8 + j];
      c[24 + j] = h[8 + j];
    }
  }
}

template <int N>
void Plain(benchmark::State& state, Window w) {
  bench::BenchBoard b;
  std::int32_t rows[bench::kHeight], cols[bench::kWidth];
  const std::uint8_t* frame = b.Gray(0);
  for (auto _ : state) {
    PlainSums<N>(frame, w, rows, cols);
    benchmark::DoNotOptimize(rows);
    benchmark::DoNotOptimize(cols);
    benchmark::ClobberMemory();
  }
}
#endif

#if defined(ZARNEKTO_HAVE_OPENCV)
// dim 1 reduces each row to one sum, dim 0 each column.
void Reduce(benchmark::State& state, Window w, int dim) {
  bench::BenchBoard b;
  cv::Mat roi = b.Frame(0)(cv::Rect(w.x0, w.y0, w.x1 - w.x0 + 1, w.y1 - w.y0 + 1));
  cv::Mat sums;
  for (auto _ : state) {
    cv::reduce(roi, sums, dim, cv::REDUCE_SUM, CV_32S);
    benchmark::DoNotOptimize(sums.data);
    benchmark::ClobberMemory();
  }
}
#endif

// The floor for anything that reads the frame once: the sum of its 64-bit words, with the widest
// loads the processor has (four independent sums, so that the loads and not the additions set
// the pace).
std::uint64_t SumWords(const std::uint8_t* frame) {
  std::uint64_t sum[4] = {};
  for (size_t k = 0; k < size_t{bench::kWidth} * bench::kHeight; k += 32) {
    for (int j = 0; j < 4; ++j) {
      std::uint64_t word;
      std::memcpy(&word, frame + k + 8 * j, 8);
      sum[j] += word;
    }
  }
  return sum[0] + sum[1] + sum[2] + sum[3];
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) std::uint64_t SumWordsAvx2(const std::uint8_t* frame) {
  return SumWords(frame);
}
#endif

void ReadLimit(benchmark::State& state) {
  bench::BenchBoard b;
  const std::uint8_t* frame = b.Gray(0);
  auto sum = SumWords;
#if defined(__x86_64__) || defined(__i386__)
  if (IsWideAvailable()) sum = SumWordsAvx2;
#endif
  for (auto _ : state) benchmark::DoNotOptimize(sum(frame));
}

// One board command and its answer (the frame width), as each call of the system's operations
// issues several: the block filled, dispatched on the simulated board (trace not kept), answered.
void BoardCommand(benchmark::State& state) {
  bench::BenchBoard b;
  for (auto _ : state) benchmark::DoNotOptimize(GetFrameWidth());
}

// The waveforms of a run over the whole screen, as the application draws them: a line command a
// sample (511 over X, 479 over Y), then the clear of both planes that ends the run. Per line.
void WaveformLines(benchmark::State& state) {
  bench::BenchBoard b;
  int lines = 0;
  for (auto _ : state) {
    for (int x = 1; x < 512; ++x) DrawLine(x - 1, 300 - (x * 7 & 63), x, 300 - ((x + 1) * 7 & 63));
    for (int y = 1; y < 480; ++y) DrawLine(300 - (y * 5 & 63), y - 1, 300 - ((y + 1) * 5 & 63), y);
    FillScreen(192, 0);
    lines = 511 + 479;
  }
  bench::CountPerItem(state, lines, "ns_per_line");
}

#if defined(__x86_64__) || defined(__i386__)
// The statistics ProjectWindow gives, by a plain AVX2 loop over the 32 sums of one axis: the
// first positions of the largest and smallest sum (lanes compared with the extreme, the first
// set bit) and the mean.
struct PlainExtremes {
  int maxPos, minPos;
  std::int32_t mean;
};
// The lanes' largest, smallest and total, in every lane.
__attribute__((target("avx2"))) __m256i MaxAcross(__m256i x) {
  x = _mm256_max_epi32(x, _mm256_permute2x128_si256(x, x, 1));
  x = _mm256_max_epi32(x, _mm256_shuffle_epi32(x, 0x4E));
  return _mm256_max_epi32(x, _mm256_shuffle_epi32(x, 0xB1));
}
__attribute__((target("avx2"))) __m256i MinAcross(__m256i x) {
  x = _mm256_min_epi32(x, _mm256_permute2x128_si256(x, x, 1));
  x = _mm256_min_epi32(x, _mm256_shuffle_epi32(x, 0x4E));
  return _mm256_min_epi32(x, _mm256_shuffle_epi32(x, 0xB1));
}
__attribute__((target("avx2"))) __m256i AddAcross(__m256i x) {
  x = _mm256_add_epi32(x, _mm256_permute2x128_si256(x, x, 1));
  x = _mm256_add_epi32(x, _mm256_shuffle_epi32(x, 0x4E));
  return _mm256_add_epi32(x, _mm256_shuffle_epi32(x, 0xB1));
}
// The first lane of the four vectors equal to `e`, as a position 0 to 31.
__attribute__((target("avx2"))) int FirstEqual(const __m256i* v, __m256i e) {
  std::uint32_t at = 0;
  for (int k = 0; k < 4; ++k)
    at |= std::uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v[k], e))))
          << (8 * k);
  return __builtin_ctz(at);
}
__attribute__((target("avx2"))) PlainExtremes PlainStatistics32(const std::int32_t* sums) {
  __m256i v[4];
  for (int k = 0; k < 4; ++k)
    v[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + 8 * k));
  __m256i hi =
      MaxAcross(_mm256_max_epi32(_mm256_max_epi32(v[0], v[1]), _mm256_max_epi32(v[2], v[3])));
  __m256i lo =
      MinAcross(_mm256_min_epi32(_mm256_min_epi32(v[0], v[1]), _mm256_min_epi32(v[2], v[3])));
  __m256i total =
      AddAcross(_mm256_add_epi32(_mm256_add_epi32(v[0], v[1]), _mm256_add_epi32(v[2], v[3])));
  return {FirstEqual(v, hi), FirstEqual(v, lo), _mm256_cvtsi256_si32(total) / 32};
}

// Both axes' statistics of the 32 x 32 window's sums: the part of ProjectWindow's answer beyond
// the sums themselves.
void PlainStatistics(benchmark::State& state) {
  bench::BenchBoard b;
  const Window& w = kWindows[3];
  SetProcessWindow(w.x0, w.y0, w.x1, w.y1);
  std::int32_t rows[bench::kHeight], cols[bench::kWidth];
  ProjectionStats stats;
  ProjectWindow(0, rows, cols, &stats, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainStatistics32(rows + w.y0));
    benchmark::DoNotOptimize(PlainStatistics32(cols + w.x0));
    benchmark::ClobberMemory();
  }
}
#endif

const bool kRegistered = [] {
  for (KernelTier tier : bench::Tiers())
    for (const Window& w : kWindows)
      benchmark::RegisterBenchmark(
          ("BM_ProjectWindow/" + std::string(KernelTierName(tier)) + "/" + w.name).c_str(),
          ProjectBoth, tier, w);
#if defined(__x86_64__) || defined(__i386__)
  if (IsWideAvailable()) {
    benchmark::RegisterBenchmark("BM_PlainSumsAvx2/128", Plain<4>, kWindows[2]);
    benchmark::RegisterBenchmark("BM_PlainSumsAvx2/32", Plain<1>, kWindows[3]);
    benchmark::RegisterBenchmark("BM_PlainStatisticsAvx2/32", PlainStatistics);
  }
#endif
#if defined(ZARNEKTO_HAVE_OPENCV)
  for (const Window& w : kWindows) {
    benchmark::RegisterBenchmark(("BM_OpenCV_ReduceRows/" + std::string(w.name)).c_str(), Reduce, w,
                                 1);
    benchmark::RegisterBenchmark(("BM_OpenCV_ReduceCols/" + std::string(w.name)).c_str(), Reduce, w,
                                 0);
  }
#endif
  benchmark::RegisterBenchmark("BM_ReadLimit", ReadLimit);
  benchmark::RegisterBenchmark("BM_BoardCommand", BoardCommand);
  benchmark::RegisterBenchmark("BM_WaveformLines", WaveformLines);
  return true;
}();

}  // namespace
