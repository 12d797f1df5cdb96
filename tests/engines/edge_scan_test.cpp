// One scan of the edge-pair engine over profiles written into frame memory 0 of the simulated
// board: sampling, peak and extreme marks, edge positions in 1/16 pixel, and the pair measures.
#include <string>
#include <vector>

#include "line_walk.h"
#include "profile_frame.h"

namespace {

// Gives the sample indexes whose flag is 255, in scan order. Looks at sampleCount entries, so it
// belongs after a scan, and marks lying past the last sample are not seen.
std::vector<int> Marked(const std::uint8_t* flags) {
  std::vector<int> out;
  for (int i = 0; i < edgePairArea.sampleCount; ++i)
    if (flags[i] == 255) out.push_back(i);
  return out;
}

// ScanRow leaves its pairs in edgePairArea and Measures works on what is stored there, so a test
// calls ScanRow first and the measures belong to the latest scan.
class EdgeScanTest : public OpenEngineTest {
 protected:
  // Writes the profile into row 1 and scans it from x = 0 to its last pixel (or back).
  EdgePairResult ScanRow(const std::vector<int>& profile, int slope = 30, int level = 50,
                         bool backwards = false) {
    WriteRow(1, profile);
    int last = int(profile.size()) - 1;
    EdgePairResult r{};
    // The end point last - x0 mirrors the start: an 18-pixel profile is scanned from 0 to 17, or
    // backwards from 17 to 0.
    int x0 = backwards ? last : 0;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(LocateEdgePairs(x0, 1, last - x0, 1, slope, level, &r), 0);
    return r;
  }
  EdgePairMeasures Measures() {
    EdgePairMeasures m{};
    // Equal pixel sizes and a length factor of 256, which is a gain of 1, keep the measures in
    // 1/16 pixel.
    ComputePairMeasures(1000, 1000, 256, &m);
    return m;
  }
};

// Samples 0 to 5 are dark, 6 to 11 bright and 12 to 17 dark. At level 50 the edges lie half way
// between samples: 5.5 x 16 = 88 and 11.5 x 16 = 184.
const std::vector<int> kBrightBar = Expand({{10, 6}, {200, 6}, {10, 6}});
const std::vector<int> kTwoBars = Expand({{10, 4}, {200, 4}, {10, 4}, {200, 4}, {10, 4}});

TEST_F(EdgeScanTest, BrightBarMarksPeaksExtremaAndOnePair) {
  EdgePairResult r = ScanRow(kBrightBar);
  EXPECT_EQ(Marked(edgePairArea.risePeak), std::vector<int>{6});
  EXPECT_EQ(Marked(edgePairArea.fallPeak), std::vector<int>{12});
  // A flat run is marked at its first sample, 6 for the bright run and 12 for the last dark one.
  // The first dark run is marked at 1 because sample 0 carries no mark.
  EXPECT_EQ(Marked(edgePairArea.greyMin), (std::vector<int>{1, 12}));
  EXPECT_EQ(Marked(edgePairArea.greyMax), std::vector<int>{6});
  EXPECT_EQ(PairsX(r), (std::vector<PairX>{{88, 184}}));
  EXPECT_EQ(r.riseY[0], 16);
  EXPECT_EQ(r.fallY[0], 16);
  EdgePairMeasures m = Measures();
  EXPECT_EQ(m.count, 1);
  EXPECT_EQ(m.width[0], 96);
  EXPECT_EQ(m.centreX[0], 136);
  EXPECT_EQ(m.centreY[0], 16);
  EXPECT_EQ(m.pitch[0], 0);
}

// Each entry of pairs holds the rising edge first and the falling edge second, whatever their
// order along the line, so a dark bar shows the larger x first. widths has one entry for each
// pair.
struct RowCase {
  const char* name;
  std::vector<int> profile;
  int slope;
  int level;
  bool backwards;
  std::vector<PairX> pairs;
  std::vector<int> widths;
};

TEST_F(EdgeScanTest, RowProfiles) {
  // Half way from 10 to 200 is 105. It is crossed at 3 + 65/80 on the way up, 48 + 13 = 61, and at
  // 8 + 45/90 on the way down, 128 + 8 = 136.
  const std::vector<int> ramp = {10, 10, 10, 40, 120, 200, 200, 200, 150, 60, 10, 10, 10};
  const std::vector<int> step = Expand({{10, 6}, {200, 6}});
  // The weak bar's step of 50 is 26.3 percent of the strong bar's 190, so a slope limit of 26
  // keeps it and 27 drops it.
  const std::vector<int> strongWeak = Expand({{10, 5}, {200, 5}, {10, 5}, {60, 5}, {10, 5}});
  // The level sets where between dark and bright an edge is placed. Level 0 puts it on the dark
  // marks, 1 and 12, and level 100 puts both edges on the bright mark at 6, for a width of 0. At
  // level 25 the exact rise would be 5.25 x 16 = 84; the expected 83 comes from rounding down.
  const RowCase cases[] = {
      {"backwards", kBrightBar, 30, 50, true, {{184, 88}}, {96}},
      {"dark bar", Expand({{200, 6}, {10, 6}, {200, 6}}), 30, 50, false, {{184, 88}}, {96}},
      {"level 0", kBrightBar, 30, 0, false, {{16, 192}}, {176}},
      {"level 25", kBrightBar, 30, 25, false, {{83, 188}}, {105}},
      {"level 75", kBrightBar, 30, 75, false, {{91, 180}}, {89}},
      {"level 100", kBrightBar, 30, 100, false, {{96, 96}}, {0}},
      {"ramp", ramp, 30, 50, false, {{61, 136}}, {75}},
      {"two bars", kTwoBars, 30, 50, false, {{56, 120}, {184, 248}}, {64, 64}},
      {"weak bar kept at 0", strongWeak, 0, 50, false, {{72, 152}, {232, 312}}, {80, 80}},
      {"weak bar kept at 26", strongWeak, 26, 50, false, {{72, 152}, {232, 312}}, {80, 80}},
      {"weak bar dropped at 27", strongWeak, 27, 50, false, {{72, 152}}, {80}},
      {"weak bar dropped at 100", strongWeak, 100, 50, false, {{72, 152}}, {80}},
      {"single step", step, 30, 50, false, {}, {}},
      {"constant", std::vector<int>(20, 120), 30, 50, false, {}, {}},
      {"spike", {10, 10, 10, 200, 10, 10, 10}, 30, 50, false, {{40, 56}}, {16}},
      {"four samples", {10, 200, 200, 10}, 30, 50, false, {}, {}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears row 1 so that a short profile is not followed by the tail of a longer one from the
    // case before.
    std::fill_n(Frame() + sim::kFrameWidth, sim::kFrameWidth, 0);
    EdgePairResult r = ScanRow(c.profile, c.slope, c.level, c.backwards);
    EXPECT_EQ(PairsX(r), c.pairs);
    EdgePairMeasures m = Measures();
    EXPECT_EQ(std::vector<int>(m.width, m.width + m.count), c.widths);
  }
}

// Flags far apart on a longer line, at every offset in the words of flags the passes skip, the
// weak bar's among the last samples they look at: it is kept at 26 % and dropped at 27 %.
TEST_F(EdgeScanTest, BarsAnywhereOnALongLine) {
  for (int shift = 0; shift < 16; ++shift) {
    SCOPED_TRACE(shift);
    const std::vector<int> line = Expand({{10, 40 + shift}, {200, 10}, {10, 40}, {60, 5}, {10, 3}});
    const int d = 16 * shift;
    EXPECT_EQ(PairsX(ScanRow(line, 26)),
              (std::vector<PairX>{{632 + d, 792 + d}, {1432 + d, 1512 + d}}));
    EXPECT_EQ(Marked(edgePairArea.risePeak), (std::vector<int>{40 + shift, 90 + shift}));
    EXPECT_EQ(PairsX(ScanRow(line, 27)), (std::vector<PairX>{{632 + d, 792 + d}}));
    EXPECT_EQ(Marked(edgePairArea.risePeak), std::vector<int>{40 + shift});
  }
}

TEST_F(EdgeScanTest, TwoBarsHavePitchAndCentres) {
  ScanRow(kTwoBars);
  EdgePairMeasures m = Measures();
  ASSERT_EQ(m.count, 2);
  EXPECT_EQ(m.pitch[0], 0);
  EXPECT_EQ(m.pitch[1], 128);
  EXPECT_EQ(m.centreX[0], 88);
  EXPECT_EQ(m.centreX[1], 216);
}

// The opening edge goes into its slot before the pair is complete, so count, and not the slot's
// content, tells which entries are valid.
TEST_F(EdgeScanTest, UnclosedPairLeavesItsOpeningEdgeStored) {
  EdgePairResult r = ScanRow(Expand({{10, 6}, {200, 6}}));
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(edgePairArea.riseX[0], 88);
}

// Along a column the fraction goes to y while x stays at 3 x 16 = 48. The direction is in units of
// 1/32768, so a sine of 32768 stands for 1.
TEST_F(EdgeScanTest, ColumnScanMovesAlongY) {
  WriteColumn(3, kBrightBar);
  EdgePairResult r{};
  ASSERT_EQ(LocateEdgePairs(3, 0, 3, 17, 30, 50, &r), 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.riseY[0], 88);
  EXPECT_EQ(r.fallY[0], 184);
  EXPECT_EQ(r.riseX[0], 48);
  EXPECT_EQ(r.fallX[0], 48);
  EXPECT_EQ(edgePairArea.cosine, 0);
  EXPECT_EQ(edgePairArea.sine, 32768);
}

// The shortened fraction is added to the whole pixel of the sample before the edge: 5 x 16 + 5 =
// 85 and 11 x 16 + 5 = 181, where a row scan gives 88 and 184.
TEST_F(EdgeScanTest, DiagonalFractionFollowsTheDirection) {
  // The bright bar along the diagonal from (0, 0): half a step is 8 / 16 along both axes, which
  // the direction cosine 23170 / 32768 shortens to 5 / 16 on each.
  for (int k = 0; k < 18; ++k) Put(k, k, kBrightBar[k]);
  EdgePairResult r{};
  ASSERT_EQ(LocateEdgePairs(0, 0, 17, 17, 30, 50, &r), 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.riseX[0], 85);
  EXPECT_EQ(r.riseY[0], 85);
  EXPECT_EQ(r.fallX[0], 181);
  EXPECT_EQ(r.fallY[0], 181);
  // The width along the diagonal: sqrt(96^2 + 96^2).
  EXPECT_EQ(Measures().width[0], 135);
}

// The pixels are listed from the start point to the end point. Those outside the frame are left
// out without an error, so a line wholly outside gives an empty list and still returns 0.
struct WalkCase {
  int x0, y0, x1, y1;
  std::vector<std::pair<int, int>> pixels;
};

TEST_F(EdgeScanTest, LineWalkVisitsEachPixelOnce) {
  const WalkCase cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {5, 5, 0, 0, {{5, 5}, {4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 0}}},
      {-3, 1, 4, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {2, 3, 2, 3, {{2, 3}}},
      {1, -2, 1, 1, {{1, 0}, {1, 1}}},
      {-5, -5, -1, -1, {}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0));
    EdgePairResult r{};
    EXPECT_EQ(LocateEdgePairs(c.x0, c.y0, c.x1, c.y1, 30, 50, &r), 0);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < edgePairArea.sampleCount; ++i)
      seen.push_back({edgePairArea.sampleX[i], edgePairArea.sampleY[i]});
    EXPECT_EQ(seen, c.pixels);
  }
}

