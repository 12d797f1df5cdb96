// The whole job in one process: MeasureBatch over 64 in-memory images (the application's
// measurement run for each, with the board started and ended as measure does), next to the
// kernels it runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "batch.h"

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
  state.SetItemsProcessed(state.iterations() * kImages);
  state.counters["us_per_image"] =
      benchmark::Counter(double(state.iterations()) * kImages,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeasureBatch)->Unit(benchmark::kMillisecond);

}  // namespace
