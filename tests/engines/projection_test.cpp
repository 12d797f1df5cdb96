// ProjectWindow on frame memory 0 of the simulated board, every case with every kernel tier;
// the tiers against each other and a plain sum on random frames and windows.
#include <algorithm>

#include "engine_fixture.h"

namespace {

constexpr std::int32_t kSentinel = 0x5A5A5A5A;
constexpr std::int16_t kStatSentinel = -12345;

struct Projection {
  std::vector<std::int32_t> rows = std::vector<std::int32_t>(480, kSentinel);
  std::vector<std::int32_t> cols = std::vector<std::int32_t>(512, kSentinel);
  ProjectionStats stats{kStatSentinel, kStatSentinel, kStatSentinel,
                        kStatSentinel, kSentinel,     kSentinel};
  int result = 0;
};

class ProjectionTest : public EngineTest, public testing::WithParamInterface<KernelTier> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!UseTier(GetParam())) GTEST_SKIP() << "the processor lacks this tier";
  }
  // Both axes unless one is switched off.
  Projection Project(bool withRows = true, bool withCols = true, int draw = 0, int frame = 0) {
    Projection p;
    p.result = ProjectWindow(frame, withRows ? p.rows.data() : nullptr,
                             withCols ? p.cols.data() : nullptr, &p.stats, draw);
    return p;
  }
  void FillWindow(int x0, int y0, int x1, int y1, std::uint8_t value) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Pixel(0, x, y) = value;
  }
};

// Entries outside [from, to] still hold the sentinel.
void ExpectUntouchedOutside(const std::vector<std::int32_t>& a, int from, int to) {
  for (int k = 0; k < int(a.size()); ++k) {
    if (k >= from && k <= to) continue;
    ASSERT_EQ(a[k], kSentinel) << "entry " << k;
  }
}

TEST_P(ProjectionTest, WindowsInsideOneGroupCoverExactlyTheirColumns) {
  struct Case {
    int x0, x1;
  } cases[] = {{1, 2}, {9, 12}, {5, 6}, {13, 14}, {0, 1}, {6, 7}, {3, 4}, {7, 8}, {505, 511}};
  std::memset(Gray(0), 1, sim::kGrayBytes);
  for (const Case& c : cases) {
    SetWindow(c.x0, 100, c.x1, 102);
    Projection p = Project();
    ASSERT_EQ(p.result, 0);
    for (int x = c.x0; x <= c.x1; ++x) EXPECT_EQ(p.cols[x], 3) << c.x0 << ".." << c.x1;
    for (int y = 100; y <= 102; ++y) EXPECT_EQ(p.rows[y], c.x1 - c.x0 + 1) << c.x0;
    ExpectUntouchedOutside(p.cols, c.x0, c.x1);
    ExpectUntouchedOutside(p.rows, 100, 102);
  }
}

TEST_P(ProjectionTest, UniformWindowsAndTheirStatistics) {
  struct Case {
    std::uint8_t value;
    int x0, y0, x1, y1;
  } cases[] = {
      {0, 3, 5, 40, 60},     {255, 3, 5, 40, 60},     {255, 0, 0, 511, 479},
      {255, 1, 0, 511, 479}, {17, 100, 50, 399, 349}, {255, 8, 0, 15, 479},
  };
  for (const Case& c : cases) {
    std::memset(Gray(0), c.value, sim::kGrayBytes);
    SetWindow(c.x0, c.y0, c.x1, c.y1);
    Projection p = Project();
    int w = c.x1 - c.x0 + 1, h = c.y1 - c.y0 + 1;
    ASSERT_EQ(p.result, 0);
    for (int y = c.y0; y <= c.y1; ++y) ASSERT_EQ(p.rows[y], c.value * w) << y;
    for (int x = c.x0; x <= c.x1; ++x) ASSERT_EQ(p.cols[x], c.value * h) << x;
    // No sum exceeds 0, and none falls below 255 x the count: every position stays at the start.
    EXPECT_EQ(p.stats.yMaxPos, c.y0);
    EXPECT_EQ(p.stats.yMinPos, c.y0);
    EXPECT_EQ(p.stats.xMaxPos, c.x0);
    EXPECT_EQ(p.stats.xMinPos, c.x0);
    EXPECT_EQ(p.stats.yMean, c.value * w);
    EXPECT_EQ(p.stats.xMean, c.value * h);
    ExpectUntouchedOutside(p.rows, c.y0, c.y1);
    ExpectUntouchedOutside(p.cols, c.x0, c.x1);
  }
}

