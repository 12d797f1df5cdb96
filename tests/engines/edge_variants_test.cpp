// The edge-pair engine's variants over frame memory 0 of the simulated board: mean measures,
// calibration, band scans with fixed polarity, band offsets, reset and the edge cross.
#include <algorithm>
#include <string>
#include <vector>

#include "profile_frame.h"

namespace {

constexpr int W = sim::kFrameWidth;
constexpr int H = sim::kFrameHeight;

const std::vector<int> kBrightBar = Expand({{10, 6}, {200, 6}, {10, 6}});
const std::vector<int> kTwoBars = Expand({{10, 4}, {200, 4}, {10, 4}, {200, 4}, {10, 4}});

class EdgeVariantsTest : public OpenEngineTest {
 protected:
  // Copies the grey values of the latest scan, one for each pixel visited. The copy stays valid
  // when a later scan overwrites the buffer.
  std::vector<int> Samples() {
    return {edgePairArea.samples, edgePairArea.samples + edgePairArea.sampleCount};
  }
};

// The plain scan pairs either kind of bar, while the band scan is told which: polarity 1 for
// bright bars and 0 for dark ones. Each profile therefore comes with the polarity that matches it.
TEST_F(EdgeVariantsTest, BandWidthOneEqualsThePlainScan) {
  const std::vector<int> darkBar = Expand({{200, 6}, {10, 6}, {200, 6}});
  for (auto [profile, polarity] : {std::pair{kBrightBar, 1}, std::pair{darkBar, 0}}) {
    WriteRow(1, profile);
    EdgePairResult plain{};
    EdgePairResult band{};
    ASSERT_EQ(LocateEdgePairs(0, 1, 17, 1, 30, 50, &plain), 0);
    ASSERT_EQ(LocateBandEdgePairs(0, 1, 17, 1, 30, 50, 1, polarity, &band), 0);
    EXPECT_EQ(PairsX(band), PairsX(plain));
    // Without this check, two empty results would also count as equal.
    EXPECT_EQ(band.count, 1);
  }
}

// The band width must be odd and positive and the polarity 0 or 1. Three entry points share the
// check and its code -4. The frame holds no bar here, so code 0 also covers a scan that finds no
// pair.
TEST_F(EdgeVariantsTest, BandChecks) {
  struct Case {
    int band, polarity, code;
  };
  const Case cases[] = {{0, 1, -4}, {-1, 1, -4}, {2, 1, -4}, {4, 1, -4},
                        {1, 2, -4}, {3, -1, -4}, {3, 0, 0},  {5, 1, 0}};
  EdgePairResult r{};
  EdgePairMeasures m{};
  EdgePairMeans means{};
  for (const Case& c : cases) {
    SCOPED_TRACE("band " + std::to_string(c.band) + " polarity " + std::to_string(c.polarity));
    EXPECT_EQ(LocateBandEdgePairs(0, 1, 17, 1, 30, 50, c.band, c.polarity, &r), c.code);
    EXPECT_EQ(MeasureBandEdgePairs(0, 1, 17, 1, 30, 50, c.band, 1000, 1000, 256, c.polarity, &m),
              c.code);
    EXPECT_EQ(MeasureBandMeans(0, 1, 17, 1, 30, 50, c.band, 1000, 1000, c.polarity, &means),
              c.code);
  }
  // An end point at x = W is one past the last column. The band scan refuses it with -2, where the
  // plain scan leaves out the outside pixels, and does so before it looks at the even band width.
  EXPECT_EQ(LocateBandEdgePairs(0, 1, W, 1, 30, 50, 2, 1, &r), -2);  // the line comes first
  EXPECT_EQ(MeasureBandMeans(0, 1, 17, 1, 30, 101, 3, 1000, 1000, 1, &means), -4);
  CloseEdgePairEngine();
  EXPECT_EQ(LocateBandEdgePairs(0, 1, 17, 1, 30, 50, 3, 1, &r), -3);
}

TEST_F(EdgeVariantsTest, BandSamplesAverageAcrossTheLine) {
  // Grey by row at x 0 to 9 near the top and the bottom, so a sample's mean shows the rows it
  // took.
  auto grey = [](int y) { return y < 5 ? 30 + 3 * y : y >= H - 5 ? 200 - 3 * (H - 1 - y) : 0; };
  for (int y = 0; y < H; ++y) WriteRow(y, std::vector<int>(10, grey(y)));
  struct Case {
    const char* name;
    int y, band, mean;
  };
  // Rows outside the frame drop out of both the sum and the divisor. Width 3 on row 0 gives (30 +
  // 33) / 2 = 31, rounded down, and not a third of the sum.
  const Case cases[] = {
      {"width 3 inside", 2, 3, grey(2)},
      {"width 3 on row 0", 0, 3, (grey(0) + grey(1)) / 2},
      {"width 5 on row 0", 0, 5, (grey(0) + grey(1) + grey(2)) / 3},
      {"width 5 on row 1", 1, 5, (grey(0) + grey(1) + grey(2) + grey(3)) / 4},
      {"width 5 inside", 2, 5, grey(2)},
      {"width 3 on the last row", H - 1, 3, (grey(H - 1) + grey(H - 2)) / 2},
  };
  EdgePairResult r{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LocateBandEdgePairs(0, c.y, 9, c.y, 30, 50, c.band, 1, &r), 0);
    EXPECT_EQ(Samples(), std::vector<int>(10, c.mean));
  }
}

