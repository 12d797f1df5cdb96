// The frame operations against OpenCV's saturating add and subtract, its AND with a scalar, and
// a plain memcpy of the frame.
#include <cstring>
#include <string>

#include "bench_board.h"

#if defined(ZARNEKTO_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif

namespace {

// Times one frame operation on one kernel tier. Board set-up and ForceKernels come before the
// loop, so they are not timed, and the board's destructor returns the kernels to the automatic
// choice, so a forced tier does not leak into the next row. op gets the board because the handles
// it needs exist only once the board does.
template <typename Op>
void RunOp(benchmark::State& state, KernelTier tier, Op op) {
  bench::BenchBoard b;
  ForceKernels(tier);
  for (auto _ : state) {
    int result = op(b);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
}

// Mask 255 keeps all eight bits of a pixel; 240 (0xF0) clears the low four, so 0xAB becomes 0xA0.
void Copy(benchmark::State& state, KernelTier tier, unsigned mask) {
  RunOp(state, tier,
        [mask](bench::BenchBoard& b) { return CopyFrameMasked(0, b.destination, mask); });
}
void Add(benchmark::State& state, KernelTier tier) {
  RunOp(state, tier,
        [](bench::BenchBoard& b) { return AddFramesSaturated(0, b.second, b.destination); });
}
void Subtract(benchmark::State& state, KernelTier tier) {
  RunOp(state, tier,
        [](bench::BenchBoard& b) { return SubtractFramesSaturated(0, b.second, b.destination); });
}

void Memcpy(benchmark::State& state) {
  bench::BenchBoard b;
  for (auto _ : state) {
    // One whole frame, 512 * 480 = 245760 bytes.
    std::memcpy(b.Gray(b.destination), b.Gray(0), size_t{bench::kWidth} * bench::kHeight);
    benchmark::ClobberMemory();
  }
}

#if defined(ZARNEKTO_HAVE_OPENCV)
template <typename Op>
void OpenCv(benchmark::State& state, Op op) {
  bench::BenchBoard b;
  // These matrices are views of the board's frame memories. The destination already has the
  // result's size and type, so OpenCV writes into it without allocating inside the timed loop.
  cv::Mat first = b.Frame(0), second = b.Frame(b.second), destination = b.Frame(b.destination);
  for (auto _ : state) {
    op(first, second, destination);
    benchmark::ClobberMemory();
  }
}
#endif

std::string Named(const char* row, KernelTier tier, const char* suffix = "") {
  return std::string(row) + "/" + KernelTierName(tier) + suffix;
}

// Registration runs as this constant is initialised, because the list of tiers depends on the
// processor and is known only at run time.
const bool kRegistered = [] {
  for (KernelTier tier : bench::Tiers()) {
    benchmark::RegisterBenchmark(Named("BM_CopyFrameMasked", tier, "/255").c_str(), Copy, tier,
                                 255u);
    benchmark::RegisterBenchmark(Named("BM_CopyFrameMasked", tier, "/240").c_str(), Copy, tier,
                                 240u);
    benchmark::RegisterBenchmark(Named("BM_AddFramesSaturated", tier).c_str(), Add, tier);
    benchmark::RegisterBenchmark(Named("BM_SubtractFramesSaturated", tier).c_str(), Subtract, tier);
  }
#if defined(ZARNEKTO_HAVE_OPENCV)
  // The function pointer type is spelled out so that OpenCv names one concrete function, to which
  // the captureless lambda converts.
  benchmark::RegisterBenchmark("BM_OpenCV_Add", OpenCv<void (*)(cv::Mat&, cv::Mat&, cv::Mat&)>,
                               [](cv::Mat& a, cv::Mat& b, cv::Mat& d) { cv::add(a, b, d); });
  benchmark::RegisterBenchmark("BM_OpenCV_Subtract", OpenCv<void (*)(cv::Mat&, cv::Mat&, cv::Mat&)>,
                               [](cv::Mat& a, cv::Mat& b, cv::Mat& d) { cv::subtract(a, b, d); });
  // The unused second frame keeps the signature shared with add and subtract; the scalar matches
  // the mask of the "/240" rows.
  benchmark::RegisterBenchmark(
      "BM_OpenCV_BitwiseAnd", OpenCv<void (*)(cv::Mat&, cv::Mat&, cv::Mat&)>,
      [](cv::Mat& a, cv::Mat&, cv::Mat& d) { cv::bitwise_and(a, cv::Scalar(240), d); });
#endif
  benchmark::RegisterBenchmark("BM_Memcpy", Memcpy);
  return true;
}();

}  // namespace
