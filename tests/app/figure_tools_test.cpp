// The pointer-driven figure tools, operated by scripts, asserted on the overlay and the trace.
#include <gtest/gtest.h>

#include "app.h"
#include "board.h"
#include "engines.h"
#include "fixture.h"

namespace {

// Drives the interactive drawing tools through a simulated board. A test first queues an operator
// script with Operate, then calls one tool, which consumes the script as its pointer and key
// input. The returned coordinates, the overlay pixels and the recorded board commands are checked
// afterwards. Commands pile up in the trace, so a test that runs several cases empties it with
// Restart or trace.Clear before it counts again.
class FigureToolsTest : public BoardTest {
 protected:
  bool Lit(int x, int y) { return board().overlay.At(x, y) != 0; }
  // The lines drawn (value -1) and erased (0), in order, as "D x0 y0 x1 y1" / "E ...".
  std::vector<std::string> Lines() {
    // Words 1 to 4 are the end points and word 5 the value. Only a value of 0 becomes "E"; every
    // other value is listed as "D".
    std::vector<std::string> out;
    for (const auto& r : Commands(Cmd::DrawLineValue))
      out.push_back(std::string(r.Word(5) == 0 ? "E " : "D ") + std::to_string(r.Word(1)) + " " +
                    std::to_string(r.Word(2)) + " " + std::to_string(r.Word(3)) + " " +
                    std::to_string(r.Word(4)));
    return out;
  }
  // The texts written at one column of row 30: column 1 holds the coordinates (and the prompts
  // when no coordinates are shown), column 12 the prompts after the coordinates.
  std::vector<std::string> Row30Texts(int column = 1) {
    // Erasing a text is also a PutText, so it appears here as a string of spaces. The texts are
    // converted from Shift-JIS so that they compare with the UTF-8 literals of the tests.
    std::vector<std::string> out;
    for (const auto& r : Commands(Cmd::PutText))
      if (r.Word(2) == 30 && r.Word(1) == column) out.push_back(sim::SjisToUtf8(r.texts.at(3)));
    return out;
  }
};

TEST_F(FigureToolsTest, ClassifySector) {
  // Around (100, 100) the sectors are 1 above, 2 left, 3 below, 4 right and 0 for the centre
  // itself. An exact diagonal counts as vertical: (105, 95) is 5 across and 5 up and gives 1,
  // while (106, 95) is 6 across and gives 4.
  struct Case {
    int px, py, sector;
  } cases[] = {{105, 100, 4}, {95, 100, 2},  {100, 95, 1}, {100, 105, 3}, {105, 95, 1},
               {95, 95, 1},   {105, 105, 3}, {95, 105, 3}, {100, 100, 0}, {106, 95, 4}};
  for (const Case& c : cases)
    EXPECT_EQ(ClassifySector(100, 100, c.px, c.py), c.sector) << c.px << "," << c.py;
}

TEST_F(FigureToolsTest, AxisLineSnapsAndMovesFromTheRightSectorIntoTheUpperOne) {
  // The last position is 6 right and 10 up of the start, so the vertical direction wins and the
  // end becomes (100, 90), not (106, 90).
  Operate("click 100 100\nmove 105 100\nmove 106 90\nclick 106 90\n");
  int sx, sy, ex, ey;
  PickAxisLine(&sx, &sy, &ex, &ey);
  EXPECT_EQ(std::vector<int>({sx, sy, ex, ey}), std::vector<int>({100, 100, 100, 90}));
  // The first erase is a line of no length at the start point. After that each new line is
  // preceded by the erase of the one before it. The closing click at an unchanged position adds no
  // command.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"E 100 100 100 100", "D 100 100 105 100",
                                               "E 100 100 105 100", "D 100 100 100 90"}));
  EXPECT_TRUE(Lit(100, 95));
  EXPECT_FALSE(Lit(103, 100)) << "the horizontal rubber band is erased";
  auto moves = Commands(Cmd::MoveCursor);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().Word(1), 100) << "the cursor is pulled onto the axis";
  EXPECT_EQ(moves.back().Word(2), 90);
  // The prompts are five double-width characters, ten columns, which is why ten spaces erase them.
  EXPECT_EQ(Row30Texts(), (std::vector<std::string>{"始点の指定", "終点の指定", "          "}));
}

TEST_F(FigureToolsTest, AxisLineClickWithoutMovementDrawsAndErasesNothing) {
  Operate("click 100 100\nclick 100 100\n");
  int sx, sy, ex, ey;
  PickAxisLine(&sx, &sy, &ex, &ey);
  // The end point never leaves the start, so the tool answers a line of no length and sends no
  // line command at all, not even an erase.
  EXPECT_EQ(std::vector<int>({sx, sy, ex, ey}), std::vector<int>({100, 100, 100, 100}));
  EXPECT_TRUE(Commands(Cmd::DrawLineValue).empty());
}

