// Overlay drawing: exact rasterisation of points, lines, rectangles, circles and ellipses, the
// drawing values, and the saved-rectangle commands.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "board.h"
#include "fixture.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

class DrawingTest : public BoardTest {
 protected:
  // The pixels of the overlay that have any of the planes set.
  PixelSet Drawn(std::uint8_t planes = sim::kOverlayPlanes) {
    PixelSet out;
    for (int y = 0; y < sim::kScreenHeight; ++y)
      for (int x = 0; x < sim::kScreenWidth; ++x)
        if (board().overlay.At(x, y) & planes) out.insert({x, y});
    return out;
  }
};

TEST_F(DrawingTest, LinesDrawBothEndsAndOnePixelPerStepOfTheLongerAxis) {
  struct Case {
    int x0, y0, x1, y1;
  };
  for (Case c : {Case{10, 10, 20, 15}, Case{20, 15, 10, 10}, Case{5, 5, 5, 30}, Case{0, 0, 30, 30},
                 Case{40, 10, 12, 33}, Case{7, 7, 7, 7}, Case{100, 200, 300, 199},
                 Case{0, 479, 511, 0}, Case{30, 8, 12, 8}, Case{0, 479, 511, 479}}) {
    DrawLine(c.x0, c.y0, c.x1, c.y1);
    PixelSet p = Drawn();
    int dx = std::abs(c.x1 - c.x0), dy = std::abs(c.y1 - c.y0);
    std::string what = std::to_string(c.x0) + "," + std::to_string(c.y0) + " to " +
                       std::to_string(c.x1) + "," + std::to_string(c.y1);
    EXPECT_EQ(p.size(), size_t(std::max(dx, dy) + 1)) << what;
    EXPECT_TRUE(p.count({c.x0, c.y0}) && p.count({c.x1, c.y1})) << what;
    std::set<int> steps;  // one pixel per column (row) of the longer axis
    for (auto [x, y] : p) steps.insert(dx >= dy ? x : y);
    EXPECT_EQ(steps.size(), p.size()) << what;
    EraseLine(c.x0, c.y0, c.x1, c.y1);
    EXPECT_TRUE(Drawn().empty()) << what;
  }
}

// The pixels of a line by its rule: pixel k (0 to dM) along the longer axis (the upright one
// when dx == dy) has taken floor((2 dm k + dM) / (2 dM)) steps along the other; those on the
// screen.
PixelSet LineByRule(long long x0, long long y0, long long x1, long long y1) {
  long long dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0), sx = x0 < x1 ? 1 : -1,
            sy = y0 < y1 ? 1 : -1;
  bool steep = dy >= dx;
  long long dM = std::max(dx, dy), dm = std::min(dx, dy);
  PixelSet p;
  for (long long k = 0; k <= dM; ++k) {
    long long steps = dM == 0 ? 0 : (2 * dm * k + dM) / (2 * dM);
    long long x = steep ? x0 + sx * steps : x0 + sx * k, y = steep ? y0 + sy * k : y0 + sy * steps;
    if (x >= 0 && y >= 0 && x < 512 && y < 480) p.insert({int(x), int(y)});
  }
  return p;
}

