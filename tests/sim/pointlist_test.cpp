// Image-processing command 214: point lists drawn on the overlay of the simulated board.
#include <cstdint>
#include <vector>

#include "board.h"
#include "fixture.h"

namespace {

using PointListTest = BoardTest;

std::intptr_t Points(const std::vector<std::int16_t>& xy) {
  return reinterpret_cast<std::intptr_t>(xy.data());
}

TEST_F(PointListTest, JoinedPointsAreExactIntegerLines) {
  std::vector<std::int16_t> xy = {10, 10, 14, 12, 14, 14};
  EXPECT_EQ(VexaCommand214(2, 3, Points(xy), 1, -1), 0);
  // (10,10)-(14,12) and (14,12)-(14,14), both end points included; the half-way columns 11 and
  // 13 step down.
  std::vector<std::pair<int, int>> lit = {{10, 10}, {11, 11}, {12, 11}, {13, 12},
                                          {14, 12}, {14, 13}, {14, 14}};
  int count = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x) count += board().overlay.At(x, y) != 0;
  EXPECT_EQ(count, int(lit.size()));
  for (auto [x, y] : lit) EXPECT_EQ(board().overlay.At(x, y), 192) << x << "," << y;
}

TEST_F(PointListTest, DotsValuesAndRefusals) {
  std::vector<std::int16_t> xy = {1, 1, 5, 5, -3, 2, 600, 2};
  EXPECT_EQ(VexaCommand214(1, 4, Points(xy), 1, 1),
            0);  // dots, plane 64 only; off-screen ones dropped
  EXPECT_EQ(board().overlay.At(1, 1), 64);
  EXPECT_EQ(board().overlay.At(5, 5), 64);
  EXPECT_EQ(board().overlay.At(3, 3), 0);
  EXPECT_EQ(VexaCommand214(2, 2, Points(xy), 1, 0), 0);  // value 0 clears
  EXPECT_EQ(board().overlay.At(1, 1), 0);
  EXPECT_EQ(board().overlay.At(3, 3), 0);
  EXPECT_EQ(VexaCommand214(3, 2, Points(xy), 1, -1), -1);  // no such form
  EXPECT_EQ(VexaCommand214(2, 2, Points(xy), 2, -1), -1);  // no such pen
  EXPECT_EQ(VexaCommand214(2, -1, Points(xy), 1, -1), -1);
  EXPECT_EQ(VexaCommand214(2, 2, 0, 1, -1), -1);
  EXPECT_EQ(VexaCommand214(2, 0, 0, 1, -1), 0);
  EXPECT_EQ(board().overlay.At(5, 5), 0);  // the refused lists drew nothing
}

}  // namespace