TEST_F(FigureToolsTest, LineAndRectangleShowCoordinatesOnlyWithShow) {
  for (int show : {0, 1}) {
    // A fresh board for each value of show; otherwise the row 30 texts of the first pass would be
    // counted in the second.
    Restart({});
    Operate("move 50 60\nclick 50 60\nmove 80 90\nclick 80 90\n");
    int a, b, c, d;
    PickLine(&a, &b, &c, &d, show);
    EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({50, 60, 80, 90}));
    EXPECT_TRUE(Lit(65, 75));
    const std::vector<std::string> prompts = {"始点の指定", "終点の指定", "          "};
    if (show == 1) {
      EXPECT_EQ(Row30Texts(), (std::vector<std::string>{"( 50,  60)", "( 80,  90)", "          "}));
      EXPECT_EQ(Row30Texts(12), prompts) << "the prompts stand after the coordinates";
    } else {
      EXPECT_EQ(Row30Texts(), prompts) << "no coordinates, only what the tool waits for";
    }
  }
  // The press that ended the line is released before the rectangle's first corner.
  Operate("move 10 20\nclick 10 20\nmove 40 50\nclick 5 8\n");
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  PickRectangle(&x0, &y0, &x1, &y1, 0);
  // The second corner lies above and to the left of the first, and the answer keeps the picking
  // order: callers that need x0 <= x1 must sort the corners themselves.
  EXPECT_EQ(std::vector<int>({x0, y0, x1, y1}), std::vector<int>({10, 20, 5, 8}))
      << "corners as picked";
  EXPECT_TRUE(Lit(5, 8));
  EXPECT_FALSE(Lit(40, 50)) << "the previous outline is erased";
}

TEST_F(FigureToolsTest, CircleRadiusPhaseIgnoresVerticalMovement) {
  // Only the horizontal distance from the centre counts: x 230 and x 170 are both 30 away from
  // 200, whatever the row.
  Operate("click 200 200\nmove 230 250\nmove 170 260\nclick 170 100\n");
  int cx = 200, cy = 200, r = 20;
  PickCircle(&cx, &cy, &r, 1);
  EXPECT_EQ(std::vector<int>({cx, cy, r}), std::vector<int>({200, 200, 30}));
  // The release of the centre click is the radius phase's first poll, at the centre itself.
  EXPECT_EQ(Row30Texts(),
            (std::vector<std::string>{"(  0)     ", "( 30)     ", "( 30)     ", "          "}))
      << "left of the centre gives the same radius";
  EXPECT_EQ(Row30Texts(12), (std::vector<std::string>{"中心の指定", "半径の指定", "          "}));
  EXPECT_TRUE(Lit(230, 200));
  EXPECT_FALSE(Lit(220, 200)) << "the radius-20 circle is erased";
  // The pointer goes to rows 250, 260 and 100 in the radius phase, yet each cursor move the tool
  // sends names row 200.
  for (const auto& m : Commands(Cmd::MoveCursor))
    EXPECT_TRUE(m.Word(2) == 200) << "cursor stays on the row";
}

TEST_F(FigureToolsTest, AdjustCircleSwitchesPhasesAnyNumberOfTimes) {
  Operate(
      "move 210 200\nclick 210 200 2\nmove 240 200\nclick 240 200 2\nmove 220 210\n"
      "click 220 210 2\nmove 260 210\nclick 250 210\n");
  int cx = 200, cy = 200, r = 20;
  AdjustCircle(&cx, &cy, &r, 0);
  // The second button ends a phase and starts the other. The last centre is (220, 210); the radius
  // is 40 while the pointer is at x 260, and the first button at x 250 fixes it at 250 - 220 = 30.
  EXPECT_EQ(std::vector<int>({cx, cy, r}), std::vector<int>({220, 210, 30}));
  EXPECT_TRUE(Lit(250, 210));
  EXPECT_TRUE(Lit(220, 205)) << "the centre cross";
  EXPECT_EQ(Row30Texts(), (std::vector<std::string>{"中心の指定", "半径の指定", "中心の指定",
                                                    "半径の指定", "          "}))
      << "only the prompts, no coordinates";
  EXPECT_EQ(Row30Texts(12),
            (std::vector<std::string>{"右ボタンで半径へ", "右ボタンで中心へ", "右ボタンで半径へ",
                                      "右ボタンで中心へ", "                "}))
      << "after each prompt, what the second button switches to";
  // A new call starts in the centre phase again with the values of the call before. Finishing
  // there moves the centre and leaves the radius at 30.
  Operate("move 200 200\nclick 200 200\n");
  AdjustCircle(&cx, &cy, &r, 0);
  EXPECT_EQ(std::vector<int>({cx, cy, r}), std::vector<int>({200, 200, 30}))
      << "the first button ends the centre phase";
}