TEST_P(ProjectionTest, TiesGoToTheEarliestRowAndTheLeftmostColumn) {
  SetWindow(10, 20, 19, 29);
  FillWindow(10, 20, 19, 29, 100);
  FillWindow(10, 23, 19, 23, 200);  // rows 23 and 26 share the largest sum
  FillWindow(10, 26, 19, 26, 200);
  FillWindow(10, 21, 19, 21, 10);  // rows 21 and 28 share the smallest sum
  FillWindow(10, 28, 19, 28, 10);
  Projection p = Project();
  EXPECT_EQ(p.stats.yMaxPos, 23);
  EXPECT_EQ(p.stats.yMinPos, 21);

  FillWindow(10, 20, 19, 29, 100);
  FillWindow(12, 20, 12, 29, 50);  // columns 12 and 17 share the smallest sum
  FillWindow(17, 20, 17, 29, 50);
  FillWindow(14, 20, 14, 29, 150);  // columns 14 and 18 share the largest
  FillWindow(18, 20, 18, 29, 150);
  p = Project();
  EXPECT_EQ(p.stats.xMinPos, 12);
  EXPECT_EQ(p.stats.xMaxPos, 14);
}

TEST_P(ProjectionTest, MeansTruncate) {
  SetWindow(0, 0, 1, 1);  // row sums 3 and 4, column sums 2 and 5
  Pixel(0, 0, 0) = 1, Pixel(0, 1, 0) = 2, Pixel(0, 0, 1) = 1, Pixel(0, 1, 1) = 3;
  Projection p = Project();
  EXPECT_EQ(p.rows[0], 3);
  EXPECT_EQ(p.rows[1], 4);
  EXPECT_EQ(p.stats.yMean, 3);
  EXPECT_EQ(p.stats.xMean, 3);
}

TEST_P(ProjectionTest, OneAxisLeavesTheOtherAlone) {
  std::memset(Gray(0), 9, sim::kGrayBytes);
  SetWindow(4, 4, 20, 30);
  Projection onlyX = Project(false, true);
  EXPECT_EQ(onlyX.result, 0);
  ExpectUntouchedOutside(onlyX.rows, 1, 0);
  EXPECT_EQ(onlyX.stats.yMaxPos, kStatSentinel);
  EXPECT_EQ(onlyX.stats.yMinPos, kStatSentinel);
  EXPECT_EQ(onlyX.stats.yMean, kSentinel);
  EXPECT_EQ(onlyX.stats.xMean, 9 * 27);
  Projection onlyY = Project(true, false);
  ExpectUntouchedOutside(onlyY.cols, 1, 0);
  EXPECT_EQ(onlyY.stats.xMaxPos, kStatSentinel);
  EXPECT_EQ(onlyY.stats.xMinPos, kStatSentinel);
  EXPECT_EQ(onlyY.stats.xMean, kSentinel);
  EXPECT_EQ(onlyY.stats.yMean, 9 * 17);
}

TEST_P(ProjectionTest, RefusalsTouchNothing) {
  SetWindow(0, 0, 511, 479);
  board().trace.Clear();
  Projection none = Project(false, false);
  EXPECT_EQ(none.result, -1);
  EXPECT_TRUE(Trace().empty());  // nothing asked, nothing read
  EXPECT_EQ(none.stats.yMean, kSentinel);
  Projection missing = Project(true, true, 0, 7);  // frame memory 7 has no address
  EXPECT_EQ(missing.result, -1);
  ExpectUntouchedOutside(missing.rows, 1, 0);
  ExpectUntouchedOutside(missing.cols, 1, 0);
  EXPECT_EQ(missing.stats.xMean, kSentinel);
}

TEST_P(ProjectionTest, NoWaveformsAsksForNoMemory) {
  SetWindow(0, 0, 511, 479);
  board().trace.Clear();
  ASSERT_EQ(Project().result, 0);
  EXPECT_TRUE(Commands(Cmd::AllocListMemory).empty());
  EXPECT_TRUE(Commands(Cmd::VexaCommand214).empty());
}

// A floating-point computation right after the call works: the MMX state was cleared.
TEST_P(ProjectionTest, FloatingPointWorksAfterTheCall) {
  SetWindow(0, 0, 511, 479);
  ASSERT_EQ(Project().result, 0);
  volatile long double x = 1.5L;
  x = x * 3.0L;
  EXPECT_EQ(static_cast<double>(x), 4.5);
}

