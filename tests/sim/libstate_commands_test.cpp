// The simulated board's commands over its library state: the processing window (201) and the
// input-mode query (216).
#include <cstring>

#include "board.h"
#include "fixture.h"

namespace {

using StateCommandsTest = BoardTest;

std::vector<int> CurrentRect(sim::Board& b) {
  int rect[4];
  b.state.CurrentRect(rect);
  return {rect[0], rect[1], rect[2], rect[3]};
}

TEST_F(StateCommandsTest, ProcessWindowMustLieInsideTheFrame) {
  // Corners are inclusive: x runs to 511 and y to 479, so 512 or 480 is refused, while 7, 9, 7, 9
  // is a valid window of one pixel.
  struct Case {
    int x0, y0, x1, y1, result;
  } cases[] = {
      {100, 50, 399, 349, 0}, {0, 0, 511, 479, 0}, {7, 9, 7, 9, 0},     {0, 0, 512, 479, -1},
      {0, 0, 511, 480, -1},   {-1, 0, 10, 10, -1}, {10, 10, 9, 20, -1}, {10, 20, 20, 19, -1},
  };
  for (const Case& c : cases) {
    // A refused call must leave the window as it was, here the one set by the last accepted case.
    std::vector<int> before = CurrentRect(board());
    EXPECT_EQ(SetProcessWindow(c.x0, c.y0, c.x1, c.y1), c.result) << c.x0 << "," << c.x1;
    EXPECT_EQ(CurrentRect(board()),
              (c.result == 0 ? std::vector<int>{c.x0, c.y0, c.x1, c.y1} : before));
  }
  board().state.State().currentWindow = 128;  // a number outside the table
  // The rectangle itself is valid, so the -1 comes from the window number alone.
  EXPECT_EQ(SetProcessWindow(0, 0, 10, 10), -1);
}

TEST_F(StateCommandsTest, InputModesFromAHostDisplayAreRefused) {
  struct Case {
    int mode, answer;
  } cases[] = {{0, 0}, {7, 7}, {8, -1}, {10, -1}, {11, -1}, {-1, -1}, {12, -1}};
  // An accepted mode is answered with its own number.
  for (const Case& c : cases) EXPECT_EQ(AskInputMode(c.mode), c.answer) << c.mode;
}

}  // namespace