TEST_F(EdgeVariantsTest, PolarityChoosesDarkOrBrightBars) {
  // The edges lie at 4.5, 9.5, 14.5 and 19.5 pixels, falling and rising in turn: 72, 152, 232 and
  // 312.
  WriteRow(1, Expand({{200, 5}, {10, 5}, {200, 5}, {10, 5}, {200, 5}}));
  EdgePairResult r{};
  ASSERT_EQ(LocateBandEdgePairs(0, 1, 24, 1, 30, 50, 1, 0, &r), 0);
  // Dark bars: (falling, rising).
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.fallX[0], 72);
  EXPECT_EQ(r.riseX[0], 152);
  EXPECT_EQ(r.fallX[1], 232);
  EXPECT_EQ(r.riseX[1], 312);
  // Bright bars skip the first falling edge.
  ASSERT_EQ(LocateBandEdgePairs(0, 1, 24, 1, 30, 50, 1, 1, &r), 0);
  // The last rising edge, at 312, has no falling edge after it and so makes no second pair.
  EXPECT_EQ(PairsX(r), (std::vector<PairX>{{152, 232}}));
}

TEST_F(EdgeVariantsTest, BandMeasuresAndMeans) {
  // The band of 3 around row 1 takes in rows 0 to 2. All of them need the bar, since a blank row
  // would pull the averaged grey values down.
  WriteRow(1, kBrightBar);
  WriteRow(2, kBrightBar);
  WriteRow(0, kBrightBar);
  EdgePairMeasures m{};
  ASSERT_EQ(MeasureBandEdgePairs(0, 1, 17, 1, 30, 50, 3, 1000, 1000, 512, 1, &m), 0);
  ASSERT_EQ(m.count, 1);
  EXPECT_EQ(m.width[0], 192);  // length gain 2
  // The length factor acts on widths and leaves positions alone: the width is 96 x 512 / 256 =
  // 192, while the centre stays at 136.
  EXPECT_EQ(m.centreX[0], 136);
  EdgePairMeans means{};
  // A marker value: measuring fills the count and the means but must keep the factor that
  // calibration stored in the same record.
  means.lengthFactor = 777;
  ASSERT_EQ(MeasureBandMeans(0, 1, 17, 1, 30, 50, 3, 1000, 1000, 1, &means), 0);
  EXPECT_EQ(means.count, 1);
  EXPECT_EQ(means.meanWidth, 96);
  EXPECT_EQ(means.meanPitch, 0);
  EXPECT_EQ(means.lengthFactor, 777);
}

TEST_F(EdgeVariantsTest, RefusedOffsetBlockLeavesTheRecordAlone) {
  WriteRow(1, kBrightBar);
  EdgePairMeasures m{};
  m.count = 777;
  // failAt counts requests from the start of the board, so one more than the number made so far
  // refuses the next one, which is made inside the call.
  board().blocks.failAt = board().blocks.requests + 1;
  EXPECT_EQ(MeasureBandEdgePairs(0, 1, 17, 1, 30, 50, 3, 1000, 1000, 256, 1, &m), -1);
  EXPECT_EQ(m.count, 777);
  EXPECT_EQ(board().blocks.live.size(), 8u);  // only the engine's buffers
}

