// The board's 3 x 3 averaging (456) of the whole random frame into another frame memory, as the
// measurement run does before it copies the work frame back, in each tier the processor offers,
// beside OpenCV's 3 x 3 box filter of the same frame (which rounds where the board truncates).
#include <utility>

#include "bench_board.h"

#if defined(ZARNEKTO_HAVE_OPENCV)
#include <opencv2/imgproc.hpp>
#endif

namespace {

void Average(benchmark::State& state, sim::KernelTier tier) {
  bench::BenchBoard b;
  if (sim::SetAveragingTier(tier) != tier) {
    state.SkipWithError("tier not offered here");
    return;
  }
  for (auto _ : state) {
    int result = AverageFilter(0, b.destination);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  sim::AutoAveragingTier();
}

#if defined(ZARNEKTO_HAVE_OPENCV)
void OpenCvBox(benchmark::State& state) {
  bench::BenchBoard b;
  cv::Mat source = b.Frame(0), destination = b.Frame(b.destination);
  for (auto _ : state) {
    cv::boxFilter(source, destination, CV_8U, cv::Size(3, 3));
    benchmark::ClobberMemory();
  }
}
#endif

const bool kRegistered = [] {
  const std::pair<const char*, sim::KernelTier> rows[] = {
      {"BM_AverageFilter/scalar", sim::KernelTier::Scalar},
      {"BM_AverageFilter/sse2", sim::KernelTier::Sse2},
      {"BM_AverageFilter/avx2", sim::KernelTier::Avx2},
      {"BM_AverageFilter/avx512", sim::KernelTier::Avx512}};
  for (const auto& [name, tier] : rows) benchmark::RegisterBenchmark(name, Average, tier);
#if defined(ZARNEKTO_HAVE_OPENCV)
  benchmark::RegisterBenchmark("BM_OpenCV_Box3x3", OpenCvBox);
#endif
  return true;
}();

}  // namespace
