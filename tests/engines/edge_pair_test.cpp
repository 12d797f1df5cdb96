// The edge-pair engine's entries over frame memory 0 of the simulated board: lifecycle, checks
// and codes, the parallel scans and their averaging, the marks, and random lines.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "profile_frame.h"

namespace {

constexpr int W = sim::kFrameWidth;
constexpr int H = sim::kFrameHeight;

const std::vector<int> kBrightBar = Expand({{10, 6}, {200, 6}, {10, 6}});

class EdgePairTest : public ProfileTest {
 protected:
  int Measure(int x0, int y0, int x1, int y1, int slope = 30, int level = 50, int lines = 1,
              int pixelWidth = 1000) {
    return MeasureEdgePairs(x0, y0, x1, y1, slope, level, lines, pixelWidth, 1000, 256, &measures_);
  }
  // Every column of the caller's record holds this until the engine writes it.
  void Prefill(int value) {
    measures_.count = value;
    std::fill_n(measures_.pitch, kMaxEdgePairs, value);
    std::fill_n(measures_.width, kMaxEdgePairs, value);
    std::fill_n(measures_.centreX, kMaxEdgePairs, value);
    std::fill_n(measures_.centreY, kMaxEdgePairs, value);
  }
  EdgePairMeasures measures_{};
};

TEST_F(EdgePairTest, OpenTakesEightBuffersAndCloseReturnsThem) {
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  EXPECT_EQ(edgePairArea.state, 0x4F504F4Bu);
  EXPECT_EQ(edgePairArea.frameWidth, W);
  EXPECT_EQ(edgePairArea.frameHeight, H);
  EXPECT_EQ(board().blocks.live.size(), 8u);
  for (auto [address, bytes] : board().blocks.live) EXPECT_EQ(bytes, size_t{4 * W});
  CloseEdgePairEngine();
  EXPECT_EQ(edgePairArea.state, 0x434C4F4Bu);
  EXPECT_TRUE(board().blocks.live.empty());
  EXPECT_EQ(board().blocks.badReleases, 0);
}

TEST_F(EdgePairTest, OpenFailingOnAnyBufferReleasesAllItTook) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("buffer " + std::to_string(n));
    board().trace.Clear();
    board().blocks.failAt = board().blocks.requests + n;
    std::uint32_t before = edgePairArea.state;
    EXPECT_EQ(OpenEdgePairEngine(), -1);
    EXPECT_EQ(Commands(Cmd::AllocWorkMemory).size(), 8u);  // every request is made
    EXPECT_EQ(Releases(321).size(), 7u);
    EXPECT_TRUE(board().blocks.live.empty());
    EXPECT_EQ(edgePairArea.state, before);
    EXPECT_EQ(edgePairArea.samples, nullptr);
    EXPECT_EQ(edgePairArea.greyMin, nullptr);
  }
  EXPECT_EQ(board().blocks.badReleases, 0);
}

TEST_F(EdgePairTest, OpenTwiceDoesNotLoseTheFirstBuffers) {
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  EXPECT_EQ(board().blocks.live.size(), 8u);
  CloseEdgePairEngine();
  EXPECT_TRUE(board().blocks.live.empty());
}

TEST_F(EdgePairTest, LifecycleCodes) {
  EXPECT_EQ(Measure(0, 1, 17, 1), -2);  // before the first open the frame is 0 x 0
  EXPECT_EQ(Measure(0, 0, 0, 0), -2);
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  CloseEdgePairEngine();
  EXPECT_EQ(Measure(0, 1, 17, 1), -3);
  EXPECT_EQ(Measure(0, 1, 17, 1, 101), -3);  // the state is checked before the thresholds
  EXPECT_EQ(Measure(0, 1, W, 1), -2);        // and the line before the state
}

struct CheckCase {
  const char* name;
  int x0, y0, x1, y1, slope, level, lines, pixelWidth;
  int code;
};