TEST_F(EdgeVariantsTest, MeanMeasuresOfOneAndTwoBars) {
  EdgePairMeans means{};
  WriteRow(1, kBrightBar);
  ASSERT_EQ(MeasureMeanEdgePairs(0, 1, 17, 1, 30, 50, 1, 1000, 1000, &means), 0);
  EXPECT_EQ(means.count, 1);
  EXPECT_EQ(means.meanWidth, 96);
  EXPECT_EQ(means.meanPitch, 0);
  WriteRow(1, kTwoBars);
  ASSERT_EQ(MeasureMeanEdgePairs(0, 1, 19, 1, 30, 50, 1, 1000, 1000, &means), 0);
  EXPECT_EQ(means.count, 2);
  EXPECT_EQ(means.meanWidth, 64);
  // The first pair's pitch of 0 is left out of the mean; with it the result would be (0 + 128) / 2
  // = 64.
  EXPECT_EQ(means.meanPitch, 128);
  // Aspect: y lengths count half on a vertical line with pixels twice as wide as high.
  WriteColumn(5, kTwoBars);
  ASSERT_EQ(MeasureMeanEdgePairs(5, 0, 5, 19, 30, 50, 1, 2, 1, &means), 0);
  EXPECT_EQ(means.meanWidth, 32);
  EXPECT_EQ(means.meanPitch, 64);
}

TEST_F(EdgeVariantsTest, MeanOverThreeLinesCountsALineWithoutPairsAsZero) {
  // On row 0 the third line (row -1) has no pixel: widths 96, 96 and 0.
  WriteRow(0, kBrightBar);
  WriteRow(1, kBrightBar);
  // The sevens show which fields are written: the first three are replaced and the length factor
  // stays.
  EdgePairMeans means{7, 7, 7, 7};
  ASSERT_EQ(MeasureMeanEdgePairs(0, 0, 17, 0, 30, 50, 3, 1000, 1000, &means), 0);
  // The count comes out as 0 although two of the three lines have a pair, so a count of 0 does not
  // mean that the mean width is 0 as well.
  EXPECT_EQ(means.count, 0);
  EXPECT_EQ(means.meanWidth, 64);
  EXPECT_EQ(means.meanPitch, 0);
  EXPECT_EQ(means.lengthFactor, 7);
  EXPECT_EQ(MeasureMeanEdgePairs(0, 0, 17, 0, 30, 50, 4, 1000, 1000, &means), -4);
  EXPECT_EQ(MeasureMeanEdgePairs(0, 0, 17, 0, 30, 50, 1, 0, 1000, &means), -4);
}

// Each reference gives reference x 256 / mean, for example 400 x 256 / 128 = 800, and two
// references give the average of both. The factor must lie between 1 and 65535. On failure the
// record's factor becomes -1 and its count is kept.
TEST(CalibrateLengthFactor, Table) {
  struct Case {
    int meanPitch, meanWidth, referencePitch, referenceWidth, factor, code;
  };
  const Case cases[] = {
      {128, 64, 400, 0, 800, 0},       // pitch reference only
      {128, 64, 400, 100, 600, 0},     // (800 + 400) / 2
      {128, 64, 0, 100, 400, 0},       // width reference only
      {1, 64, 300, 0, -1, -4},         // 76800 is above 65535
      {1000, 64, 1, 0, -1, -4},        // 0 is below 1
      {128, 64, 0, 0, -1, -4},         // no reference
      {0, 64, 400, 0, -1, -4},         // the needed mean is 0
      {128, 0, 400, 100, -1, -4},      // both references, one mean 0
      {256, 256, 65535, 0, 65535, 0},  // the largest factor
  };
  for (const Case& c : cases) {
    // The fields are count, mean pitch, mean width and length factor, in that order.
    EdgePairMeans means{3, c.meanPitch, c.meanWidth, 0};
    EXPECT_EQ(CalibrateLengthFactor(&means, c.referencePitch, c.referenceWidth), c.code);
    EXPECT_EQ(means.lengthFactor, c.factor);
    EXPECT_EQ(means.count, 3);
  }
}

