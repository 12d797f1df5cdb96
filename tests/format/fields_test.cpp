// The numeric fields on the simulated board: the DrawText commands they send and the cells they
// leave drawn on the monitor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board.h"
#include "fixture.h"
#include "format.h"

namespace {

struct Drawn {
  int x;
  std::string text;
  bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Drawn& d) {
  return os << "{" << d.x << ", \"" << d.text << "\"}";
}

class FieldTest : public BoardTest {
 protected:
  static constexpr int kY = 100;

  // The DrawText commands since the last call: x and text; every one with the value, size flag,
  // mode 0 and row the test drew with.
  std::vector<Drawn> Sent(int value = 1, int size = 0) {
    std::vector<Drawn> out;
    for (const sim::TraceRecord& r : Commands(Cmd::DrawText)) {
      EXPECT_EQ(r.Word(1), value);
      EXPECT_EQ(r.Word(2), size);
      EXPECT_EQ(r.Word(3), 0);
      EXPECT_EQ(r.Word(5), kY);
      out.push_back({r.Word(4), r.texts.at(6)});
    }
    board().trace.Clear();
    return out;
  }
  // What the monitor shows in `count` cells from x on.
  std::string Cells(int x, int count, int width = 8) {
    return board().textOutput.DrawnAt(x, kY, width, count);
  }
};

TEST_F(FieldTest, ThreeDigits) {
  EXPECT_EQ(DrawThreeDigits(1, 0, 40, kY, 7), 0);
  EXPECT_EQ(Sent(), (std::vector<Drawn>{{40, "007"}}));
  EXPECT_EQ(DrawThreeDigits(1, 0, 40, kY, -42), 0);
  EXPECT_EQ(Sent(), (std::vector<Drawn>{{40, "042"}}));
  EXPECT_EQ(Cells(40, 3), "042");
  EXPECT_EQ(DrawThreeDigits(1, 0, 40, kY, 1000), 0);  // nothing drawn
  EXPECT_EQ(DrawThreeDigits(1, 0, 40, kY, INT_MIN), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(FieldTest, SignedThreeDigits) {
  EXPECT_EQ(DrawSignedThreeDigits(1, 0, 40, kY, -5), 0);
  EXPECT_EQ(Sent(), (std::vector<Drawn>{{40, "-"}, {48, "005"}}));
  EXPECT_EQ(DrawSignedThreeDigits(1, 1, 40, kY, 5), 0);  // 16-pixel cells
  EXPECT_EQ(Sent(1, 1), (std::vector<Drawn>{{40, " "}, {56, "005"}}));
  EXPECT_EQ(DrawSignedThreeDigits(1, 0, 40, kY, -1000), 0);  // only the sign cell
  EXPECT_EQ(Sent(), (std::vector<Drawn>{{40, "-"}}));
}

TEST_F(FieldTest, PositionsOffTheScreenAreRefused) {
  struct Case {
    int x, y;
  } cases[] = {{-1, 0}, {512, 0}, {0, -1}, {0, 480}};
  for (const Case& c : cases) {
    EXPECT_EQ(DrawThreeDigits(1, 0, c.x, c.y, 5), -1);
    EXPECT_EQ(DrawSignedThreeDigits(1, 0, c.x, c.y, 5), -1);
    EXPECT_EQ(DrawIntegerField(1, 0, c.x, c.y, 5), -1);
    EXPECT_EQ(DrawNumberField(1, 0, 10, 0, c.x, c.y, 5), -1);
  }
  EXPECT_TRUE(Commands(Cmd::DrawText).empty());
  EXPECT_EQ(DrawThreeDigits(1, 0, 511, 479, 5), 0);
  // A field whose cells start left of the screen fails at the board's refusal.
  EXPECT_EQ(DrawIntegerField(1, 0, 80, kY, 5), -1);
}

// The twelve cells X - 88 to X of DrawIntegerField (8-pixel cells), and X - 96 for the sign of a
// twelve-digit number.
TEST_F(FieldTest, IntegerFieldCells) {
  constexpr int X = 300;
  struct Case {
    double number;
    const char* cells;  // from X - 96
  } cases[] = {
      {12345, "        12345"},        {-7, "           -7"},
      {7.9, "            7"},          {0, "            0"},
      {-0.5, "           -0"},         {1000000, "      1000000"},
      {-12345, "       -12345"},       {-123456, "      -123456"},
      {999999999999, " 999999999999"}, {-123456789012, "-123456789012"},
      {1e12, " ************"},         {NAN, " ************"},
  };
  for (const Case& c : cases) {
    board().textOutput.drawn.clear();
    EXPECT_EQ(DrawIntegerField(1, 0, X, kY, c.number), 0);
    EXPECT_EQ(Cells(X - 96, 13), c.cells) << "number " << c.number;
  }
}

TEST_F(FieldTest, IntegerFieldWritesEveryCellInPlace) {
  constexpr int X = 300;
  board().trace.Clear();
  EXPECT_EQ(DrawIntegerField(1, 0, X, kY, -7), 0);
  EXPECT_EQ(Sent(), (std::vector<Drawn>{{X - 88, "   "},
                                        {X - 64, "   "},
                                        {X - 40, "   "},
                                        {X - 16, "007"},
                                        {X - 16, " "},
                                        {X - 8, "-"}}));
  EXPECT_EQ(DrawIntegerField(1, 0, X, kY, 12345), 0);
  EXPECT_EQ(
      Sent(),
      (std::vector<Drawn>{
          {X - 88, "   "}, {X - 64, "   "}, {X - 40, "012"}, {X - 40, " "}, {X - 16, "345"}}));
  EXPECT_EQ(DrawIntegerField(1, 0, X, kY, 1000000), 0);
  EXPECT_EQ(
      Sent(),
      (std::vector<Drawn>{
          {X - 88, "   "}, {X - 64, "001"}, {X - 64, "  "}, {X - 40, "000"}, {X - 16, "000"}}));
  EXPECT_EQ(Cells(X - 88, 12), "     1000000");
  EXPECT_EQ(DrawIntegerField(1, 1, X, kY, 5), 0);  // 16-pixel cells: X - 176 to X
  EXPECT_EQ(Sent(1, 1).front(), (Drawn{X - 176, "   "}));
}

// DrawNumberField: the sign cell at x and the digits from x + u.
TEST_F(FieldTest, NumberFieldCells) {
  constexpr int x = 100;
  struct Case {
    int digits, zeroFill;
    double number;
    const char* cells;  // from x
  } cases[] = {
      {10, 0, 5, "   5"},
      {10, 1, 5, " 005"},
      {10, 0, -5, "-  5"},
      {13, 1, 42.7, " 000042"},
      {10, 0, 12345678, " 12345678"},           // wider than the padding
      {10, 0, 99999999.9999999, " 100000000"},  // the integer part after rounding to 6 decimals
      {2, 0, 42, " 42"},
      {1, 0, 42, " 42"},  // as 2: no padding
      {10, 0, 123456789, " 123456789"},
      {10, 0, 100000005, " 100000005"},
      {11, 0, -1234567890, "-1234567890"},
      {13, 0, 123456789012, " 123456789012"},
      // A high part shorter than its cells: right-aligned after spaces or zeros.
      {13, 0, 100000005, "    100000005"},
      {13, 1, 100000005, " 000100000005"},
      // Longer than its cells: the low digits follow it instead of covering it.
      {10, 0, 1234567890, " 1234567890"},
  };
  for (const Case& c : cases) {
    board().textOutput.drawn.clear();
    EXPECT_EQ(DrawNumberField(1, 0, c.digits, c.zeroFill, x, kY, c.number), 0)
        << "number " << c.number;
    std::string cells = c.cells;
    EXPECT_EQ(Cells(x, static_cast<int>(cells.size()) + 2), cells + "  ") << "number " << c.number;
  }
}

TEST_F(FieldTest, NumberFieldTexts) {
  constexpr int x = 100;
  board().trace.Clear();
  EXPECT_EQ(DrawNumberField(1, 0, 10, 0, x, kY, 5), 0);
  EXPECT_EQ(Sent(), (std::vector<Drawn>{{x, " "}, {x + 8, "  5"}}));
  EXPECT_EQ(DrawNumberField(1, 0, 10, 0, x, kY, 100000005), 0);
  EXPECT_EQ(Sent(), (std::vector<Drawn>{{x, " "}, {x + 8, "1.000000"}, {x + 16, "00000005"}}));
  EXPECT_EQ(DrawNumberField(1, 1, 12, 1, x, kY, -987654321), 0);
  EXPECT_EQ(Sent(1, 1), (std::vector<Drawn>{
                            {x, "-"}, {x + 16, "00"}, {x + 48, "9.000000"}, {x + 64, "87654321"}}));
}

TEST_F(FieldTest, NumberFieldRefusals) {
  struct Case {
    int digits;
    double number;
  } cases[] = {{0, 5}, {14, 5}, {9, 1e8}, {1, 1e8}, {13, INFINITY}, {13, NAN}, {13, 3e17}};
  for (const Case& c : cases)
    EXPECT_EQ(DrawNumberField(1, 0, c.digits, 0, 100, kY, c.number), -1) << c.digits;
  EXPECT_TRUE(Commands(Cmd::DrawText).empty());
}

TEST_F(FieldTest, DrawnTextsAppearOnTheMonitor) {
  // Lit pixels in a rectangle of the monitor picture.
  auto lit = [&](int x, int y, int w, int h) {
    sim::Picture p = sim::RenderMonitor(board());
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += p.At(i, j).r == 255 && p.At(i, j).g == 255;
    return n;
  };
  EXPECT_EQ(DrawThreeDigits(1, 0, 40, kY, 888), 0);
  int small = lit(40, kY, 24, 16);
  EXPECT_GT(small, 0);
  EXPECT_EQ(lit(64, kY, 40, 40) + lit(40, kY + 16, 24, 24), 0);
  EXPECT_EQ(DrawThreeDigits(1, 1, 40, kY, 888), 0);  // covers the small cells
  EXPECT_EQ(board().textOutput.DrawnAt(40, kY, 8, 3), "   ");
  EXPECT_EQ(lit(40, kY, 48, 32), 4 * small);
  EXPECT_EQ(DrawThreeDigits(0, 1, 40, kY, 888), 0);  // value 0 erases
  EXPECT_EQ(lit(40, kY, 48, 32), 0);
}

}  // namespace
