// The monitor picture: buttons, figures and texts painted in the order the board drew them.
#include <algorithm>
#include <functional>
#include <vector>

#include "board.h"
#include "fixture.h"

namespace {

class MonitorTest : public BoardTest {
 protected:
  // The monitor's pixels inside a rectangle [x0, x1) x [y0, y1), as RGB bytes.
  std::vector<std::uint8_t> Area(int x0, int y0, int x1, int y1) {
    return PictureArea(sim::RenderMonitor(board()), x0, y0, x1, y1);
  }
  // Every pixel's paint stamp in the overlay, row by row.
  std::vector<std::uint32_t> Stamps() {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < sim::kScreenHeight; ++y)
      for (int x = 0; x < sim::kScreenWidth; ++x) out.push_back(board().overlay.StampAt(x, y));
    return out;
  }
  void DrawHelpAndQuit() {
    DrawMenuButton(380, 0, " HELP ", 1);
    DrawMenuButton(445, 0, " QUIT ", 1);
  }
};

// The waveform check's button at (430, 0) lies over Help and Quit of the menu bar.
constexpr int kConfirmX = 430, kConfirmRight = 430 + 8 * 8 + 15;

TEST_F(MonitorTest, ALaterButtonCoversTheEarlierOnesAndItsErasingUncoversThem) {
  DrawMenuButton(kConfirmX, 0, "  確認  ", 1);
  // The label fills 8 columns, four blanks and two double-width characters, so the area runs from
  // x = 430 up to but not including 509.
  std::vector<std::uint8_t> confirmAlone = Area(kConfirmX, 0, kConfirmRight, 22);
  // A fresh board is needed so that the menu's reference picture holds no trace of the confirm
  // button.
  Restart({});
  DrawHelpAndQuit();
  std::vector<std::uint8_t> menuAlone = Area(380, 0, 512, 22);
  DrawMenuButton(kConfirmX, 0, "  確認  ", 1);
  EXPECT_EQ(Area(kConfirmX, 0, kConfirmRight, 22), confirmAlone)
      << "the confirm button shows its own label, whatever lies at larger x";
  // A last argument of 0 erases the button; Help and Quit must reappear without being drawn again.
  DrawMenuButton(kConfirmX, 0, "  確認  ", 0);
  EXPECT_EQ(Area(380, 0, 512, 22), menuAlone) << "erased, it leaves what was beneath";
  DrawMenuButton(445, 0, " QUIT ", 1);
  DrawMenuButton(kConfirmX, 0, "  確認  ", 1);
  // Quit is already on the screen, but drawing it again moves it above the confirm button.
  DrawMenuButton(445, 0, " QUIT ", 1);
  EXPECT_NE(Area(kConfirmX, 0, kConfirmRight, 22), confirmAlone)
      << "drawn again, Quit lies over the confirm button";
}

TEST_F(MonitorTest, FiguresAndTextsDrawnAfterAButtonLieOverIt) {
  DrawMenuButton(0, 0, "   SET    ", 1);
  std::vector<std::uint8_t> button = Area(0, 0, 95, 22);
  DrawLine(10, 18, 80, 18);
  PutText(1, 0, "ZARNEKTO");
  sim::Picture p = sim::RenderMonitor(board());
  sim::Rgb line = p.At(50, 18);
  EXPECT_EQ(line.r, sim::kBothPlanes.r);
  EXPECT_EQ(line.g, sim::kBothPlanes.g);
  EXPECT_NE(Area(0, 0, 95, 22), button);
  EraseLine(10, 18, 80, 18);
  // Eight blanks overwrite the eight letters, which is how a text is erased.
  PutText(1, 0, "        ");
  EXPECT_EQ(Area(0, 0, 95, 22), button) << "erased, the figure and text leave the button";
  DrawMenuButton(0, 0, "   SET    ", 1);
  DrawLine(10, 18, 80, 18);
  DrawMenuButton(0, 0, "   SET    ", 1);
  EXPECT_EQ(Area(0, 0, 95, 22), button) << "a button drawn after the figure covers it";
  // Corners 94 and 21 are the last column and row of the button's 95 x 22 area.
  FillRect(0, 0, 94, 21, 192, 1);
  sim::Rgb filled = sim::RenderMonitor(board()).At(50, 10);
  EXPECT_EQ(filled.g, sim::kPlane64.g) << "a filled rectangle drawn after the button covers it";
}

TEST_F(MonitorTest, AFillOfWholeRowsLiesOverTheButtonsDrawnBeforeItOnly) {
  DrawMenuButton(0, 0, "   SET    ", 1);
  std::vector<std::uint8_t> button = Area(0, 0, 95, 22);
  FillRect(0, 8, 511, 12, 192, 1);
  EXPECT_EQ(sim::RenderMonitor(board()).At(50, 10).g, sim::kPlane64.g);
  DrawMenuButton(0, 0, "   SET    ", 1);
  EXPECT_EQ(Area(0, 0, 95, 22), button) << "a button drawn after the rows covers them";
  DrawLine(10, 10, 80, 10);
  sim::Picture p = sim::RenderMonitor(board());
  EXPECT_EQ(p.At(50, 10).r, sim::kBothPlanes.r) << "a line drawn after the button lies over it";
  // Row 9 was filled but carries no line, so it tells the redrawn button apart from the fill
  // beneath it.
  EXPECT_NE(p.At(50, 9).g, sim::kPlane64.g) << "the rows filled before the button stay beneath it";
}

