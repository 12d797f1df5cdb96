// The monitor picture: buttons, figures and texts painted in the order the board drew them.
#include "board.h"
#include "fixture.h"

namespace {

// Buttons, figures and texts are drawn through the board's calls, and areas of the rendered
// monitor are compared byte for byte. Most checks first capture a button alone as the reference,
// then draw over it, erase or redraw, and compare again. What is drawn last lies on top, so the
// order of the drawing calls is what these tests are about.
class MonitorTest : public BoardTest {
 protected:
  // The monitor's pixels inside a rectangle [x0, x1) x [y0, y1), as RGB bytes.
  std::vector<std::uint8_t> Area(int x0, int y0, int x1, int y1) {
    return PictureArea(sim::RenderMonitor(board()), x0, y0, x1, y1);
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

}  // namespace