// Horizontal and vertical lines (sampled without the walk) give the walk's pixels and values, in
// either direction, from inside the frame or beyond any of its edges.
TEST_F(EdgeScanTest, StraightLinesSampleThePixelsOfTheWalk) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x) Put(x, y, (x * 7 + y * 13) % 256);
  const int lines[][4] = {{0, 0, 511, 0},     {511, 479, 0, 479},   {-40, 17, 600, 17},
                          {600, 17, -40, 17}, {3, -9, 3, 700},      {300, 700, 300, -1},
                          {511, 5, 511, 5},   {-1, 100, -9, 100},   {20, 480, 20, 900},
                          {512, 3, 512, 90},  {250, 200, 260, 200}, {0, 479, 0, 0}};
  for (const auto& l : lines) {
    SCOPED_TRACE(std::to_string(l[0]) + "," + std::to_string(l[1]) + " to " + std::to_string(l[2]) +
                 "," + std::to_string(l[3]));
    std::vector<std::vector<int>> walked, sampled;
    WalkLineInside(l[0], l[1], l[2], l[3], {0, 0, 511, 479}, [&](int x, int y) {
      walked.push_back({x, y, Frame()[y * 512 + x]});
    });
    ResetScan();
    ASSERT_EQ(SampleLine(l[0], l[1], l[2], l[3]), 0);
    for (int i = 0; i < edgePairArea.sampleCount; ++i)
      sampled.push_back(
          {edgePairArea.sampleX[i], edgePairArea.sampleY[i], edgePairArea.samples[i]});
    EXPECT_EQ(sampled, walked);
  }
}

