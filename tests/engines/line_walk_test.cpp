// The clipped line walk: exactly the pixels of the full walk that lie inside the bounds, in the
// same order, for lines that start, end or pass outside them; and the edge-pair scans over lines
// whose ends lie far outside the frame.
#include "line_walk.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace {

using Pixels = std::vector<std::pair<int, int>>;

Pixels FullWalkInside(int x0, int y0, int x1, int y1, const WalkBounds& r) {
  Pixels out;
  WalkLine(x0, y0, x1, y1, [&](int x, int y) {
    if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) out.emplace_back(x, y);
  });
  return out;
}

Pixels ClippedWalk(int x0, int y0, int x1, int y1, const WalkBounds& r) {
  Pixels out;
  WalkLineInside(x0, y0, x1, y1, r, [&](int x, int y) { out.emplace_back(x, y); });
  return out;
}

TEST(LineWalk, ClippedWalkVisitsThePixelsOfTheFullWalkInside) {
  std::mt19937 random(16);
  std::uniform_int_distribution<int> coordinate(-700, 1200);
  const WalkBounds bounds[] = {{0, 0, 511, 479}, {-3, -3, 514, 482}, {10, 20, 10, 20}};
  for (int n = 0; n < 20000; ++n) {
    int x0 = coordinate(random), y0 = coordinate(random);
    int x1 = coordinate(random), y1 = coordinate(random);
    if (n % 7 == 0) y1 = y0;               // horizontal
    if (n % 11 == 0) x1 = x0;              // vertical
    if (n % 13 == 0) y1 = y0 + (x1 - x0);  // diagonal
    for (const WalkBounds& r : bounds)
      ASSERT_EQ(ClippedWalk(x0, y0, x1, y1, r), FullWalkInside(x0, y0, x1, y1, r))
          << x0 << "," << y0 << " - " << x1 << "," << y1;
  }
}

TEST(LineWalk, EndsAtTheLimitsOfTheIntegerRange) {
  const WalkBounds frame{0, 0, 511, 479};
  Pixels row = ClippedWalk(INT_MIN, 20, INT_MAX, 20, frame);
  ASSERT_EQ(row.size(), 512u);
  EXPECT_EQ(row.front(), std::make_pair(0, 20));
  EXPECT_EQ(row.back(), std::make_pair(511, 20));
  Pixels back = ClippedWalk(INT_MAX, 479, INT_MIN, 479, frame);
  ASSERT_EQ(back.size(), 512u);
  EXPECT_EQ(back.front(), std::make_pair(511, 479));
  // Steep lines through the frame: one pixel per row inside it, in walking order.
  Pixels steep = ClippedWalk(-2000000000, -2000000000, 2000000000, 2000000000, frame);
  ASSERT_EQ(steep.size(), 480u);
  EXPECT_EQ(steep.front(), std::make_pair(0, 0));
  EXPECT_TRUE(ClippedWalk(INT_MIN, INT_MIN, INT_MIN, INT_MAX, frame).empty());
}

class FarLineTest : public EngineTest {};

// LocateEdgePairs samples only the pixels inside the frame: a line from far outside gives the
// samples and pairs of its part inside.
TEST_F(FarLineTest, LocateEdgePairsOverLinesFromFarOutside) {
  for (int x = 200; x < 260; ++x) Pixel(0, x, 20) = 220;
  ASSERT_EQ(OpenEdgePairEngine(), 0);
  EdgePairResult inside{}, far{};
  ASSERT_EQ(LocateEdgePairs(0, 20, 511, 20, 50, 50, &inside), 0);
  ASSERT_EQ(LocateEdgePairs(-2000000000, 20, 2000000000, 20, 50, 50, &far), 0);
  EXPECT_EQ(edgePairArea.sampleCount, 512);
  ASSERT_EQ(far.count, 1);
  EXPECT_EQ(far.riseX[0], inside.riseX[0]);
  EXPECT_EQ(far.fallX[0], inside.fallX[0]);
  // Thresholds outside 0 to 100 are refused before any scan, and the record is left alone.
  EdgePairResult untouched{};
  untouched.count = 77;
  EXPECT_EQ(LocateEdgePairs(0, 20, 511, 20, -983903120, 50, &untouched), -4);
  EXPECT_EQ(LocateEdgePairs(0, 20, 511, 20, 50, 101, &untouched), -4);
  EXPECT_EQ(untouched.count, 77);
  CloseEdgePairEngine();
}

}  // namespace