// A press at the first point, moved with the button held, released at the last.
TEST_F(FigureToolsTest, DragsGiveTheFigureTheyDescribe) {
  const std::string drag = "move 50 60\npress 50 60\nmove 60 70\nmove 80 90\nrelease\n";
  int a = 0, b = 0, c = 0, d = 0;
  Operate(drag);
  EXPECT_EQ(PickLine(&a, &b, &c, &d, 1), 0);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({50, 60, 80, 90}));
  EXPECT_TRUE(Lit(65, 75));
  // Each tool gets an empty overlay, so a figure left by the previous tool cannot satisfy a Lit
  // check.
  Restart({});
  Operate(drag);
  EXPECT_EQ(PickRectangle(&a, &b, &c, &d, 1), 0);
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({50, 60, 80, 90}));
  // (80, 75) is on the right side of the rectangle, halfway down; a mere diagonal line would miss
  // it.
  EXPECT_TRUE(Lit(80, 75));
  Restart({});
  Operate("press 100 100\nmove 120 102\nmove 130 103\nrelease\n");
  EXPECT_EQ(PickAxisLine(&a, &b, &c, &d), 0);
  // The release at (130, 103) is 30 across and 3 down, so the line is horizontal and its end is
  // put back on row 100.
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({100, 100, 130, 100}));
  Restart({});
  int cx = 255, cy = 240, r = 50;
  Operate("press 200 200\nmove 220 205\nmove 230 210\nrelease\n");
  EXPECT_EQ(PickCircle(&cx, &cy, &r, 1), 0);
  EXPECT_EQ(std::vector<int>({cx, cy, r}), std::vector<int>({200, 200, 30}));
  Restart({});
  Operate("move 200 200\npress 200 200 2\nmove 230 200\nmove 240 200\nrelease\n");
  EXPECT_EQ(AdjustCircle(&cx, &cy, &r, 0), 0) << "a drag with the second button: centre, radius";
  // The press fixes the centre and switches to the radius, and the release at x 240 ends the tool
  // with 240 - 200 = 40.
  EXPECT_EQ(std::vector<int>({cx, cy, r}), std::vector<int>({200, 200, 40}));
}

TEST_F(FigureToolsTest, EscapeOrTheSecondButtonLeavesWithoutDrawing) {
  int a = 7, b = 7, c = 7, d = 7;
  Operate("click 50 60\nmove 80 90\nkey Escape\n");
  EXPECT_EQ(PickLine(&a, &b, &c, &d, 1), -1);
  EXPECT_FALSE(Lit(65, 75)) << "the rubber band is erased";
  EXPECT_EQ(board().text.Row(30), std::string(64, ' ')) << "row 30 is erased";
  Operate("move 10 10\nclick 10 20\nmove 40 50\nclick 40 50 2\n");
  // For the rectangle the second button at the second corner means leaving, not picking, so the
  // answer is -1.
  EXPECT_EQ(PickRectangle(&a, &b, &c, &d, 0), -1);
  EXPECT_FALSE(Lit(40, 50));
  int cx = 200, cy = 200, r = 20;
  Operate("move 210 200\nclick 210 200 2\nmove 240 200\nkey Escape\n");
  EXPECT_EQ(AdjustCircle(&cx, &cy, &r, 0), -1) << "the second button switches; Escape leaves";
  // The centre had already been moved to (210, 200) on the screen; a tool left with Escape must
  // not hand such intermediate values to the caller.
  EXPECT_EQ(std::vector<int>({cx, cy, r}), std::vector<int>({200, 200, 20}));
  // The board was not restarted between the three tools, so this covers what any of them left
  // behind. ASSERT stops at the first lit pixel instead of reporting up to 512 x 480 failures.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x) ASSERT_FALSE(Lit(x, y)) << x << "," << y;
}

