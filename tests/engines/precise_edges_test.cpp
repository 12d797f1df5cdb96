// The precise edge locator on profiles with known crossings: linear ramps, blurred bars at
// sub-pixel positions, sloped backgrounds and a cross's plateau, its codes, and its agreement with
// the edge-pair engine on the same profile.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "profile_frame.h"

namespace {

constexpr int kLength = 120;

// A profile of straight pieces through (x, grey) corners, sampled at every integer.
std::vector<double> Corners(const std::vector<std::pair<double, double>>& corners) {
  std::vector<double> p(kLength);
  for (int i = 0; i < kLength; ++i) {
    size_t k = 1;
    while (k + 1 < corners.size() && corners[k].first < i) ++k;
    auto [x0, y0] = corners[k - 1];
    auto [x1, y1] = corners[k];
    double t = std::clamp((i - x0) / (x1 - x0), 0.0, 1.0);
    p[i] = y0 + t * (y1 - y0);
  }
  return p;
}

// The pixel means of a bar [lo, hi] of height `contrast` over `base`, blurred by a Gaussian of
// deviation `blur`, integrated over each pixel [i - 0.5, i + 0.5] with 256 sub-samples.
std::vector<double> BlurredBar(double lo, double hi, double blur, double base = 40,
                               double contrast = 100) {
  std::vector<double> p(kLength);
  auto step = [&](double x) {
    if (blur == 0) return x >= 0 ? 1.0 : 0.0;
    return 0.5 * std::erfc(-x / (blur * std::sqrt(2.0)));
  };
  for (int i = 0; i < kLength; ++i) {
    double sum = 0;
    for (int k = 0; k < 256; ++k) {
      double x = i - 0.5 + (k + 0.5) / 256;
      sum += step(x - lo) - step(x - hi);
    }
    p[i] = base + contrast * sum / 256;
  }
  return p;
}

PreciseEdgePair Locate(const std::vector<double>& p, double rise, double fall, int level = 50,
                       int smoothing = 0) {
  PreciseEdgePair r;
  EXPECT_EQ(LocatePreciseEdges(p.data(), int(p.size()), rise, fall, level, smoothing, &r),
            kPreciseOk);
  return r;
}

TEST(PreciseEdges, LinearRampsCrossAtTheirLevel) {
  struct Case {
    double riseFrom, riseTo, fallFrom, fallTo;
    int level;
  };
  const Case cases[] = {
      {30, 40, 70, 80, 50},         {30.25, 39.75, 70.5, 79.5, 50}, {30.3, 34.1, 61.7, 68.9, 50},
      {30.3, 34.1, 61.7, 68.9, 25}, {20.5, 30.5, 80.5, 90.5, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.riseFrom) + " level " + std::to_string(c.level));
    auto p = Corners({{0, 30},
                      {c.riseFrom, 30},
                      {c.riseTo, 190},
                      {c.fallFrom, 190},
                      {c.fallTo, 30},
                      {kLength, 30}});
    double q = c.level / 100.0;
    double rise = c.riseFrom + q * (c.riseTo - c.riseFrom);
    double fall = c.fallTo - q * (c.fallTo - c.fallFrom);
    PreciseEdgePair r = Locate(p, std::round(rise), std::round(fall), c.level);
    // Samples of a ramp are points, not pixel means: a corner inside a pixel costs a little.
    EXPECT_NEAR(r.rise, rise, 0.02);
    EXPECT_NEAR(r.fall, fall, 0.02);
    EXPECT_NEAR(r.riseLevel, 30 + q * 160, 1e-9);
    EXPECT_NEAR(r.fallLevel, 30 + q * 160, 1e-9);
  }
}

// `passes` means of three neighbouring samples, as the run's 3 x 3 averaging leaves a profile.
std::vector<double> Smoothed(std::vector<double> p, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    std::vector<double> q = p;
    for (size_t i = 1; i + 1 < p.size(); ++i) q[i] = (p[i - 1] + p[i] + p[i + 1]) / 3;
    p = q;
  }
  return p;
}