// Lines of one step (a waveform's), upright and level ones in every direction, on and off the
// screen, and lines of many steps: exactly the pixels of the rule.
TEST_F(DrawingTest, LinesArePaintedByTheirRule) {
  struct Case {
    int x0, y0, x1, y1;
  };
  for (Case c : {Case{10, 10, 11, 20},     Case{11, 20, 10, 10},  Case{10, 20, 11, 10},
                 Case{10, 10, 20, 11},     Case{20, 11, 10, 10},  Case{20, 10, 10, 11},
                 Case{10, 10, 11, 13},     Case{10, 10, 11, 12},  Case{5, 5, 6, 6},
                 Case{6, 5, 5, 6},         Case{5, 5, 5, 5},      Case{300, 0, 300, 479},
                 Case{0, 101, 511, 100},   Case{-5, -40, -4, 30}, Case{-10, 5, 30, 6},
                 Case{500, 470, 530, 471}, Case{200, -3, 201, 3}, Case{511, 479, 512, 480},
                 Case{40, 10, 12, 33},     Case{0, 479, 511, 0},  Case{-30, 200, 600, 260}}) {
    DrawLine(c.x0, c.y0, c.x1, c.y1);
    std::string what = std::to_string(c.x0) + "," + std::to_string(c.y0) + " to " +
                       std::to_string(c.x1) + "," + std::to_string(c.y1);
    EXPECT_EQ(Drawn(), LineByRule(c.x0, c.y0, c.x1, c.y1)) << what;
    EraseLine(c.x0, c.y0, c.x1, c.y1);
    EXPECT_TRUE(Drawn().empty()) << what;
  }
}

TEST_F(DrawingTest, LinesThatLeaveTheScreenAreClippedPixelByPixel) {
  DrawLine(-10, 5, 10, 5);
  EXPECT_EQ(Drawn().size(), 11u);
  BoardCommand366(500, 470, 530, 490, -1);  // framed-text lines draw like 354
  EXPECT_EQ(Drawn().size(), 11u + 12u);
  DrawLine(530, 9, 505, 9);  // rows: from the right, off above, below and beside the screen
  DrawLine(3, -1, 9, -1);
  DrawLine(3, 480, 9, 480);
  DrawLine(600, 20, 520, 20);
  EXPECT_EQ(Drawn().size(), 11u + 12u + 7u);
}

TEST_F(DrawingTest, RectangleOutlineCoversItsInclusiveCornersAndNothingInside) {
  struct Case {
    int x0, y0, x1, y1;
  };
  for (Case c : {Case{10, 20, 40, 30}, Case{40, 30, 10, 20}, Case{5, 5, 5, 9}, Case{0, 0, 511, 479},
                 Case{8, 8, 9, 9}, Case{3, 7, 30, 7}}) {
    DrawRect(c.x0, c.y0, c.x1, c.y1, -1);
    PixelSet p = Drawn();
    int w = std::abs(c.x1 - c.x0) + 1, h = std::abs(c.y1 - c.y0) + 1;
    size_t outline = w == 1 || h == 1 ? size_t(w * h) : size_t(2 * (w + h) - 4);
    EXPECT_EQ(p.size(), outline);
    for (auto corner : {std::pair{c.x0, c.y0}, {c.x1, c.y0}, {c.x0, c.y1}, {c.x1, c.y1}})
      EXPECT_TRUE(p.count(corner)) << corner.first << "," << corner.second;
    for (auto [x, y] : p)
      EXPECT_TRUE(x == c.x0 || x == c.x1 || y == c.y0 || y == c.y1) << x << "," << y;
    DrawRect(c.x0, c.y0, c.x1, c.y1, 0);
    EXPECT_TRUE(Drawn().empty());
  }
}

// Rectangles reaching off the screen keep exactly their on-screen outline pixels.
TEST_F(DrawingTest, RectanglesOffTheScreenKeepTheirVisibleOutline) {
  struct Case {
    int x0, y0, x1, y1;
  };
  for (Case c : {Case{-5, -5, 20, 600}, Case{500, 470, 530, 490}, Case{-100, 10, 600, 10},
                 Case{-3, -8, -1, 30}, Case{600, 600, 700, 700}}) {
    DrawRect(c.x0, c.y0, c.x1, c.y1, 2);
    PixelSet expected;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 512; ++x) {
        bool across = x >= std::min(c.x0, c.x1) && x <= std::max(c.x0, c.x1);
        bool down = y >= std::min(c.y0, c.y1) && y <= std::max(c.y0, c.y1);
        if ((across && (y == c.y0 || y == c.y1)) || (down && (x == c.x0 || x == c.x1)))
          expected.insert({x, y});
      }
    EXPECT_EQ(Drawn(128), expected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    DrawRect(c.x0, c.y0, c.x1, c.y1, 0);
    EXPECT_TRUE(Drawn().empty());
  }
}