TEST_F(MonitorTest, AButtonCoversTheFiguresDrawnWhereNoButtonWasBefore) {
  DrawMenuButton(0, 200, "   SET    ", 1);
  std::vector<std::uint8_t> button = Area(0, 200, 95, 222);
  // The reference is taken first and the board restarted, so the figures now come before any
  // button at this place.
  Restart({});
  DrawLine(10, 210, 80, 210);
  DrawRect(5, 205, 90, 215, -1);
  DrawMenuButton(0, 200, "   SET    ", 1);
  EXPECT_EQ(Area(0, 200, 95, 222), button) << "the figures drawn before it lie beneath it";
  DrawLine(10, 212, 80, 212);
  EXPECT_EQ(sim::RenderMonitor(board()).At(50, 212).r, sim::kBothPlanes.r)
      << "a line drawn after it lies over it";
}

// The overlay paints its figures when something reads it: what any reader sees must be what
// painting every command at once leaves. Each sequence runs twice, the monitor read after every
// command (every figure painted at once) and only at the end: pictures, planes and stamps agree.
TEST_F(MonitorTest, FiguresPaintedLaterShowWhatPaintingThemAtOnceWould) {
  using Steps = std::vector<std::function<void()>>;
  auto button = [] { DrawMenuButton(0, 0, "   SET    ", 1); };
  auto clear = [] { FillRect(0, 0, 511, 479, 192, 0); };
  const std::vector<std::pair<const char*, Steps>> cases = {
      {"figures beneath a button drawn after them, one over it",
       {[] { DrawLine(10, 5, 80, 15); }, [] { DrawRect(5, 2, 90, 20, 1); }, button,
        [] { DrawLine(10, 12, 80, 12); }}},
      {"a clear of the whole screen between figures",
       {[] { DrawLine(0, 0, 511, 479); }, [] { DrawRect(100, 100, 200, 200, 2); }, clear,
        [] { DrawLine(0, 479, 511, 0); }}},
      {"a clear of one plane, of part of the screen, and a point drawn at once",
       {[] { DrawRect(50, 50, 150, 150, -1); }, [] { FillRect(0, 0, 511, 479, 64, 0); },
        [] { DrawLine(40, 60, 160, 60); }, [] { FillRect(90, 40, 110, 160, 192, 0); },
        [] { DrawPoint(100, 60, 1); }, [] { DrawLine(40, 70, 160, 140); }}},
      {"a fill over a button, then figures and a button again",
       {button, [] { FillRect(0, 8, 511, 12, 192, 1); }, [] { EraseLine(0, 10, 511, 10); }, button,
        [] { DrawRect(2, 2, 60, 18, 3); }, [] { PutText(1, 0, "ZARNEKTO"); },
        [] { DrawCircle(40, 10, 8); }}},
  };
  for (const auto& [what, steps] : cases) {
    Restart({});
    for (const auto& step : steps) {
      step();
      sim::RenderMonitor(board());
    }
    std::vector<std::uint8_t> atOnce = Area(0, 0, 512, 480);
    std::vector<std::uint8_t> planesAtOnce = board().overlay.Pixels();
    std::vector<std::uint32_t> stampsAtOnce = Stamps();
    Restart({});
    for (const auto& step : steps) step();
    EXPECT_EQ(Area(0, 0, 512, 480), atOnce) << what;
    EXPECT_EQ(board().overlay.Pixels(), planesAtOnce) << what;
    EXPECT_EQ(Stamps(), stampsAtOnce) << what;
  }
}

TEST_F(MonitorTest, TextsLieOnADarkBackingOverTheImage) {
  // A bright image; a text with words two blanks apart, and another six blanks further.
  std::uint8_t* grey = board().frames.Gray(0);
  std::fill(grey, grey + sim::kGrayBytes, std::uint8_t(200));
  PutText(5, 3, "AB  CD      EF");
  sim::Picture p = sim::RenderMonitor(board());
  auto at = [&](int column, int row) { return p.At(column * 8, row * 15).g; };  // a cell's corner
  struct Case {
    int column, row;
    bool backed;
  } cases[] = {
      {5, 3, true},    // A
      {8, 3, true},    // the two blanks between the words
      {10, 3, true},   // D
      {12, 3, false},  // six blanks: no text between them
      {17, 3, true},   // E
      {20, 3, false},  // after the text
      {5, 4, false},   // the row below
  };
  for (const Case& c : cases)
    EXPECT_EQ(at(c.column, c.row), c.backed ? 50 : 200) << c.column << "," << c.row;
}

}  // namespace