// The locator's model is the profile's own (pixel means of Gaussian edges, smoothed as told): it
// places sharp and blurred bars at every phase to the rounding of the centre. Told no smoothing,
// a smoothed sharp bar is no longer its model.
TEST(PreciseEdges, BlurredBarsAtEverySubPixelPhase) {
  for (int smoothing : {0, 1, 2}) {
    for (double blur : {0.0, 0.5, 1.0, 2.0}) {
      for (bool dark : {false, true}) {
        for (int k = 0; k < 16; ++k) {
          SCOPED_TRACE("smoothing " + std::to_string(smoothing) + " blur " + std::to_string(blur) +
                       (dark ? " dark" : " bright") + " phase " + std::to_string(k));
          double lo = 47.3 + k / 16.0, hi = lo + 24;
          auto p = Smoothed(dark ? BlurredBar(lo, hi, blur, 200, -150) : BlurredBar(lo, hi, blur),
                            smoothing);
          PreciseEdgePair r = dark ? Locate(p, hi + 0.4, lo - 0.3, 50, smoothing)
                                   : Locate(p, lo - 0.3, hi + 0.4, 50, smoothing);
          EXPECT_NEAR(dark ? r.fall : r.rise, lo, 0.002);
          EXPECT_NEAR(dark ? r.rise : r.fall, hi, 0.002);
          EXPECT_NEAR(r.centre, (lo + hi) / 2, 0.0015);
          EXPECT_DOUBLE_EQ(r.centre * 1000, std::round(r.centre * 1000));
        }
      }
    }
  }
  double worst = 0;
  for (int k = 0; k < 16; ++k) {
    double lo = 47.3 + k / 16.0, hi = lo + 24;
    PreciseEdgePair r = Locate(Smoothed(BlurredBar(lo, hi, 0), 1), lo - 0.3, hi + 0.4);
    worst = std::max(worst, std::fabs(r.centre - (lo + hi) / 2));
  }
  EXPECT_GT(worst, 0.004);
}

// A shading slope and a wide plateau beside the bar (the other arm of a cross, seen in the
// projection) move neither edge: each level follows its own background.
TEST(PreciseEdges, SlopedBackgroundAndPlateauKeepTheCentre) {
  for (double slope : {-0.5, 0.0, 0.3, 1.0}) {
    SCOPED_TRACE("slope " + std::to_string(slope));
    const double lo = 50.4, hi = 62.4;
    auto p = BlurredBar(lo, hi, 1);
    auto plateau = BlurredBar(20, 95, 1, 0, 8);
    for (int i = 0; i < kLength; ++i) p[i] += plateau[i] + slope * i;
    PreciseEdgePair r = Locate(p, lo, hi);
    EXPECT_NEAR(r.rise, lo, 0.005);
    EXPECT_NEAR(r.fall, hi, 0.005);
    EXPECT_NEAR(r.riseOutside, 48 + slope * lo, 0.05);
    EXPECT_NEAR(r.fallInside, 148 + slope * hi, 0.05);
  }
}