TEST_F(FigureToolsTest, TheToolsMenuSelectsInsideItsDrawnButtons) {
  // Each tool's button is 63 pixels wide at x = 0, 95, 190, 285 on rows 0 and 22.
  Operate("click 70 10\nclick 170 30\nclick 400 10\nclick 30 10\nkey Escape\nclick 470 10\n");
  // The click at (30, 10) starts the axis line, Escape leaves that tool but not the menu, and the
  // click at (470, 10) ends the menu.
  char name[] = "tools";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(FigureToolsMain(1, argv), 0);
  EXPECT_EQ(Row30Texts(), (std::vector<std::string>{"始点の指定", "          "}))
      << "only the axis line ran: x 70 and (170, 30) lie between buttons";
  int helpLines = 0;
  // Help lines start at column 11 from row 10 on. A text beginning with a space is an erasure and
  // is not counted.
  for (const auto& r : Commands(Cmd::PutText))
    helpLines += r.Word(1) == 11 && r.Word(2) >= 10 && r.texts.at(3)[0] != ' ';
  EXPECT_EQ(helpLines, 7) << "one line per tool and one on their use";
  EXPECT_EQ(Row(8), "") << "the help is erased when a tool starts";
}

TEST_F(FigureToolsTest, SlopeLines) {
  // A slope of 0.5 gives one point per column. At x = 511 the value is 0.5 * 511 + 10 = 265.5,
  // which is cut to 265, not rounded up.
  DrawSlopeLine(0.5, 10);
  auto points = Commands(Cmd::DrawPoint);
  ASSERT_EQ(points.size(), 512u);
  EXPECT_EQ(points.back().Word(1), 511);
  EXPECT_EQ(points.back().Word(2), 265);
  board().trace.Clear();
  // A steep line gets one point per row instead, so that it has no gaps: row 100 is reached at x =
  // 100 / 2 = 50.
  DrawSlopeLine(2, 0);
  points = Commands(Cmd::DrawPoint);
  ASSERT_EQ(points.size(), 480u);
  EXPECT_EQ(points[100].Word(1), 50);
  EXPECT_EQ(points[100].Word(2), 100);
  board().trace.Clear();
  // With B = 0 there is no slope to compute, so the line is drawn as one vertical line over the
  // full height. C is not in pixels: -C / A is 0.025 here, and the line stands at column 102.
  DrawLineCoefficients(1, 0, -0.025);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"D 102 0 102 479"}));
  board().trace.Clear();
  DrawLineCoefficients(0, 0, 1);
  EXPECT_TRUE(Trace().empty()) << "A = B = 0 is no line: nothing is drawn";
  board().trace.Clear();
  DrawLineCoefficients(1, -2, 0);
  EXPECT_EQ(Commands(Cmd::DrawPoint).size(), 512u) << "y = x / 2 through DrawSlopeLine";
}

TEST_F(FigureToolsTest, MarksAndNumbers) {
  CrossMark(50, 60, 5, 1);
  DiagonalMark(50, 60, 5, 0);
  // The size 5 is the arm length on each side of the centre, giving 45 to 55 and 55 to 65. The
  // last argument chooses drawing (1) or erasing (0).
  EXPECT_EQ(Lines(), (std::vector<std::string>{"D 45 60 55 60", "D 50 55 50 65", "E 45 55 55 65",
                                               "E 45 65 55 55"}));
  double d = 0;
  // The result is stored through the pointer, and the same pointer is returned.
  EXPECT_EQ(Distance(0, 0, 3, 4, &d), &d);
  EXPECT_DOUBLE_EQ(d, 5);
  EXPECT_EQ(AbsInt(-7), 7);
  EXPECT_DOUBLE_EQ(AbsReal(-2.5), 2.5);
}

TEST_F(FigureToolsTest, FindLineEdgeGivesTheSearchsPositionInPixels) {
  std::uint8_t* frame = board().frames.Gray(0);
  // Only row 240 gets the step from 50 to 200, between columns 99 and 100; row 100 stays flat for
  // the failing search below.
  for (int x = 0; x < 512; ++x) frame[240 * 512 + x] = x < 100 ? 50 : 200;
  int edgeX = 0, edgeY = 0;
  ASSERT_EQ(SearchLineEdge(50, 240, 150, 240, 1, 10, -1, &edgeX, &edgeY), 0);
  double ex = 0, ey = 0;
  ASSERT_EQ(FindLineEdge(50, 240, 150, 240, 1, 10, &ex, &ey), 0);
  // SearchLineEdge answers in sixteenths of a pixel, FindLineEdge in pixels: 1600 would be 100.0.
  EXPECT_DOUBLE_EQ(ex, edgeX * 0.0625);
  EXPECT_DOUBLE_EQ(ey, 240);
  EXPECT_NEAR(ex, 99.5, 1.0);
  // Marker values, to show that a failed search leaves the caller's variables untouched.
  ex = ey = -1;
  EXPECT_EQ(FindLineEdge(0, 100, 511, 100, 1, 10, &ex, &ey), -1) << "a flat row has no edge";
  EXPECT_EQ(ex, -1);
  EXPECT_EQ(ey, -1);
}

}  // namespace