TEST_F(DrawingTest, CirclesAreSymmetricClosedAndOnTheirRadius) {
  const int cx = 200, cy = 150;
  for (int r : {1, 2, 3, 5, 10, 37, 100}) {
    DrawCircle(cx, cy, r);
    PixelSet p = Drawn(64);
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(Drawn(128).empty());  // value 1 paints plane 64 only
    for (auto [x, y] : p) {
      int u = x - cx, v = y - cy;
      for (auto mirror : {std::pair{-u, v}, {u, -v}, {v, u}, {-v, -u}})
        EXPECT_TRUE(p.count({cx + mirror.first, cy + mirror.second}))
            << "r " << r << ": " << u << "," << v;
      EXPECT_LT(std::abs(std::hypot(u, v) - r), 0.75) << "r " << r << ": " << u << "," << v;
      int neighbours = 0;
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) neighbours += (i || j) && p.count({x + i, y + j});
      EXPECT_GE(neighbours, 2) << "r " << r << ": a gap at " << u << "," << v;
    }
    for (auto extreme : {std::pair{cx + r, cy}, {cx - r, cy}, {cx, cy + r}, {cx, cy - r}})
      EXPECT_TRUE(p.count(extreme)) << "r " << r;
    EraseCircle(cx, cy, r);
    EXPECT_TRUE(Drawn().empty()) << "r " << r;
  }
}

TEST_F(DrawingTest, EllipsesAreClosedCurvesForFlatAndTallRadii) {
  for (auto [rx, ry] : {std::pair{60, 20}, {20, 60}, {1, 9}, {9, 1}, {200, 3}, {101, 100}}) {
    DrawEllipse(256, 240, rx, ry, 0, 0, 1);
    PixelSet p = Drawn();
    for (auto [x, y] : p) {
      int neighbours = 0;
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) neighbours += (i || j) && p.count({x + i, y + j});
      EXPECT_GE(neighbours, 2) << rx << " x " << ry << ": a gap at " << x << "," << y;
    }
    DrawEllipse(256, 240, rx, ry, 0, 0, 0);
    EXPECT_TRUE(Drawn().empty());
  }
}

TEST_F(DrawingTest, EllipsesReachTheirRadiiAndIgnoreTheAngleWords) {
  DrawEllipse(250, 240, 60, 20, 0, 0, 2);
  PixelSet full = Drawn(128);
  EXPECT_TRUE(Drawn(64).empty());  // value 2 paints plane 128 only
  for (auto extreme : {std::pair{310, 240}, {190, 240}, {250, 260}, {250, 220}})
    EXPECT_TRUE(full.count(extreme)) << extreme.first << "," << extreme.second;
  for (auto [x, y] : full) {
    EXPECT_TRUE(full.count({500 - x, y}) && full.count({x, 480 - y})) << x << "," << y;
    double f = std::pow((x - 250) / 60.0, 2) + std::pow((y - 240) / 20.0, 2);
    EXPECT_NEAR(f, 1, 0.12) << x << "," << y;
  }
  DrawEllipse(250, 240, 60, 20, 0, 0, 0);
  DrawEllipse(250, 240, 60, 20, 45, 90, 2);
  EXPECT_EQ(Drawn(128), full);
  DrawEllipse(250, 240, 0, 5, 0, 0, 0);
  DrawEllipse(250, 240, 60, 20, 0, 0, 0);
  EXPECT_TRUE(Drawn().empty());
  DrawEllipse(100, 100, 0, 5, 0, 0, 1);  // a radius of 0: a line
  EXPECT_EQ(Drawn().size(), 11u);
}