TEST(PreciseEdges, CodesForWhatCannotBeLocated) {
  auto bar = BlurredBar(50, 70, 1);
  PreciseEdgePair r;
  EXPECT_EQ(LocatePreciseEdges(bar.data(), 4, 1, 3, 50, 0, &r), kPreciseBadInput);
  EXPECT_EQ(LocatePreciseEdges(bar.data(), kLength, 50, 70, 101, 0, &r), kPreciseBadInput);
  EXPECT_EQ(LocatePreciseEdges(bar.data(), kLength, 50, 70, -1, 0, &r), kPreciseBadInput);
  EXPECT_EQ(LocatePreciseEdges(bar.data(), kLength, 50, 70, 50, -1, &r), kPreciseBadInput);
  EXPECT_EQ(LocatePreciseEdges(bar.data(), kLength, 50, 70, 50, kMaxSmoothing + 1, &r),
            kPreciseBadInput);
  EXPECT_EQ(LocatePreciseEdges(bar.data(), kLength, -1, 70, 50, 0, &r), kPreciseBadInput);
  EXPECT_EQ(LocatePreciseEdges(bar.data(), kLength, 50, kLength, 50, 0, &r), kPreciseBadInput);
  EXPECT_EQ(LocatePreciseEdges(bar.data(), kLength, 50, 50, 50, 0, &r), kPreciseBadInput);
  std::vector<double> flat(kLength, 90);
  EXPECT_EQ(LocatePreciseEdges(flat.data(), kLength, 50, 70, 50, 0, &r), kPreciseNoSlope);
  // Rough edges of the wrong sense: the bar's rise given as its fall.
  EXPECT_EQ(LocatePreciseEdges(bar.data(), kLength, 70, 50, 50, 0, &r), kPreciseNoSlope);
}

// Profiles of noise around rough edges anywhere: the locator answers a code, and every pair it
// places lies inside the profile, in the order of its bar.
TEST(PreciseEdges, RandomProfilesGiveACodeOrEdgesInsideTheProfile) {
  std::mt19937 random(15);
  std::uniform_real_distribution<double> grey(0, 255), place(-2, kLength + 2);
  int placed = 0;
  for (int k = 0; k < 2000; ++k) {
    std::vector<double> p(kLength);
    const double step = grey(random);
    for (int i = 0; i < kLength; ++i) p[i] = grey(random) / (k % 4 + 1) + (i > 40 && i < 80) * step;
    const double rise = place(random), fall = place(random);
    PreciseEdgePair r;
    int code = LocatePreciseEdges(p.data(), kLength, rise, fall, k % 101, k % 4, &r);
    ASSERT_TRUE(code == kPreciseOk || code == kPreciseBadInput || code == kPreciseNoSlope ||
                code == kPreciseNoCrossing || code == kPreciseNoFit);
    if (code != kPreciseOk) continue;
    ++placed;
    EXPECT_GE(std::min(r.rise, r.fall), -1);
    EXPECT_LE(std::max(r.rise, r.fall), kLength);
    EXPECT_TRUE(std::isfinite(r.centre));
  }
  EXPECT_GT(placed, 0);
}

// The engine's edges, in 1/16 pixel, and the locator's on the same rounded profile.
class PreciseAgreementTest : public OpenEngineTest {};

// On sharp edges the engine's straight interpolation between two samples errs by up to 0.09
// pixel, so the comparison starts at a blur of one pixel.
TEST_F(PreciseAgreementTest, AgreesWithTheEngineToASixteenthPixel) {
  for (double blur : {1.0, 1.5, 2.0}) {
    for (int k = 0; k < 16; ++k) {
      SCOPED_TRACE("blur " + std::to_string(blur) + " phase " + std::to_string(k));
      double lo = 40.1 + k / 16.0;
      auto p = BlurredBar(lo, lo + 17, blur, 30, 180);
      std::vector<int> grey(p.size());
      std::vector<double> rounded(p.size());
      for (size_t i = 0; i < p.size(); ++i) rounded[i] = grey[i] = int(std::lround(p[i]));
      WriteRow(2, grey);
      EdgePairResult engine{};
      ASSERT_EQ(LocateEdgePairs(0, 2, kLength - 1, 2, 50, 50, &engine), 0);
      ASSERT_EQ(engine.count, 1);
      PreciseEdgePair r = Locate(rounded, engine.riseX[0] / 16.0, engine.fallX[0] / 16.0);
      EXPECT_NEAR(r.rise, engine.riseX[0] / 16.0, 1 / 16.0);
      EXPECT_NEAR(r.fall, engine.fallX[0] / 16.0, 1 / 16.0);
    }
  }
}

}  // namespace

