// Speed of one edge-pair scan of a 512-sample line with 1, 10 and 100 pairs, and of one
// line-profile search, over frame memory 0 of the simulated board.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "board.h"
#include "engines.h"
#include "sim.h"

namespace {

constexpr int kRow = 10;

// A fresh board with the system started and the trace off; row kRow holds `bars` bright bars
// spread evenly over its 512 pixels.
std::uint8_t* PrepareBoard(int bars) {
  sim::Board& b = sim::ResetBoard(sim::BoardSettings{});
  b.trace.Keep(false);
  StartBoardSystem();
  std::uint8_t* row = b.frames.Gray(0) + kRow * sim::kFrameWidth;
  const int period = sim::kFrameWidth / bars;
  constexpr int kMargin = 4;  // the first peak a scan can mark lies at sample 2
  for (int x = 0; x < sim::kFrameWidth; ++x) {
    int k = x - kMargin;
    int phase = (k + period) % period;
    bool bright = k >= 0 && k < bars * period && phase >= period / 4 && phase < 3 * period / 4;
    row[x] = bright ? 200 : 10;
  }
  return row;
}

void BM_ScanEdgePairs(benchmark::State& state) {
  const int bars = static_cast<int>(state.range(0));
  PrepareBoard(bars);
  OpenEdgePairEngine();
  for (auto _ : state) {
    int r = ScanEdgePairs(0, kRow, sim::kFrameWidth - 1, kRow, 30, 50);
    benchmark::DoNotOptimize(r);
  }
  if (edgePairArea.pairCount != bars) state.SkipWithError("unexpected pair count");
  CloseEdgePairEngine();
}
BENCHMARK(BM_ScanEdgePairs)->Arg(1)->Arg(10)->Arg(100);

void BM_SearchLineEdge(benchmark::State& state) {
  PrepareBoard(1);
  int x = 0;
  int y = 0;
  for (auto _ : state) {
    int r = SearchLineEdge(0, kRow, sim::kFrameWidth - 1, kRow, 0, 10, -1, &x, &y);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_SearchLineEdge);

}  // namespace