TEST_F(EdgePairTest, ChecksInTheirOrder) {
  const CheckCase cases[] = {
      {"start equals end", 5, 5, 5, 5, 30, 50, 1, 1000, -2},
      {"x1 = W", 0, 1, W, 1, 30, 50, 1, 1000, -2},
      {"y1 = H", 3, 0, 3, H, 30, 50, 1, 1000, -2},
      {"x0 = -1", -1, 1, 10, 1, 30, 50, 1, 1000, -2},
      {"whole diagonal", 0, 0, W - 1, H - 1, 30, 50, 1, 1000, 0},
      {"slope 0", 0, 1, 17, 1, 0, 50, 1, 1000, 0},
      {"slope 100", 0, 1, 17, 1, 100, 50, 1, 1000, 0},
      {"slope -1", 0, 1, 17, 1, -1, 50, 1, 1000, -4},
      {"slope 101", 0, 1, 17, 1, 101, 50, 1, 1000, -4},
      {"level 0", 0, 1, 17, 1, 30, 0, 1, 1000, 0},
      {"level 100", 0, 1, 17, 1, 30, 100, 1, 1000, 0},
      {"level -1", 0, 1, 17, 1, 30, -1, 1, 1000, -4},
      {"level 101", 0, 1, 17, 1, 30, 101, 1, 1000, -4},
      {"lines 0", 0, 1, 17, 1, 30, 50, 0, 1000, -4},
      {"lines 4", 0, 1, 17, 1, 30, 50, 4, 1000, -4},
      {"lines 3", 0, 1, 17, 1, 30, 50, 3, 1000, 0},
      {"pixel width 0", 0, 1, 17, 1, 30, 50, 1, 0, -4},
      {"bad line before bad slope", 0, 1, W, 1, 101, 50, 1, 1000, -2},
  };
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Measure(c.x0, c.y0, c.x1, c.y1, c.slope, c.level, c.lines, c.pixelWidth), c.code);
  }
  CloseEdgePairEngine();
}

TEST_F(EdgePairTest, SingleLineMeasuresEqualTheScanAndLocateGivesItsPairs) {
  WriteRow(1, Expand({{10, 4}, {200, 4}, {10, 4}, {200, 4}, {10, 4}}));
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  ASSERT_EQ(Measure(0, 1, 19, 1), 0);
  EdgePairResult r{};
  ASSERT_EQ(LocateEdgePairs(0, 1, 19, 1, 30, 50, &r), 0);
  CloseEdgePairEngine();
  ASSERT_EQ(measures_.count, 2);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(std::vector<int>(measures_.width, measures_.width + 2), (std::vector<int>{64, 64}));
  EXPECT_EQ(std::vector<int>(measures_.pitch, measures_.pitch + 2), (std::vector<int>{0, 128}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(measures_.centreX[i], (r.riseX[i] + r.fallX[i]) / 2);
    EXPECT_EQ(measures_.centreY[i], 16);
  }
}

TEST_F(EdgePairTest, LineWithoutEdgesMeasuresNoPair) {
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  Prefill(777);
  EXPECT_EQ(Measure(0, 1, 100, 1), 0);
  EXPECT_EQ(measures_.count, 0);
  EXPECT_EQ(measures_.width[0], 777);
  CloseEdgePairEngine();
}

TEST_F(EdgePairTest, FailedScanLeavesTheCallersRecordAlone) {
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  Prefill(777);
  board().frames.currentGray = 7;  // never allocated: no frame address
  EXPECT_EQ(Measure(0, 1, 17, 1), -999);
  EXPECT_EQ(measures_.count, 777);
  EXPECT_EQ(measures_.centreX[0], 777);
  CloseEdgePairEngine();
}

// The per-line measures show which row or column each parallel scan ran on.
struct ParallelCase {
  const char* name;
  int x0, y0, x1, y1;
  std::vector<int> across;  // row (horizontal lines) or column (vertical) of scans 0, 1, 2
};

TEST_F(EdgePairTest, ThreeParallelLinesStepAcrossTheLine) {
  // A bright bar over rows 0 to 40 at x 6 to 11, and one over columns 0 to 40 at y 6 to 11.
  for (int y = 0; y <= 40; ++y) WriteRow(y, kBrightBar);
  for (int x = 0; x <= 40; ++x) WriteColumn(x, kBrightBar);
  const ParallelCase cases[] = {
      {"to the right", 0, 20, 17, 20, {21, 20, 19}},
      {"to the left", 17, 20, 0, 20, {19, 20, 21}},
      {"downwards", 20, 0, 20, 17, {19, 20, 21}},
      {"upwards", 20, 17, 20, 0, {21, 20, 19}},
  };
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  for (const ParallelCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Measure(c.x0, c.y0, c.x1, c.y1, 30, 50, 3), 0);
    bool horizontal = c.y0 == c.y1;
    for (int s = 0; s < 3; ++s) {
      const EdgePairMeasures& m = edgePairArea.scanMeasures[s];
      ASSERT_EQ(m.count, 1);
      EXPECT_EQ(horizontal ? m.centreY[0] : m.centreX[0], 16 * c.across[s]);
    }
  }
  CloseEdgePairEngine();
}