// The failing call still fills the caller's fresh record from the stored pairs, so a caller has to
// look at the return code and not at the count.
TEST_F(EdgeScanTest, NoFrameAddressKeepsThePreviousPairs) {
  ScanRow(kBrightBar);
  board().frames.currentGray = 7;  // a frame memory that was never allocated
  EdgePairResult r{};
  EXPECT_EQ(LocateEdgePairs(0, 1, 17, 1, 30, 50, &r), -999);
  EXPECT_EQ(PairsX(r), (std::vector<PairX>{{88, 184}}));
}

TEST_F(EdgeScanTest, ClosedEngineScansNothing) {
  ScanRow(kBrightBar);
  CloseEdgePairEngine();
  EdgePairResult r{};
  EXPECT_EQ(LocateEdgePairs(0, 1, 17, 1, 30, 50, &r), -3);
  EXPECT_EQ(PairsX(r), (std::vector<PairX>{{88, 184}}));  // the pairs survive the close
}

// No line of a 512-pixel frame holds more than 256 pairs, so the 512-pair limit is shown on a
// longer profile put into the work area by hand: alternating darkest and brightest samples.
class PairLimitTest : public EdgeScanTest {
 protected:
  void SetUp() override {
    EdgeScanTest::SetUp();
    // Copies the pointers and not the buffers behind them, so it has to come after the engine is
    // opened and before Fill replaces them.
    saved_ = edgePairArea;
  }
  // The engine's own buffers go back before it closes.
  void TearDown() override {
    edgePairArea.samples = saved_.samples;
    edgePairArea.sampleX = saved_.sampleX;
    edgePairArea.sampleY = saved_.sampleY;
    edgePairArea.greyMin = saved_.greyMin;
    edgePairArea.greyMax = saved_.greyMax;
    EdgeScanTest::TearDown();
  }
  // Builds the state PairEdges starts from, without a sampling pass. Odd samples are dark minima,
  // even ones bright maxima, and the two end samples carry no mark.
  void Fill(int extremes) {
    const int n = extremes + 2;
    samples_.assign(n, 10);
    flags_.assign(n, 0);
    maxFlags_.assign(n, 0);
    for (int i = 1; i <= extremes; ++i) {
      bool dark = i % 2 == 1;
      samples_[i] = dark ? 10 : 200;
      (dark ? flags_ : maxFlags_)[i] = 255;
    }
    xs_.resize(n);
    // With x equal to the index and the direction along x, the edge between samples i and i + 1
    // lies at 16 x i + 8.
    for (int i = 0; i < n; ++i) xs_[i] = i;
    ys_.assign(n, 0);
    edgePairArea.samples = samples_.data();
    edgePairArea.sampleX = xs_.data();
    edgePairArea.sampleY = ys_.data();
    edgePairArea.greyMin = flags_.data();
    edgePairArea.greyMax = maxFlags_.data();
    edgePairArea.sampleCount = n;
    edgePairArea.cosine = 32768;
    edgePairArea.sine = 0;
  }
  std::vector<std::int32_t> samples_, xs_, ys_;
  std::vector<std::uint8_t> flags_, maxFlags_;
  EdgePairWorkArea saved_;
};

TEST_F(PairLimitTest, FiveHundredTwelvePairsFitAndTheNextFails) {
  // 1026 extremes: 512 bright bars and one more rising edge, which opens no stored pair.
  Fill(1026);
  EXPECT_EQ(PairEdges(50), 0);
  EXPECT_EQ(edgePairArea.pairCount, 512);
  // Bar k, counted from 0, falls between samples 2k + 2 and 2k + 3, so bar 511 ends half a step
  // after sample 1024.
  EXPECT_EQ(edgePairArea.fallX[511], 16 * 1024 + 8);
  // 1027 extremes complete a 513th pair: the scan fails and keeps the 512 stored.
  Fill(1027);
  EXPECT_EQ(PairEdges(50), -5);
  EXPECT_EQ(edgePairArea.pairCount, 512);
}

}  // namespace
