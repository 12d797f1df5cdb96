// Speed of the precise locator on one profile of a mark, as `measure` places each axis's pair
// (every grid result carries the precise centre's distance in its uncertainty, so it runs on
// every image), and of the bar search that --precision fine falls back on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "bench_board.h"
#include "engines.h"

namespace {

constexpr int kLength = 512;
constexpr int kProfiles = 16;

struct MarkProfile {
  std::vector<double> means;
  double rise = 0, fall = 0;  // the edges on the engine's 1/16-sample grid
};

// A bar 12 samples wide at phase k / 16 of a sample, each edge blurred by `blur` of a sample, the
// other arm of the cross a low plateau 160 samples wide around it, noise of deviation `noise`
// grey and one pass of the mean of three neighbouring samples: the profile of a mark after the
// run's averaging. A camera's mark: blur 0.6 and the noise of a projection of 480 rows (0.25).
MarkProfile Profile(int k, double blur = 0.6, double noise = 0.25) {
  const double lo = 250 + k / 16.0 - 6, hi = lo + 12;
  auto integral = [&](double t) {  // of the blurred unit step, from -inf to t
    const double u = t / blur;
    return t * 0.5 * std::erfc(-u / std::numbers::sqrt2) +
           blur * std::exp(-0.5 * u * u) / std::sqrt(2 * std::numbers::pi);
  };
  std::vector<double> p(kLength);
  std::uint32_t seed = 12345 + k;
  for (int i = 0; i < kLength; ++i) {
    const double bar = integral(i + 0.5 - lo) - integral(i - 0.5 - lo) -
                       (integral(i + 0.5 - hi) - integral(i - 0.5 - hi));
    const double plateau = std::abs(i - (lo + hi) / 2) <= 80 ? 4 : 0;
    seed = seed * 1664525u + 1013904223u;
    p[i] = 40 + plateau + 160 * bar + noise * std::sqrt(12.0) * (seed / 4294967296.0 - 0.5);
  }
  MarkProfile m;
  m.means.resize(kLength);
  for (int i = 0; i < kLength; ++i)
    m.means[i] = i == 0 || i == kLength - 1 ? p[i] : (p[i - 1] + p[i] + p[i + 1]) / 3;
  m.rise = std::round(lo * 16) / 16;
  m.fall = std::round(hi * 16) / 16;
  return m;
}

// LocatePreciseEdges on each profile, every pair placed with its deviation told.
void LocateAll(benchmark::State& state, const std::vector<MarkProfile>& profiles) {
  int placed = 0;
  for (auto _ : state) {
    placed = 0;
    for (const MarkProfile& m : profiles) {
      PreciseEdgePair pair;
      placed +=
          LocatePreciseEdges(m.means.data(), kLength, m.rise, m.fall, 50, 1, &pair) == kPreciseOk &&
          pair.deviation >= 0;
      benchmark::DoNotOptimize(pair);
    }
  }
  if (placed != kProfiles) state.SkipWithError("a pair was not placed");
  bench::CountPerItem(state, kProfiles, "us_per_profile");
}

void BM_LocatePreciseEdges(benchmark::State& state) {
  std::vector<MarkProfile> profiles;
  for (int k = 0; k < kProfiles; ++k) profiles.push_back(Profile(k));
  LocateAll(state, profiles);
}
BENCHMARK(BM_LocatePreciseEdges)->Unit(benchmark::kMicrosecond);

// The same on the marks of bench/mark_images.py, as the batch figures see them: edges that end
// within a pixel (blur 0.05, the fit's least) and no noise.
void BM_LocatePreciseEdgesSharp(benchmark::State& state) {
  std::vector<MarkProfile> profiles;
  for (int k = 0; k < kProfiles; ++k) profiles.push_back(Profile(k, 0.05, 0));
  LocateAll(state, profiles);
}
BENCHMARK(BM_LocatePreciseEdgesSharp)->Unit(benchmark::kMicrosecond);

void BM_FindBar(benchmark::State& state) {
  std::vector<MarkProfile> profiles;
  for (int k = 0; k < kProfiles; ++k) profiles.push_back(Profile(k));
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const MarkProfile& m : profiles) {
      PreciseEdgePair pair;
      found += FindBar(m.means.data(), kLength, 50, 1, &pair) == kPreciseOk;
      benchmark::DoNotOptimize(pair);
    }
  }
  if (found != kProfiles) state.SkipWithError("a bar was not found");
  bench::CountPerItem(state, kProfiles, "us_per_profile");
}
BENCHMARK(BM_FindBar)->Unit(benchmark::kMicrosecond);

}  // namespace
