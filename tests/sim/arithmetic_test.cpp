// The board's arithmetic services through their typed operations: sine and cosine with 32768 for
// 1 (exact on the axes), the integer square root, and the direction angle in 1/100 degree.
#include <climits>
#include <string>

#include "board.h"
#include "fixture.h"

namespace {

class ArithmeticTest : public BoardTest {};

TEST_F(ArithmeticTest, DirectionsOnTheAxesAreExact) {
  // Angles count from the positive x axis towards positive y, so (0, 7) is at 9000. The diagonals
  // give 32768 / sqrt(2) = 23170.5, kept as 23170, and the zero vector has angle 0.
  struct Case {
    int dx, dy, angle, cosine, sine;
  };
  const Case cases[] = {
      {5, 0, 0, 32768, 0},       {0, 7, 9000, 0, 32768},     {-3, 0, 18000, -32768, 0},
      {0, -1, 27000, 0, -32768}, {4, 4, 4500, 23170, 23170}, {-2, 2, 13500, -23170, 23170},
      {0, 0, 0, 32768, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    int angle = BoardAngle(c.dx, c.dy);
    EXPECT_EQ(angle, c.angle);
    EXPECT_EQ(BoardCosine(angle), c.cosine);
    EXPECT_EQ(BoardSine(angle), c.sine);
  }
}

TEST_F(ArithmeticTest, AnglesReduceToOneTurn) {
  EXPECT_EQ(BoardSine(36000 + 9000), 32768);
  EXPECT_EQ(BoardCosine(-9000), 0);
  EXPECT_EQ(BoardSine(-9000), -32768);
  // 32768 * 0.866025 = 28377.9, so the result is rounded to the nearest and not cut off.
  EXPECT_EQ(BoardCosine(3000), 28378);  // cos 30 degrees
  EXPECT_EQ(BoardSine(3000), 16384);
  // 5.73 hundredths round to 6. The mirrored direction gives 36000 - 6 = 35994, never a negative
  // angle.
  EXPECT_EQ(BoardAngle(1000, 1), 6);  // 0.0573 degree
  EXPECT_EQ(BoardAngle(1000, -1), 35994);
}

TEST_F(ArithmeticTest, SquareRootRoundsDown) {
  // Negative values answer -1. For 18432 the root is 135, since 135 * 135 = 18225 and 136 * 136 =
  // 18496; for INT_MAX, 46341 squared would already exceed it.
  const int cases[][2] = {{0, 0},     {1, 1},           {2, 1},   {3, 1},
                          {4, 2},     {15, 3},          {16, 4},  {18432, 135},
                          {9216, 96}, {INT_MAX, 46340}, {-1, -1}, {INT_MIN, -1}};
  for (auto [value, root] : cases) EXPECT_EQ(BoardSquareRoot(value), root) << value;
}

TEST_F(ArithmeticTest, ServicesAreModelled) {
  BoardSine(0);
  BoardCosine(0);
  BoardSquareRoot(4);
  BoardAngle(1, 0);
  // The four calls above must leave exactly one command under each of these codes.
  for (int code : {500, 501, 502, 503}) {
    ASSERT_EQ(Commands(code).size(), 1u) << code;
    EXPECT_TRUE(Commands(code)[0].modelled) << code;
  }
}

}  // namespace
