// The projection engine against OpenCV's row and column reductions and a single read of the
// frame, over the same random frame and windows.
#include <string>

#include "bench_board.h"

#if defined(ZARNEKTO_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif

namespace {

struct Window {
  const char* name;
  int x0, y0, x1, y1;
};
constexpr Window kWindows[] = {{"full", 0, 0, 511, 479}, {"300", 100, 50, 399, 349}};

void ProjectBoth(benchmark::State& state, KernelTier tier, Window w) {
  bench::Board();
  ForceKernels(tier);
  SetProcessWindow(w.x0, w.y0, w.x1, w.y1);
  static std::int32_t rows[bench::kHeight], cols[bench::kWidth];
  ProjectionStats stats;
  for (auto _ : state) {
    int result = ProjectWindow(0, rows, cols, &stats, 0);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  AutoKernels();
}

#if defined(ZARNEKTO_HAVE_OPENCV)
// dim 1 reduces each row to one sum, dim 0 each column.
void Reduce(benchmark::State& state, Window w, int dim) {
  cv::Mat roi = bench::Frame(0)(cv::Rect(w.x0, w.y0, w.x1 - w.x0 + 1, w.y1 - w.y0 + 1));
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
  const std::uint8_t* frame = bench::Board().Gray(0);
  auto sum = SumWords;
#if defined(__x86_64__) || defined(__i386__)
  if (IsWideAvailable()) sum = SumWordsAvx2;
#endif
  for (auto _ : state) benchmark::DoNotOptimize(sum(frame));
}

const bool kRegistered = [] {
  for (KernelTier tier : bench::Tiers())
    for (const Window& w : kWindows)
      benchmark::RegisterBenchmark(
          ("BM_ProjectWindow/" + std::string(KernelTierName(tier)) + "/" + w.name).c_str(),
          ProjectBoth, tier, w);
#if defined(ZARNEKTO_HAVE_OPENCV)
  for (const Window& w : kWindows) {
    benchmark::RegisterBenchmark(("BM_OpenCV_ReduceRows/" + std::string(w.name)).c_str(), Reduce, w,
                                 1);
    benchmark::RegisterBenchmark(("BM_OpenCV_ReduceCols/" + std::string(w.name)).c_str(), Reduce, w,
                                 0);
  }
#endif
  benchmark::RegisterBenchmark("BM_ReadLimit", ReadLimit);
  return true;
}();

}  // namespace
