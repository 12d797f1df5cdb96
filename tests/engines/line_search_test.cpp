// The line-profile search over profiles written into frame memory of the simulated board; lines
// run to the right along row 1 from x = 0, results in 1/16 pixel.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board.h"
#include "profile_frame.h"

namespace {

constexpr int W = sim::kFrameWidth;
constexpr int H = sim::kFrameHeight;

class LineSearchTest : public ProfileTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(board().blocks.live.empty());
    ProfileTest::TearDown();
  }
  // Writes the profile into row 1 (clearing the rest of the row) and searches it.
  int Search(const std::vector<int>& profile, int raw, int minContrast = 10, int kind = 0) {
    std::fill_n(Frame() + W, W, 0);
    WriteRow(1, profile);
    return SearchLineEdgeMode(0, 1, int(profile.size()) - 1, 1, raw, minContrast, -1, kind, &x_,
                              &y_);
  }
  int SearchInto(const std::vector<int>& profile, int raw, int minContrast = 10, int kind = 0) {
    std::fill_n(Frame() + W, W, 0);
    WriteRow(1, profile);
    return SearchLineEdgeInto(0, 1, int(profile.size()) - 1, 1, raw, minContrast, -1, kind, &x_,
                              &y_, positions_.data(), samples_.data(), work_.data());
  }
  int x_ = -7;
  int y_ = -7;
  std::vector<SearchPoint> positions_ = std::vector<SearchPoint>(W);
  std::vector<std::int32_t> samples_ = std::vector<std::int32_t>(W);
  std::vector<std::int32_t> work_ = std::vector<std::int32_t>(W);
};

const std::vector<int> kStep = {10, 10, 10, 10, 200, 200, 200, 200, 200};
const std::vector<int> kSoftStep = {10, 10, 10, 10, 60, 200, 200, 200, 200, 200};

struct SearchCase {
  const char* name;
  std::vector<int> profile;
  int raw;
  int kind;
  int edgeX;
};

TEST_F(LineSearchTest, Refinements) {
  std::vector<int> falling(kStep.rbegin(), kStep.rend());
  const SearchCase cases[] = {
      // One sign change: the local zero crossing.
      {"step raw", kStep, 1, 0, 56},
      {"step smoothed", kStep, 0, 0, 56},
      {"soft step raw", kSoftStep, 1, 0, 70},
      {"soft step smoothed", kSoftStep, 0, 0, 69},
      {"rising only", kStep, 1, 1, 56},
      {"falling only", falling, 1, 2, 72},
      // The window would start before the first sample: the coarse position.
      {"edge at the start raw", {10, 10, 200, 200, 200, 200, 200, 200, 200}, 1, 0, 32},
      {"edge at the start smoothed", {10, 10, 200, 200, 200, 200, 200, 200, 200}, 0, 0, 32},
      // Several sign changes: the wider zero crossing over the whole profile.
      {"wide raw", {10, 10, 10, 10, 100, 30, 200, 120, 200, 200, 200, 200}, 1, 0, 87},
      {"wide smoothed", {10, 10, 10, 10, 80, 40, 200, 200, 150, 200, 200, 200}, 0, 0, 86},
      {"wide equal slopes", {120, 120, 200, 120, 200, 10, 200, 60, 200, 60, 200}, 1, 0, 64},
      {"wide without weight", {60, 60, 60, 200, 10, 120, 60, 120, 10, 60}, 1, 0, 48},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Search(c.profile, c.raw, 10, c.kind), 0);
    EXPECT_EQ(x_, c.edgeX);
    EXPECT_EQ(y_, 16);
  }
}

TEST_F(LineSearchTest, CoarsePositionIsTheFarEndOfTheStrongestDifference) {
  // A straight ramp around the strongest difference: no sign change in the window.
  ASSERT_EQ(Search({0, 0, 0, 20, 40, 60, 80, 100, 120, 140, 140, 140}, 1, 10), 0);
  EXPECT_EQ(x_, 64);
}