TEST_F(DrawingTest, ErasingAFigureClearsExactlyItsOwnPixels) {
  DrawCircle(150, 100, 30);
  PixelSet circle = Drawn();
  EraseCircle(150, 100, 30);
  DrawRect(100, 100, 200, 160, -1);
  PixelSet rect = Drawn(), want;
  for (auto p : rect)
    if (!circle.count(p)) want.insert(p);
  ASSERT_LT(want.size(), rect.size());  // the circle crosses the outline
  DrawCircle(150, 100, 30);
  EraseCircle(150, 100, 30);
  EXPECT_EQ(Drawn(), want);
}

TEST_F(DrawingTest, DrawingValuesChooseThePlanesAndZeroClearsBoth) {
  struct Case {
    int value;
    std::uint8_t planes;
  };
  for (Case c : {Case{1, 64}, Case{2, 128}, Case{3, 192}, Case{-1, 192}, Case{4, 0}}) {
    DrawPoint(30, 40, c.value);
    EXPECT_EQ(board().overlay.At(30, 40), c.planes) << c.value;
    DrawPoint(30, 40, 0);
    EXPECT_EQ(board().overlay.At(30, 40), 0) << c.value;
  }
  DrawPoint(-1, 40, 1);
  DrawPoint(512, 40, 1);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(DrawingTest, SavedRectanglesRefuseBlocksThatWereNotHandedOutOrAreTooSmall) {
  std::vector<std::uint8_t> own(1000);
  auto address = reinterpret_cast<std::intptr_t>(own.data());
  EXPECT_EQ(BoardCommand361(0, 0, 9, 9, 64, address), -1);
  EXPECT_EQ(BoardCommand365(address), -1);
  std::intptr_t small = AllocWorkMemory(20);
  EXPECT_EQ(BoardCommand361(0, 0, 9, 9, 64, small), -1);
  EXPECT_EQ(BoardCommand361(9, 0, 0, 9, 64, small), -1);  // corners the wrong way round
  FreeWorkMemory(small);
}

// Fills of spans that start and end inside and on the edges of 8-pixel groups and 32-bit words,
// on the overlay planes, the grey frame memory and the binary one, against each pixel's rule.
TEST_F(DrawingTest, FillsSetExactlyTheRectangleInEveryPlane) {
  struct Case {
    int x0, y0, x1, y1, mask, value;
  } cases[] = {{0, 0, 511, 479, 64 | 128 | 32 | 1, 1},
               {3, 2, 4, 2, 64 | 32 | 1, 7},
               {31, 5, 32, 9, 128 | 1, -1},
               {5, 3, 70, 4, 64 | 32 | 1, 200},
               {-20, 470, 600, 900, 64 | 1, 1},
               {100, 100, 100, 100, 128 | 32 | 1, 1},
               {600, 10, 700, 20, 64 | 32 | 1, 1}};
  for (const Case& c : cases) {
    Restart(settings_);
    const std::uint32_t* binary = board().frames.Binary(0);
    const std::uint8_t* gray = board().frames.Gray(0);
    FillRect(0, 0, 511, 479, 64 | 128 | 32 | 1, 0);
    FillRect(c.x0, c.y0, c.x1, c.y1, c.mask, c.value);
    std::uint8_t planes = static_cast<std::uint8_t>(c.mask & sim::kOverlayPlanes);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 512; ++x) {
        bool in = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
        bool bit = binary[(y * 512 + x) / 32] >> (31 - x % 32) & 1;
        ASSERT_EQ(board().overlay.At(x, y), in ? planes : 0) << x << "," << y;
        ASSERT_EQ(gray[y * 512 + x], in && (c.mask & 32) ? c.value & 255 : 0) << x << "," << y;
        ASSERT_EQ(bit, in && (c.mask & 1)) << x << "," << y;
      }
  }
}