TEST_F(EdgeVariantsTest, CalibratedFactorGivesLengthsInTheReferenceUnit) {
  // Two bars 8 pixels apart (pitch 128) that the reference says are 400 units apart.
  WriteRow(1, kTwoBars);
  EdgePairMeans means{};
  ASSERT_EQ(MeasureMeanEdgePairs(0, 1, 19, 1, 30, 50, 1, 1000, 1000, &means), 0);
  ASSERT_EQ(CalibrateLengthFactor(&means, 400, 0), 0);
  ASSERT_EQ(means.lengthFactor, 800);
  EdgePairMeasures m{};
  // The factor of 800 turns the pitch into 128 x 800 / 256 = 400 and the width into 64 x 800 / 256
  // = 200.
  ASSERT_EQ(MeasureEdgePairs(0, 1, 19, 1, 30, 50, 1, 1000, 1000, means.lengthFactor, &m), 0);
  EXPECT_EQ(m.pitch[1], 400);
  EXPECT_EQ(m.width[0], 200);
}

TEST(PerpendicularOffsets, Table) {
  struct Case {
    const char* name;
    int dx, dy;
    std::vector<std::pair<int, int>> offsets;
  };
  const Case cases[] = {
      {"right", 10, 0, {{0, -1}, {0, -2}, {0, -3}}},
      {"left", -10, 0, {{0, 1}, {0, 2}, {0, 3}}},
      {"down", 0, 10, {{1, 0}, {2, 0}, {3, 0}}},
      {"up", 0, -10, {{-1, 0}, {-2, 0}, {-3, 0}}},
      {"down right 45", 5, 5, {{1, -1}, {2, -2}, {3, -3}}},
      {"shallow", 4, 1, {{0, -1}, {0, -2}, {1, -3}, {1, -4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Entry 0 is the line itself, so m offsets need m + 1 entries; the longest case has 4.
    BandOffset offsets[5];
    const int m = int(c.offsets.size());
    // (dy, -dx) is the line's direction turned by a right angle. A line to the right gives (0,
    // -10), so its offsets go up the frame, one pixel a step along the longer axis. For the
    // shallow line x grows by 1/4 a step and is rounded: 0.25 and 0.5 to 0, 0.75 to 1.
    PerpendicularOffsets(c.dy, -c.dx, offsets, m);
    EXPECT_EQ(offsets[0].x, 0);
    EXPECT_EQ(offsets[0].y, 0);
    std::vector<std::pair<int, int>> got;
    for (int k = 1; k <= m; ++k) got.push_back({offsets[k].x, offsets[k].y});
    EXPECT_EQ(got, c.offsets);
  }
}

TEST_F(EdgeVariantsTest, ResetScanClearsSamplesAndFlags) {
  WriteRow(1, kBrightBar);
  EdgePairResult r{};
  ASSERT_EQ(LocateEdgePairs(0, 1, 17, 1, 30, 50, &r), 0);
  // Makes sure there is a mark to clear, so that the zero counts below mean something. They run
  // over a whole frame width because sampleCount is 0 by then.
  ASSERT_EQ(edgePairArea.risePeak[6], 255);
  ResetScan();
  EXPECT_EQ(edgePairArea.sampleCount, 0);
  for (const std::uint8_t* flags :
       {edgePairArea.risePeak, edgePairArea.fallPeak, edgePairArea.greyMax, edgePairArea.greyMin})
    EXPECT_EQ(std::count(flags, flags + W, 255), 0);
}

TEST_F(EdgeVariantsTest, EdgeCrossIsTwoLines) {
  board().trace.Clear();
  // Each arm reaches 2 pixels to both sides of the centre: x 8 to 12 on row 20, then y 18 to 22 on
  // column 10.
  DrawEdgeCross(10, 20);
  std::vector<std::vector<int>> lines;
  for (const sim::TraceRecord& t : Commands(Cmd::DrawLineValue))
    lines.push_back({t.Word(1), t.Word(2), t.Word(3), t.Word(4), t.Word(5)});
  EXPECT_EQ(lines, (std::vector<std::vector<int>>{{8, 20, 12, 20, -1}, {10, 18, 10, 22, -1}}));
}

}  // namespace