// The waveforms as point lists: Y at half the row's mean grey level from the left edge, X at
// half the column's mean grey level up from three pixels above the bottom.
TEST_P(ProjectionTest, WaveformsAreDrawnAsPointLists) {
  std::memset(Gray(0), 100, sim::kGrayBytes);
  FillWindow(40, 30, 49, 59, 200);  // the columns 40 to 49 are brighter
  SetWindow(20, 30, 69, 59);        // W = 50, H = 30
  board().trace.Clear();
  ASSERT_EQ(Project(true, true, 1).result, 0);
  std::vector<int> codes;
  for (const sim::TraceRecord& r : Trace())
    if (r.code == 322 || (r.code == 323 && r.words[1] != 0) || r.code == 214)
      codes.push_back(r.code);
  EXPECT_EQ(codes, (std::vector<int>{322, 214, 323, 322, 214, 323}));
  ASSERT_EQ(Commands(Cmd::AllocListMemory).size(), 2u);
  EXPECT_EQ(Commands(Cmd::AllocListMemory)[0].Word(1), 4 * 30);
  EXPECT_EQ(Commands(Cmd::AllocListMemory)[1].Word(1), 4 * 50);
  const sim::TraceRecord draw = Commands(Cmd::VexaCommand214)[0];
  EXPECT_EQ((std::vector<int>{draw.Word(1), draw.Word(2), draw.Word(4), draw.Word(5)}),
            (std::vector<int>{2, 30, 1, -1}));
  EXPECT_TRUE(board().blocks.live.empty());
  // Each row averages (10 x 200 + 40 x 100) / 50 = 120: the Y waveform runs down x = 60.
  for (int y = 30; y <= 59; ++y) EXPECT_EQ(board().overlay.At(60, y), 192) << y;
  EXPECT_EQ(board().overlay.At(60, 29), 0);
  // The X waveform: 50 up from 477 over the dim columns, 100 up over the bright ones.
  EXPECT_EQ(board().overlay.At(20, 427), 192);
  EXPECT_EQ(board().overlay.At(45, 377), 192);
  EXPECT_EQ(board().overlay.At(39, 410), 192);  // the joining line from (39, 427) to (40, 377)
  EXPECT_EQ(board().overlay.At(40, 390), 192);
  EXPECT_EQ(board().overlay.At(70, 427), 0);
}

TEST_P(ProjectionTest, RefusedWaveformBuffers) {
  struct Case {
    int failAt;
    size_t drawn;
  } cases[] = {{1, 0}, {2, 1}};
  std::memset(Gray(0), 50, sim::kGrayBytes);
  for (const Case& c : cases) {
    Restart(settings_);
    UseTier(GetParam());
    board().blocks.failAt = c.failAt;
    SetWindow(10, 10, 40, 40);
    std::memset(Gray(0), 50, sim::kGrayBytes);
    Projection p = Project(true, true, 1);
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(Commands(Cmd::VexaCommand214).size(), c.drawn);
    EXPECT_EQ(p.rows[10], 50 * 31);  // the projections and statistics are complete
    EXPECT_EQ(p.stats.xMean, 50 * 31);
    EXPECT_EQ(board().overlay.At(25, 20) != 0, c.drawn == 1);
    EXPECT_TRUE(board().blocks.live.empty());
  }
}

// In host display mode the waveforms go to display positions: frame positions divided by the
// reduction, the X waveform measured up from the screen's bottom. A board that answers no
// reduction (here NotSupported for 329) is drawn unreduced.
TEST_P(ProjectionTest, HostDisplayWaveformsWithoutAReduction) {
  sim::BoardSettings s;
  s.notSupported = {328, 329};
  Restart(s);
  UseTier(GetParam());
  std::memset(Gray(0), 64, sim::kGrayBytes);
  SetWindow(5, 6, 7, 8);
  ASSERT_EQ(Project(true, true, 1).result, 0);
  const auto lists = Commands(Cmd::VexaCommand214);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].Word(2), 3);
  EXPECT_EQ(board().overlay.At(32, 6), 192);
  EXPECT_EQ(board().overlay.At(5, 480 - 3 - 32), 192);
}