TEST_F(EdgePairTest, DiagonalLineStepsDiagonally) {
  // Grey by x + y: every diagonal running down to the right meets a bar at the same distance from
  // its start, so the shifted starts show in the centres.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) Put(x, y, x + y >= 40 && x + y <= 50 ? 200 : 10);
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  ASSERT_EQ(Measure(10, 10, 30, 30, 30, 50, 3), 0);
  const EdgePairMeasures* m = edgePairArea.scanMeasures;
  ASSERT_EQ(m[0].count, 1);
  EXPECT_EQ(m[1].centreX[0] - m[0].centreX[0], 16);  // step (+1, -1): starts (9, 11), (10, 10)
  EXPECT_EQ(m[1].centreY[0] - m[0].centreY[0], -16);
  EXPECT_EQ(m[2].centreX[0] - m[1].centreX[0], 16);
  EXPECT_EQ(edgePairArea.sampleX[0], 11);  // the last scan's samples stay in the work area
  EXPECT_EQ(edgePairArea.sampleY[0], 9);
  CloseEdgePairEngine();
}

TEST_F(EdgePairTest, ThreeLinesOnRowZeroFindNoPairOnRowMinusOne) {
  WriteRow(0, kBrightBar);
  WriteRow(1, kBrightBar);
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  Prefill(777);
  ASSERT_EQ(Measure(0, 0, 17, 0, 30, 50, 3), 0);
  EXPECT_EQ(edgePairArea.scanMeasures[0].count, 1);  // row 1
  EXPECT_EQ(edgePairArea.scanMeasures[2].count, 0);  // row -1: no pixel
  EXPECT_EQ(measures_.count, 0);
  EXPECT_EQ(measures_.centreX[0], 777);
  CloseEdgePairEngine();
}

TEST_F(EdgePairTest, AveragingUsesTheSmallestCountAndTruncates) {
  // Row 21 (scanned first): 4 bars; row 20: 3 bars; row 19: 2 bars. The first bar ends in 10,
  // 60 and 60 (grey at x 12), so its falling edge lies at 184, 186 and 186: centres 136, 137,
  // 137, whose mean 136.67 truncates to 136.
  auto bars = [](int count, int edge) {
    std::vector<int> v = Expand({{10, 6}, {200, 6}, {10, 6}});
    v[12] = edge;
    for (int k = 1; k < count; ++k) {
      std::vector<int> more = Expand({{200, 6}, {10, 6}});
      v.insert(v.end(), more.begin(), more.end());
    }
    return v;
  };
  WriteRow(21, bars(4, 60));
  WriteRow(20, bars(3, 10));
  WriteRow(19, bars(2, 60));
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  Prefill(777);
  ASSERT_EQ(Measure(0, 20, 60, 20, 30, 50, 3), 0);
  EXPECT_EQ(edgePairArea.scanMeasures[0].count, 4);
  EXPECT_EQ(edgePairArea.scanMeasures[1].count, 3);
  EXPECT_EQ(edgePairArea.scanMeasures[2].count, 2);
  EXPECT_EQ(measures_.count, 2);
  EXPECT_EQ(measures_.centreX[0], 136);
  EXPECT_EQ(measures_.centreY[0], 16 * 20);
  EXPECT_EQ(measures_.centreX[2], 777);
  EXPECT_EQ(measures_.width[2], 777);
  // LocateEdgePairs rescans the middle line.
  EdgePairResult r{};
  ASSERT_EQ(LocateEdgePairs(0, 20, 60, 20, 30, 50, &r), 0);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.fallX[0], 184);
  CloseEdgePairEngine();
}