// A clear reaches every pixel drawn since the screen was last cleared, whatever drew it; a clear
// of one plane or of part of a row leaves the rest.
TEST_F(DrawingTest, ClearsReachEveryPixelDrawnBefore) {
  struct Case {
    const char* what;
    void (*draw)();
    int x0, y0, x1, y1, mask;  // the clear after the drawing
    size_t left;               // pixels with a plane set after it
  } cases[] = {
      {"a point", [] { DrawPoint(5, 7, 1); }, 0, 0, 511, 479, 192, 0},
      {"a circle", [] { DrawCircle(500, 10, 30); }, 0, 0, 511, 479, 64, 0},
      {"a steep line, plane 128 cleared", [] { DrawLine(0, 0, 40, 479); }, 0, 0, 511, 479, 128,
       480},
      {"a row, part of it cleared", [] { DrawLine(0, 10, 511, 10); }, 0, 10, 100, 10, 192, 411},
      {"the screen, one row cleared", [] { FillScreen(192, -1); }, 0, 3, 511, 3, 192, 512 * 479},
      {"points on rows apart, all rows but the first cleared",
       [] { DrawPoint(5, 5, 3), DrawPoint(9, 6, 3), DrawPoint(0, 200, 3), DrawPoint(511, 479, 3); },
       0, 6, 511, 479, 192, 1},
      {"an upright line, the rows above its middle cleared", [] { DrawLine(3, 100, 3, 110); }, 0, 0,
       511, 105, 192, 5},
      {"a point after two clears",
       [] { FillScreen(192, 0), FillScreen(192, 0), DrawPoint(511, 479, 2); }, 0, 0, 0, 0, 192, 1},
  };
  for (const Case& c : cases) {
    c.draw();
    FillRect(c.x0, c.y0, c.x1, c.y1, c.mask, 0);
    EXPECT_EQ(Drawn().size(), c.left) << c.what;
    FillScreen(192, 0);
    EXPECT_TRUE(Drawn().empty()) << c.what;
  }
}

TEST_F(DrawingTest, ASavedRectangleOfOnePlaneComesBackExactly) {
  std::intptr_t block = AllocWorkMemory((41 / 8 + 1) * 31 + 20);
  DrawCircle(120, 100, 12);
  DrawLine(100, 85, 140, 115);
  DrawPoint(300, 300, 2);  // outside: untouched by the save and the restore
  PixelSet before = Drawn();
  EXPECT_EQ(BoardCommand361(100, 85, 140, 115, 64, block), 0);
  FillRect(100, 85, 140, 115, 64, 0);
  EXPECT_EQ(Drawn(64).size(), 0u);
  EXPECT_EQ(BoardCommand365(block), 0);
  EXPECT_EQ(Drawn(), before);
  FreeWorkMemory(block);
}

}  // namespace

namespace {

// Figures far larger than the screen are clipped before they are rasterised: a line across the
// whole integer range, circles of radius 1e8 and near 2^31, draw only their pixels on the screen,
// each on its curve.
TEST_F(DrawingTest, HugeFiguresDrawOnlyTheirPixelsOnTheScreen) {
  DrawLine(-2147483647 - 1, 100, 2147483647, 100);
  PixelSet row = Drawn();
  EXPECT_EQ(row.size(), 512u);
  EXPECT_TRUE(row.count({0, 100}) && row.count({511, 100}));
  EraseLine(-2147483647 - 1, 100, 2147483647, 100);
  EXPECT_TRUE(Drawn().empty());
  for (int r : {100000000, 2147483000}) {
    // The top of the circle runs along row 200 across the screen: |x - 256| <= 256 is far too
    // small a distance from the centre column to leave the row.
    DrawCircle(256, 200 + r, r);
    PixelSet top = Drawn();
    EXPECT_EQ(top.size(), 512u) << r;
    EXPECT_TRUE(std::all_of(top.begin(), top.end(), [](auto p) { return p.second == 200; })) << r;
    EraseCircle(256, 200 + r, r);
    // Its right side runs down column 300, likewise.
    DrawEllipse(300 - r, 240, r, r, 0, 0, 1);
    PixelSet side = Drawn();
    EXPECT_EQ(side.size(), 480u) << r;
    EXPECT_TRUE(std::all_of(side.begin(), side.end(), [](auto p) { return p.first == 300; })) << r;
    EraseCircle(300 - r, 240, r);
  }
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