TEST_P(ProjectionTest, HostDisplayWaveformsAreReduced) {
  sim::BoardSettings s;
  s.hostDisplay = 2;
  Restart(s);
  if (IsHostDisplay() == 0) GTEST_SKIP() << "this board does not model host display mode";
  UseTier(GetParam());
  std::memset(Gray(0), 64, sim::kGrayBytes);
  SetWindow(5, 6, 12, 11);  // rows 6, 8, 10 and columns 6, 8, 10, 12 are shown
  int s2 = GetDisplayReduction(), bottom = GetScreenHeight();
  ASSERT_EQ(s2, 2);
  ASSERT_EQ(Project(true, true, 1).result, 0);
  const auto lists = Commands(Cmd::VexaCommand214);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].Word(2), 3);
  EXPECT_EQ(lists[1].Word(2), 4);
  EXPECT_EQ(board().overlay.At(32, 3), 192);
  EXPECT_EQ(board().overlay.At(3, bottom - 3 - 32), 192);
  EXPECT_EQ(board().overlay.At(6, bottom - 3 - 32), 192);
}

INSTANTIATE_TEST_SUITE_P(Tiers, ProjectionTest, testing::ValuesIn(AllTiers()), TierName);

// --- Every tier against a plain sum, on random frames and windows ------------------------------

struct Window {
  int x0, y0, x1, y1;
};

// The window classes in turn: inside one 4- or 8-pixel group, starting at x0 mod 8 = 1 to 7,
// ending at the last column, taller than 256 rows, one row or one column, and any.
Window RandomWindow(Random& rng, int round) {
  int y0 = rng.Below(480), y1 = rng.Between(y0, 479);
  int x0 = rng.Below(512), x1 = rng.Between(x0, 511);
  switch (round % 7) {
    case 0: {
      int group = rng.Below(128) * 4, a = rng.Between(1, 3);
      return {group + a, y0, group + rng.Between(a, 3), y1};
    }
    case 1: {
      int group = rng.Below(64) * 8, a = rng.Between(1, 7);
      return {group + a, y0, group + rng.Between(a, 7), y1};
    }
    case 2: {
      int start = rng.Below(63) * 8 + rng.Between(1, 7);
      return {start, y0, rng.Between(start, 511), y1};
    }
    case 3:
      return {x0, y0, 511, y1};
    case 4: {
      int top = rng.Below(480 - 257);
      return {x0, top, x1, rng.Between(top + 256, 479)};
    }
    case 5:
      return rng.Below(2) ? Window{x0, y0, x1, y0} : Window{x0, y0, x0, y1};
    default:
      return {x0, y0, x1, y1};
  }
}

// The plain definition of one axis: out[k] = sum(k) for k from first to last, each a sum of
// `pixels` pixels; max starts at 0, min at 255 x pixels, and only strictly larger (smaller) sums
// move them.
template <typename Sum>
void ReferenceAxis(Sum sum, int first, int last, int pixels, std::vector<std::int32_t>& out,
                   std::int16_t& maxPos, std::int16_t& minPos, std::int32_t& mean) {
  std::int64_t total = 0, max = 0, min = 255 * pixels;
  maxPos = minPos = static_cast<std::int16_t>(first);
  for (int k = first; k <= last; ++k) {
    std::int32_t s = sum(k);
    out[k] = s;
    total += s;
    if (s > max) max = s, maxPos = static_cast<std::int16_t>(k);
    if (s < min) min = s, minPos = static_cast<std::int16_t>(k);
  }
  mean = static_cast<std::int32_t>(total / (last - first + 1));
}

Projection Reference(const std::uint8_t* frame, const Window& w, bool withRows, bool withCols) {
  Projection p;
  int width = w.x1 - w.x0 + 1, height = w.y1 - w.y0 + 1;
  auto rowSum = [&](int y) {
    std::int32_t s = 0;
    for (int x = w.x0; x <= w.x1; ++x) s += frame[y * 512 + x];
    return s;
  };
  auto columnSum = [&](int x) {
    std::int32_t s = 0;
    for (int y = w.y0; y <= w.y1; ++y) s += frame[y * 512 + x];
    return s;
  };
  if (withRows)
    ReferenceAxis(rowSum, w.y0, w.y1, width, p.rows, p.stats.yMaxPos, p.stats.yMinPos,
                  p.stats.yMean);
  if (withCols)
    ReferenceAxis(columnSum, w.x0, w.x1, height, p.cols, p.stats.xMaxPos, p.stats.xMinPos,
                  p.stats.xMean);
  return p;
}

