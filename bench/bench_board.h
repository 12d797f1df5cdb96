// What the benchmarks share: the simulated board with the system started, the same random
// 512 x 480 frame in frame memory 0 (and a second one in frame memory `second`) for every row,
// and the kernel tiers to run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "board.h"
#include "engines.h"
#include "sim.h"

#if defined(ZARNEKTO_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif

namespace bench {

inline constexpr int kWidth = 512;
inline constexpr int kHeight = 480;

struct BenchBoard {
  int second = 0;       // a second grey frame memory, random as well
  int destination = 0;  // where the frame operations write

  std::uint8_t* Gray(int handle) { return sim::TheBoard().frames.Gray(handle); }
};

inline void FillRandom(std::uint8_t* frame, std::uint64_t seed) {
  std::uint64_t s = seed;
  for (size_t k = 0; k < size_t{kWidth} * kHeight; k += 8) {
    s ^= s >> 12, s ^= s << 25, s ^= s >> 27;
    std::uint64_t v = s * 0x2545F4914F6CDD1Dull;
    std::memcpy(frame + k, &v, 8);
  }
}

// Set up once for the whole program: one thread for OpenCV as for our kernels.
inline BenchBoard& Board() {
  static BenchBoard* b = [] {
    sim::Board& board = sim::ResetBoard(sim::BoardSettings{});
    board.trace.Keep(false);
    StartBoardSystem();
    auto* bb = new BenchBoard;
    bb->second = AllocFrameMemory();
    bb->destination = AllocFrameMemory();
    FillRandom(bb->Gray(0), 20261222);
    FillRandom(bb->Gray(bb->second), 4242);
#if defined(ZARNEKTO_HAVE_OPENCV)
    cv::setNumThreads(1);
#endif
    return bb;
  }();
  return *b;
}

// The tiers this processor runs, for the rows named after them.
inline std::vector<KernelTier> Tiers() {
  std::vector<KernelTier> tiers = {KernelTier::Scalar};
  if (ProbeMmx()) tiers.push_back(KernelTier::Mmx);
  if (ProbeMmx() && IsWideAvailable()) tiers.push_back(KernelTier::Avx2);
  return tiers;
}

#if defined(ZARNEKTO_HAVE_OPENCV)
// A frame memory as an OpenCV matrix over the same pixels.
inline cv::Mat Frame(int handle) {
  return cv::Mat(kHeight, kWidth, CV_8U, Board().Gray(handle));
}
#endif

}  // namespace bench
