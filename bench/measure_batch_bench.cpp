// The whole job in one process: MeasureBatch over 64 in-memory images (the application's
// measurement run for each, with the board started and ended as measure does), next to the
// floor of its work over the same images.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "batch.h"
#include "bench_board.h"

namespace {

constexpr int kImages = 64;

// A cross-shaped mark (bars 12 pixels wide, arms of 80) on a dark background, its centre moved
// from image to image.
std::vector<std::uint8_t> MarkImage(int k) {
  std::vector<std::uint8_t> pixels(512 * 480, 40);
  int cx = 180 + 37 * k % 150, cy = 170 + 23 * k % 140;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x) {
      bool across = std::abs(y - cy) <= 6 && std::abs(x - cx) <= 80;
      bool down = std::abs(x - cx) <= 6 && std::abs(y - cy) <= 80;
      if (across || down) pixels[y * 512 + x] = 200;
    }
  return pixels;
}

void BM_MeasureBatch(benchmark::State& state) {
  std::vector<sim::CameraImage> images;
  for (int k = 0; k < kImages; ++k)
    images.push_back(std::make_shared<const std::vector<std::uint8_t>>(MarkImage(k)));
  RunOptions options;
  int measured = 0;
  for (auto _ : state) {
    int next = 0;
    measured = 0;
    int status = MeasureBatch(
        BatchSettings{},
        [&](BatchItem& item) {
          if (next == kImages) return false;
          item = BatchItem{};
          item.result.file = "image";
          item.pixels = images[next++];
          item.loaded = true;
          return true;
        },
        [&](const BatchResult& r, const BatchItem&) { measured += r.status == BatchStatus::Ok; },
        options);
    benchmark::DoNotOptimize(status);
  }
  if (measured != kImages) state.SkipWithError("not every image was measured");
  bench::CountPerItem(state, kImages, "us_per_image");
}
BENCHMARK(BM_MeasureBatch)->Unit(benchmark::kMillisecond);

// The first and last position where the sums reach halfway between their extremes: a plain
// threshold search for the bar's two edges, as a program of the job's bare work would do.
int EdgeSpan(const std::int32_t* sums, int n) {
  std::int32_t lo = sums[0], hi = sums[0];
  for (int k = 1; k < n; ++k) lo = std::min(lo, sums[k]), hi = std::max(hi, sums[k]);
  std::int32_t level = lo + (hi - lo) / 2;
  int first = 0, last = n - 1;
  while (first < n && sums[first] <= level) ++first;
  while (last > first && sums[last] <= level) --last;
  return last - first;
}

// The floor of the job for the same 64 images: each image into frame memory 0, one 3 x 3
// averaging pass (the board's command), the projection of the whole frame onto both axes and a
// threshold search on each profile, and nothing else.
void BM_MeasureFloor(benchmark::State& state) {
  bench::BenchBoard b;
  std::vector<std::vector<std::uint8_t>> images;
  for (int k = 0; k < kImages; ++k) images.push_back(MarkImage(k));
  SetProcessWindow(0, 0, 511, 479);
  std::int32_t rows[480], cols[512];
  ProjectionStats stats;
  int widths = 0;
  for (auto _ : state) {
    widths = 0;
    for (const std::vector<std::uint8_t>& image : images) {
      std::memcpy(b.Gray(0), image.data(), image.size());
      AverageFilter(0, b.destination);
      ProjectWindow(b.destination, rows, cols, &stats, 0);
      widths += EdgeSpan(rows, 480) + EdgeSpan(cols, 512);
    }
    benchmark::DoNotOptimize(widths);
  }
  if (widths <= 0) state.SkipWithError("no bar found");
  bench::CountPerItem(state, kImages, "us_per_image");
}
BENCHMARK(BM_MeasureFloor)->Unit(benchmark::kMillisecond);

}  // namespace