TEST_F(LineSearchTest, FailuresLeaveTheResultsAlone) {
  std::vector<int> falling(kStep.rbegin(), kStep.rend());
  struct Case {
    const char* name;
    std::vector<int> profile;
    int minContrast;
    int kind;
  };
  const Case cases[] = {
      {"contrast below the minimum", kStep, 191, 0},
      {"rising search on a falling profile", falling, 1, 1},
      {"rising search on a flat profile", std::vector<int>(9, 50), 1, 1},
      {"falling search on a rising profile", kStep, 1, 2},
      {"falling search on a flat profile", std::vector<int>(9, 50), 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x_ = y_ = -7;
    EXPECT_EQ(Search(c.profile, 1, c.minContrast, c.kind), -1);
    EXPECT_EQ(SearchInto(c.profile, 1, c.minContrast, c.kind), -1);
    EXPECT_EQ(x_, -7);
    EXPECT_EQ(y_, -7);
  }
  EXPECT_EQ(Search(kStep, 1, 190, 0), 0);  // exactly the spread is enough
}

TEST_F(LineSearchTest, EndPointsOutsideTheFrameAreRefused) {
  WriteRow(1, kStep);
  int code = SearchLineEdgeInto(0, 1, W, 1, 1, 10, -1, 0, &x_, &y_, positions_.data(),
                                samples_.data(), work_.data());
  EXPECT_EQ(code, -1);
  // The block form would read past frame memory; it refuses the same lines.
  EXPECT_EQ(SearchLineEdge(0, 1, W, 1, 1, 10, -1, &x_, &y_), -1);
  EXPECT_EQ(SearchLineEdge(0, -1, 8, -1, 1, 10, -1, &x_, &y_), -1);
  EXPECT_EQ(SearchLineEdge(0, 1, 8, H, 1, 10, -1, &x_, &y_), -1);
  EXPECT_EQ(x_, -7);
  EXPECT_EQ(SearchLineEdgeInto(0, 1, 8, 1, 1, 10, -1, 0, &x_, &y_, nullptr, samples_.data(),
                               work_.data()),
            -1);
  EXPECT_EQ(SearchLineEdge(0, 1, 8, 1, 1, 10, -1, &x_, &y_), 0);
  EXPECT_EQ(x_, 56);
}

TEST_F(LineSearchTest, CallerArraysAlwaysTakeTheLocalCrossing) {
  ASSERT_EQ(SearchInto(kStep, 1), 0);
  EXPECT_EQ(x_, 56);
  ASSERT_EQ(SearchInto(kSoftStep, 0), 0);
  EXPECT_EQ(x_, 69);
  // With several sign changes (160, -270, 380, -330, 280 at samples 3 to 7) the block form takes
  // the wider crossing, the caller-array form the local one from the largest value at 5 to 6.
  const std::vector<int> rough = {120, 120, 200, 120, 200, 10, 200, 60, 200, 60, 200};
  ASSERT_EQ(Search(rough, 1), 0);
  EXPECT_EQ(x_, 64);
  ASSERT_EQ(SearchInto(rough, 1), 0);
  EXPECT_EQ(x_, 80 + 380 * 16 / 710);
  EXPECT_EQ(samples_[4], 200);
  EXPECT_EQ(positions_[4].x, 4);
  EXPECT_EQ(positions_[4].y, 1);
}

TEST_F(LineSearchTest, WorkBlockAndFrame) {
  WriteRow(1, kStep);
  // The block of 16 x 512 bytes is released again.
  board().trace.Clear();
  ASSERT_EQ(SearchLineEdge(0, 1, 8, 1, 1, 10, -1, &x_, &y_), 0);
  ASSERT_EQ(Commands(Cmd::AllocWorkMemory).size(), 1u);
  EXPECT_EQ(Commands(Cmd::AllocWorkMemory)[0].Word(1), 16 * W);
  EXPECT_EQ(Releases(321).size(), 1u);
  // A refused block and a missing frame memory fail.
  board().blocks.failAt = board().blocks.requests + 1;
  EXPECT_EQ(SearchLineEdge(0, 1, 8, 1, 1, 10, -1, &x_, &y_), -1);
  EXPECT_EQ(SearchLineEdge(0, 1, 8, 1, 1, 10, 9, &x_, &y_), -1);
  EXPECT_EQ(SearchLineEdgeInto(0, 1, 8, 1, 1, 10, 9, 0, &x_, &y_, positions_.data(),
                               samples_.data(), work_.data()),
            -1);
  // Another frame memory is searched by its handle.
  int frame = AllocFrameMemory();
  ASSERT_GT(frame, 0);
  std::uint8_t* other = board().frames.Gray(frame);
  for (int x = 0; x < 10; ++x) other[5 * W + x] = std::uint8_t(kSoftStep[x]);
  ASSERT_EQ(SearchLineEdge(0, 5, 9, 5, 1, 10, frame, &x_, &y_), 0);
  EXPECT_EQ(x_, 70);
  EXPECT_EQ(y_, 80);
}

TEST_F(LineSearchTest, ColumnSearchReportsY) {
  WriteColumn(9, kSoftStep, 100);
  ASSERT_EQ(SearchLineEdge(9, 100, 9, 109, 1, 10, -1, &x_, &y_), 0);
  EXPECT_EQ(x_, 144);
  EXPECT_EQ(y_, 16 * 100 + 70);
}

// Random lines of the whole frame: the search reads only frame memory and its block, and an edge
// lies within the line's bounding box.
TEST_F(LineSearchTest, RandomLinesStayInsideTheLine) {
  std::mt19937 rng(7);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) Put(x, y, ((x / 9 + y / 4) % 3) * 80 + uniform(0, 30));
  for (int run = 0; run < 1500; ++run) {
    int x0 = uniform(-20, W + 20), y0 = uniform(-20, H + 20);
    int x1 = uniform(-20, W + 20), y1 = uniform(-20, H + 20);
    bool inside = x0 >= 0 && x0 < W && x1 >= 0 && x1 < W && y0 >= 0 && y0 < H && y1 >= 0 && y1 < H;
    int ex = -7, ey = -7;
    int code = run % 2 ? SearchLineEdgeMode(x0, y0, x1, y1, uniform(0, 1), uniform(0, 60), -1,
                                            uniform(0, 2), &ex, &ey)
                       : SearchLineEdgeInto(x0, y0, x1, y1, uniform(0, 1), uniform(0, 60), -1,
                                            uniform(0, 2), &ex, &ey, positions_.data(),
                                            samples_.data(), work_.data());
    if (!inside) {
      ASSERT_EQ(code, -1);
      continue;
    }
    if (code != 0) continue;
    EXPECT_GE(ex, 16 * std::min(x0, x1));
    EXPECT_LE(ex, 16 * std::max(x0, x1));
    EXPECT_GE(ey, 16 * std::min(y0, y1));
    EXPECT_LE(ey, 16 * std::max(y0, y1));
  }
}

}  // namespace