// Noise of deviation `sigma` in the image, seen in a profile after `passes` means of three.
std::vector<double> Noisy(std::vector<double> p, double sigma, int passes, std::mt19937& random) {
  std::normal_distribution<double> normal(0, sigma);
  std::vector<double> noise(p.size());
  for (double& v : noise) v = normal(random);
  noise = Smoothed(noise, passes);
  for (size_t i = 0; i < p.size(); ++i) p[i] += noise[i];
  return p;
}

// The profile's noise told from the differences beyond the bar, through any smoothing and a
// shading slope, and a plateau's edges (where they are few: up to one pass, on this short
// profile): on average over many profiles (one profile of 120 samples tells it to some 15%).
TEST(ProfileNoise, TheImageNoiseThroughTheSmoothing) {
  std::mt19937 random(3);
  BarModel bar;
  bar.first = 50, bar.second = 62, bar.firstBlur = bar.secondBlur = 1;
  for (int passes = 0; passes <= kMaxSmoothing; ++passes)
    for (double sigma : {0.5, 2.0, 3.0}) {
      SCOPED_TRACE("passes " + std::to_string(passes) + " noise " + std::to_string(sigma));
      auto p = BlurredBar(50, 62, 1);
      auto plateau = BlurredBar(20, 95, 1, 0, sigma > 2 && passes <= 1 ? 8 : 0);
      for (int i = 0; i < kLength; ++i) p[i] += plateau[i] + 0.3 * i;
      p = Smoothed(p, passes);
      double sum = 0;
      const int profiles = 40;
      for (int k = 0; k < profiles; ++k) {
        auto noisy = Noisy(p, sigma, passes, random);
        sum += ProfileNoise(noisy.data(), kLength, passes, bar);
      }
      EXPECT_NEAR(sum / profiles, sigma, 0.06 * sigma);
    }
  std::vector<double> few(20, 1.0);
  BarModel wide;
  wide.first = 2, wide.second = 15, wide.firstBlur = wide.secondBlur = 0.5;
  EXPECT_LT(ProfileNoise(few.data(), 20, 0, wide), 0);
}

// BarFit, kept for the centre's deviation, gives exactly the bar of FitBlurredBar and the
// deviation of BarCentreDeviation, for noisy bars with and without the run's smoothing, and
// refuses what they refuse.
TEST(BarFit, TheFitAndTheDeviationOfTheTwoFunctions) {
  std::mt19937 random(5);
  for (int passes = 0; passes <= kMaxSmoothing; ++passes) {
    SCOPED_TRACE(passes);
    auto p = Noisy(Smoothed(BlurredBar(50.3, 62.6, 0.8), passes), 1.5, passes, random);
    BarModel start;
    start.first = 50, start.second = 63, start.firstBlur = start.secondBlur = 0.5;
    start.base = 40, start.height = 100;
    BarModel alone = start, kept = start;
    ASSERT_TRUE(FitBlurredBar(p.data(), 30, 82, passes, &alone));
    BarFit fit(p.data(), 30, 82, passes);
    ASSERT_TRUE(fit.Run(&kept));
    EXPECT_EQ(kept.first, alone.first);
    EXPECT_EQ(kept.second, alone.second);
    EXPECT_EQ(kept.height, alone.height);
    const double noise = ProfileNoise(p.data(), kLength, passes, alone);
    EXPECT_EQ(fit.CentreDeviation(noise), BarCentreDeviation(30, 82, passes, alone, noise));
    EXPECT_GT(fit.CentreDeviation(noise), 0);
    EXPECT_LT(fit.CentreDeviation(-1), 0);
  }
  auto p = BlurredBar(50, 62, 1);
  BarModel bar;
  bar.first = 50, bar.second = 62, bar.firstBlur = bar.secondBlur = 1, bar.height = 100;
  for (auto [from, to] : {std::pair{40, 45}, std::pair{45, 40}, std::pair{60, 20}}) {
    SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to));
    BarModel b = bar;
    EXPECT_FALSE(FitBlurredBar(p.data(), from, to, 0, &b));
    BarFit fit(p.data(), from, to, 0);
    EXPECT_FALSE(fit.Run(&b));
    EXPECT_LT(fit.CentreDeviation(1), 0);
  }
}