TEST_F(EdgePairTest, MarksAreCrossesOnBothEdgesAndSurviveTheClose) {
  // Rising edge at x 50.5 (808), falling at 56.5 (904), on row 20 (320).
  WriteRow(20, std::vector<int>(31, 10), 40);
  WriteRow(20, kBrightBar, 45);
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  EdgePairResult r{};
  ASSERT_EQ(LocateEdgePairs(40, 20, 70, 20, 30, 50, &r), 0);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.riseX[0], 808);
  EXPECT_EQ(r.riseY[0], 320);
  CloseEdgePairEngine();
  board().trace.Clear();
  // Without host display the board answers the display reduction with 1: marks at full size.
  DrawEdgePairMarks();
  auto lines = [this] {
    std::vector<std::vector<int>> out;
    for (const sim::TraceRecord& t : Commands(Cmd::DrawLineValue))
      out.push_back({t.Word(1), t.Word(2), t.Word(3), t.Word(4), t.Word(5)});
    board().trace.Clear();
    return out;
  };
  EXPECT_EQ(Commands(Cmd::GetDisplayReduction).size(), 1u);
  EXPECT_EQ(
      lines(),
      (std::vector<std::vector<int>>{
          {48, 20, 52, 20, -1}, {50, 18, 50, 22, -1}, {54, 20, 58, 20, -1}, {56, 18, 56, 22, -1}}));
  // In host display mode with reduction 2 the same edges are drawn at half their positions.
  board().hostDisplay.reduction = 2;
  DrawEdgePairMarks();
  auto reduced = lines();
  ASSERT_EQ(reduced.size(), 4u);
  EXPECT_EQ(reduced[0][0] + reduced[0][2], 2 * 25) << "the first cross centred on (25, 10)";
  EXPECT_EQ(reduced[0][1], 10);
  EXPECT_EQ(reduced[1][0], 25);
  EXPECT_EQ(reduced[1][1] + reduced[1][3], 2 * 10);
}

// Random frames and lines: inside, partly outside and wholly outside the frame, any thresholds
// and band widths. Run under the address sanitizer this shows that no line reads or writes
// outside frame memory or the buffers; every edge found lies on the sampled part of the line.
TEST_F(EdgePairTest, RandomLinesStayInsideTheirBuffers) {
  std::mt19937 rng(20261222);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) Put(x, y, ((x / 7 + y / 5) % 2 ? 180 : 30) + uniform(0, 40));
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  auto coordinate = [&](int size) {
    switch (uniform(0, 3)) {
      case 0:
        return uniform(-3000, 3000);
      case 1:
        return uniform(-5, 5) + (uniform(0, 1) ? 0 : size - 1);
      default:
        return uniform(0, size - 1);
    }
  };
  for (int run = 0; run < 1500; ++run) {
    const int x0 = coordinate(W), y0 = coordinate(H), x1 = coordinate(W), y1 = coordinate(H);
    const int slope = uniform(0, 100), level = uniform(0, 100);
    const int band = 2 * uniform(0, 4) + 1;
    SCOPED_TRACE(std::to_string(x0) + "," + std::to_string(y0) + " - " + std::to_string(x1) + "," +
                 std::to_string(y1) + " band " + std::to_string(band));
    EdgePairResult r{};
    int code = run % 2 ? LocateEdgePairs(x0, y0, x1, y1, slope, level, &r)
                       : ScanBandEdgePairs(x0, y0, x1, y1, slope, level, band, uniform(0, 1));
    ASSERT_EQ(code, 0);
    ASSERT_LE(edgePairArea.sampleCount, edgePairArea.capacity);
    ASSERT_LE(edgePairArea.pairCount, kMaxEdgePairs);
    if (edgePairArea.sampleCount == 0) {
      ASSERT_EQ(edgePairArea.pairCount, 0);
      continue;
    }
    const int n = edgePairArea.sampleCount;
    const auto [minX, maxX] = std::minmax_element(edgePairArea.sampleX, edgePairArea.sampleX + n);
    const auto [minY, maxY] = std::minmax_element(edgePairArea.sampleY, edgePairArea.sampleY + n);
    for (int i = 0; i < edgePairArea.pairCount; ++i) {
      for (int ex : {edgePairArea.riseX[i], edgePairArea.fallX[i]}) {
        EXPECT_GE(ex, 16 * *minX - 16);
        EXPECT_LE(ex, 16 * *maxX + 16);
      }
      for (int ey : {edgePairArea.riseY[i], edgePairArea.fallY[i]}) {
        EXPECT_GE(ey, 16 * *minY - 16);
        EXPECT_LE(ey, 16 * *maxY + 16);
      }
    }
    int lines = uniform(1, 3);
    int m = MeasureEdgePairs(x0, y0, x1, y1, slope, level, lines, 1000, 1000, 256, &measures_);
    ASSERT_TRUE(m == 0 || m == -2) << m;
    ASSERT_LE(edgePairArea.sampleCount, edgePairArea.capacity);
  }
  CloseEdgePairEngine();
  EXPECT_TRUE(board().blocks.live.empty());
}

}  // namespace
