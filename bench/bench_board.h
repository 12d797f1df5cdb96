// What the benchmarks share: a board of their own for each run of a benchmark (the simulated
// board with the system started, the same random 512 x 480 frame in frame memory 0 and a second
// one in frame memory `second`), and the kernel tiers to run. Every benchmark sets up what it
// uses when it starts, so that any order of the rows (random interleaving) measures the same.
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

// Counts `items` per iteration (a batch's images, a run's profiles) and gives the time of one as
// the counter `name`, in the row's unit per item.
inline void CountPerItem(benchmark::State& state, int items, const char* name) {
  state.SetItemsProcessed(state.iterations() * items);
  state.counters[name] =
      benchmark::Counter(double(state.iterations()) * items,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

inline void FillRandom(std::uint8_t* frame, std::uint64_t seed) {
  std::uint64_t s = seed;
  for (size_t k = 0; k < size_t{kWidth} * kHeight; k += 8) {
    s ^= s >> 12, s ^= s << 25, s ^= s >> 27;
    std::uint64_t v = s * 0x2545F4914F6CDD1Dull;
    std::memcpy(frame + k, &v, 8);
  }
}

// A fresh board for one benchmark run; the kernels go back to the automatic choice at its end.
// One thread for OpenCV as for our kernels.
class BenchBoard {
 public:
  BenchBoard() {
    sim::Board& board = sim::ResetBoard(sim::BoardSettings{});
    board.trace.Keep(false);
    StartBoardSystem();
    second = AllocFrameMemory();
    destination = AllocFrameMemory();
    FillRandom(Gray(0), 20261222);
    FillRandom(Gray(second), 4242);
#if defined(ZARNEKTO_HAVE_OPENCV)
    cv::setNumThreads(1);
#endif
  }
  ~BenchBoard() {
    AutoKernels();
  }
  BenchBoard(const BenchBoard&) = delete;
  BenchBoard& operator=(const BenchBoard&) = delete;

  std::uint8_t* Gray(int handle) const {
    return sim::TheBoard().frames.Gray(handle);
  }
#if defined(ZARNEKTO_HAVE_OPENCV)
  // A frame memory as an OpenCV matrix over the same pixels.
  cv::Mat Frame(int handle) const {
    return cv::Mat(kHeight, kWidth, CV_8U, Gray(handle));
  }
#endif

  int second = 0;       // a second grey frame memory, random as well
  int destination = 0;  // where the frame operations write
};

// The tiers this processor runs, for the rows named after them.
inline std::vector<KernelTier> Tiers() {
  std::vector<KernelTier> tiers = {KernelTier::Scalar};
  if (ProbeMmx()) tiers.push_back(KernelTier::Mmx);
  if (ProbeMmx() && IsWideAvailable()) tiers.push_back(KernelTier::Avx2);
  return tiers;
}

}  // namespace bench