// Weak bars in noise, anywhere on the profile, bright or dark, with or without the run's
// smoothing: the search finds each bar of the profile, and the deviations it states are honest
// (the errors' RMS within 0.8 to 1.25 of the deviations' RMS, none above five of its own), as
// are the locator's for the same bars.
TEST(BarSearch, FindsWeakBarsInNoiseWithHonestDeviations) {
  // The weakest: a cross of contrast 10 in noise 16 seen in a projection of 480 rows.
  struct Case {
    double height, width, blur, noise;
    int passes;
  };
  const Case cases[] = {{6, 24, 2, 0.7, 1}, {-6, 24, 2, 0.7, 1},  {12, 24, 2, 0.35, 1},
                        {8, 12, 1, 0.5, 0}, {-20, 12, 0.5, 1, 2}, {-12, 40, 2, 0.5, 1}};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> where(30, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE("height " + std::to_string(c.height) + " noise " + std::to_string(c.noise));
    double squares[2] = {0, 0}, stated[2] = {0, 0}, worst[2] = {0, 0};
    int found = 0;
    const int marks = 60;
    for (int k = 0; k < marks; ++k) {
      const double lo = where(random), hi = lo + c.width;
      auto p = Noisy(Smoothed(BlurredBar(lo, hi, c.blur, 100, c.height), c.passes), c.noise,
                     c.passes, random);
      PreciseEdgePair pairs[2];
      if (FindBar(p.data(), kLength, 50, c.passes, &pairs[0]) != kPreciseOk) continue;
      const bool dark = c.height < 0;
      const double rough[2] = {std::round(dark ? hi : lo), std::round(dark ? lo : hi)};
      ++found;
      EXPECT_EQ(pairs[0].fall < pairs[0].rise, dark);
      // The locator places what it can of the same bars (in noise, not every edge).
      const bool placed = LocatePreciseEdges(p.data(), kLength, rough[0], rough[1], 50, c.passes,
                                             &pairs[1]) == kPreciseOk;
      for (int m = 0; m < (placed ? 2 : 1); ++m) {
        const double e = pairs[m].centre - (lo + hi) / 2, d = pairs[m].deviation;
        ASSERT_GT(d, 0);
        squares[m] += e * e;
        stated[m] += d * d;
        worst[m] = std::max(worst[m], std::fabs(e) / d);
      }
    }
    EXPECT_EQ(found, marks);
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE(m == 0 ? "search" : "locator");
      EXPECT_NEAR(std::sqrt(squares[m] / stated[m]), 1, 0.2);
      EXPECT_LT(worst[m], 5);
    }
  }
}

TEST(BarSearch, CodesForWhatCannotBeFound) {
  auto bar = BlurredBar(50, 70, 1);
  PreciseEdgePair r;
  EXPECT_EQ(FindBar(bar.data(), 7, 50, 0, &r), kPreciseBadInput);
  EXPECT_EQ(FindBar(bar.data(), kLength, 101, 0, &r), kPreciseBadInput);
  EXPECT_EQ(FindBar(bar.data(), kLength, 50, kMaxSmoothing + 1, &r), kPreciseBadInput);
  std::vector<double> flat(kLength, 90);
  EXPECT_EQ(FindBar(flat.data(), kLength, 50, 0, &r), kPreciseNoFit);
  // A clean bar at any level: its edges cross that level.
  for (int level : {30, 50, 70}) {
    ASSERT_EQ(FindBar(bar.data(), kLength, level, 0, &r), kPreciseOk);
    EXPECT_NEAR(r.centre, 60, 0.002);
    EXPECT_NEAR(r.riseLevel, 40 + level, 0.5);
  }
}