std::string Describe(const Window& w, bool rows, bool cols, int round) {
  return "round " + std::to_string(round) + " window " + std::to_string(w.x0) + "," +
         std::to_string(w.y0) + "," + std::to_string(w.x1) + "," + std::to_string(w.y1) +
         (rows ? " Y" : "") + (cols ? " X" : "");
}

// The frame memories of the simulated board are exactly 512 x 480 bytes, so under the address
// sanitizer a kernel that reads past the frame's end (windows ending at column 511 of row 479) or
// before its start fails here.
using ProjectionIdentityTest = EngineTest;

TEST_F(ProjectionIdentityTest, EveryTierGivesThePlainSumsOnRandomFramesAndWindows) {
  board().trace.Keep(false);
  Random rng(20261222);
  std::vector<KernelTier> tiers;
  for (KernelTier t : AllTiers())
    if (UseTier(t)) tiers.push_back(t);
  ASSERT_FALSE(tiers.empty());
  for (int round = 0; round < 3000; ++round) {
    RandomFrame(rng, Gray(0), sim::kGrayBytes, round % 5 == 4 ? 1 : round % 11 == 10 ? 2 : 0);
    Window w = RandomWindow(rng, round);
    bool withRows = rng.Below(4) != 0, withCols = !withRows || rng.Below(3) != 0;
    ASSERT_EQ(SetProcessWindow(w.x0, w.y0, w.x1, w.y1), 0);
    Projection expected = Reference(Gray(0), w, withRows, withCols);
    for (KernelTier tier : tiers) {
      ForceKernels(tier);
      Projection p;
      p.result = ProjectWindow(0, withRows ? p.rows.data() : nullptr,
                               withCols ? p.cols.data() : nullptr, &p.stats, 0);
      std::string what = Describe(w, withRows, withCols, round) + " " + KernelTierName(tier);
      ASSERT_EQ(p.result, 0) << what;
      ASSERT_EQ(p.rows, expected.rows) << what;  // sentinels outside the window included
      ASSERT_EQ(p.cols, expected.cols) << what;
      ASSERT_EQ(std::memcmp(&p.stats, &expected.stats, sizeof p.stats), 0) << what;
    }
  }
}

// Windows of at most 32 columns (one load per row in the AVX2 tier, moved back at the right edge)
// and just wider, at the frame's edges and across the blocks of 128 rows, with each axis alone
// and both.
TEST_F(ProjectionIdentityTest, NarrowWindowsAtTheFrameEdgesGiveThePlainSums) {
  board().trace.Keep(false);
  Random rng(321);
  RandomFrame(rng, Gray(0), sim::kGrayBytes, 0);
  struct Span {
    int from, to;
  };
  const Span columns[] = {{0, 0},     {0, 31},    {1, 31},    {0, 30},    {7, 8},
                          {3, 34},    {3, 35},    {250, 281}, {480, 511}, {481, 511},
                          {500, 511}, {511, 511}, {479, 510}, {478, 511}};
  const Span rows[] = {{0, 0},   {0, 7},   {0, 8},     {472, 479},
                       {0, 127}, {0, 128}, {100, 300}, {0, 479}};
  const struct { bool rows, cols; } axes[] = {{true, true}, {true, false}, {false, true}};
  for (const Span& c : columns) {
    for (const Span& r : rows) {
      Window w{c.from, r.from, c.to, r.to};
      ASSERT_EQ(SetProcessWindow(w.x0, w.y0, w.x1, w.y1), 0);
      for (const auto& a : axes) {
        Projection expected = Reference(Gray(0), w, a.rows, a.cols);
        for (KernelTier tier : AllTiers()) {
          if (!UseTier(tier)) continue;
          Projection p;
          p.result = ProjectWindow(0, a.rows ? p.rows.data() : nullptr,
                                   a.cols ? p.cols.data() : nullptr, &p.stats, 0);
          std::string what = Describe(w, a.rows, a.cols, 0) + " " + KernelTierName(tier);
          ASSERT_EQ(p.result, 0) << what;
          ASSERT_EQ(p.rows, expected.rows) << what;
          ASSERT_EQ(p.cols, expected.cols) << what;
          ASSERT_EQ(std::memcmp(&p.stats, &expected.stats, sizeof p.stats), 0) << what;
        }
      }
    }
  }
}

}  // namespace
