// The plane operations against the frame memories of the simulated board.
#include "engine_fixture.h"

namespace {

using PlanesTest = EngineTest;

TEST_F(PlanesTest, FrameMemoryNames) {
  char name[13];
  FramePlaneName(0, 15, name);
  EXPECT_STREQ(name, "GRAYMEMf.SYS");
  FramePlaneName(1, 10, name);
  EXPECT_STREQ(name, "BIN_MEMa.SYS");
}

TEST_F(PlanesTest, SelectWindowPlanesMakesTheNamedFrameMemoriesCurrent) {
  int second = NewFrame();  // 1
  ASSERT_EQ(SetWindowPlaneName(0, "GRAYMEM1.SYS"), 0);
  board().trace.Clear();
  EXPECT_EQ(SelectWindowPlanes(), 0);
  EXPECT_EQ(GetCurrentGrayFrame(), second);
  ASSERT_EQ(Commands(Cmd::SelectGrayFrame).size(), 1u);
  EXPECT_EQ(Commands(Cmd::SelectGrayFrame)[0].Word(1), second);
  ASSERT_EQ(Commands(Cmd::SelectBinaryFrame).size(), 1u);
  EXPECT_EQ(Commands(Cmd::SelectBinaryFrame)[0].Word(1), 0);
}

TEST_F(PlanesTest, SelectWindowPlanesWithoutMatches) {
  struct Case {
    const char* gray;
    const char* binary;
    int result;
    size_t selects315;
  } cases[] = {
      {"GRAYMEM5.SYS", "BIN_MEM0.SYS", 0, 0},  // frame memory 5 does not exist
      {"graymem0.sys", "BIN_MEM0.SYS", 0, 0},  // names compare case included
      {"GRAYMEM0.SYS", "BIN_MEM3.SYS", -1, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetWindowPlaneName(0, c.gray), 0);
    ASSERT_EQ(SetWindowPlaneName(1, c.binary), 0);
    board().trace.Clear();
    EXPECT_EQ(SelectWindowPlanes(), c.result) << c.gray << " " << c.binary;
    EXPECT_EQ(Commands(Cmd::SelectGrayFrame).size(), c.selects315) << c.gray;
    EXPECT_EQ(Commands(Cmd::SelectBinaryFrame).size(), size_t(c.result == 0)) << c.binary;
  }
}

TEST_F(PlanesTest, FindWindowPlane) {
  NewFrame();
  int third = NewFrame();  // 2
  struct Case {
    int selector;
    const char* name;
    int found;
  } cases[] = {
      {0, "GRAYMEM2.SYS", third}, {0, "GRAYMEM3.SYS", 0}, {0, "GRAYMEM0.SYS", 0}, {0, "", 0},
      {1, "BIN_MEM0.SYS", 0},     {5, "BIN_MEM1.SYS", 1}, {5, "bin_mem1.sys", 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetWindowPlaneName(c.selector, c.name), 0);
    EXPECT_EQ(FindWindowPlane(c.selector), c.found) << c.name;
  }
}

TEST_F(PlanesTest, ClearFrameBitsClearsTheMasksLowEightBits) {
  for (int k = 0; k < 256; ++k) Gray(0)[k] = static_cast<std::uint8_t>(k);
  Gray(0)[sim::kGrayBytes - 1] = 0xFF;
  EXPECT_EQ(ClearFrameBits(0, 0x10F), 512 * 480 / 4);
  for (int k = 0; k < 256; ++k) ASSERT_EQ(Gray(0)[k], k & 0xF0) << k;
  EXPECT_EQ(Gray(0)[sim::kGrayBytes - 1], 0xF0);
  EXPECT_EQ(ClearFrameBits(9, 0xFF), 0);  // frame memory 9 has no address
}

TEST_F(PlanesTest, LoadPlaneFromBuffer) {
  std::vector<std::uint8_t> buffer(2 * sim::kGrayBytes);
  for (size_t k = 0; k < buffer.size(); ++k) buffer[k] = static_cast<std::uint8_t>(k * 7 + k / 512);
  EXPECT_EQ(LoadPlaneFromBuffer(buffer.data(), 1, 32, 0), 0);
  EXPECT_EQ(std::memcmp(Gray(0), buffer.data() + sim::kGrayBytes, sim::kGrayBytes), 0);
  EXPECT_EQ(LoadPlaneFromBuffer(buffer.data(), 3, 1, 0), 0);
  EXPECT_EQ(std::memcmp(board().frames.Binary(0), buffer.data() + 3 * sim::kBinaryBytes,
                        sim::kBinaryBytes),
            0);
  std::vector<std::uint8_t> before = Copy(0);
  EXPECT_EQ(LoadPlaneFromBuffer(buffer.data(), 0, 8, 0), -1);
  EXPECT_EQ(LoadPlaneFromBuffer(buffer.data(), 0, 32, 4), -1);
  EXPECT_EQ(LoadPlaneFromBuffer(buffer.data(), 0, 1, 4), -1);
  EXPECT_EQ(Copy(0), before);
}

class BinarizeTest : public EngineTest {
 protected:
  std::uint32_t* Bits() { return board().frames.Binary(0); }
  bool Bit(int x, int y) { return (Bits()[(y * 512 + x) / 32] >> (31 - x % 32)) & 1; }
};

TEST_F(BinarizeTest, ThresholdIsInclusive) {
  SetWindow(0, 0, 511, 479);
  Pixel(0, 0, 0) = 127;
  Pixel(0, 1, 0) = 128;
  Pixel(0, 511, 479) = 255;
  std::memset(Bits(), 0xFF, sim::kBinaryBytes);
  EXPECT_EQ(BinarizeWindow(0, 0, 128), 0);
  EXPECT_FALSE(Bit(0, 0));
  EXPECT_TRUE(Bit(1, 0));
  EXPECT_TRUE(Bit(511, 479));
  EXPECT_FALSE(Bit(2, 0));
}

// x0 = 30 to x1 = 65 touches three words per row: bits 30 and 31 of the first, all of the
// second, bits 0 and 1 of the third; the rest of the binary frame keeps its bits.
TEST_F(BinarizeTest, RowsAreHandledWordByWord) {
  SetWindow(30, 10, 65, 12);
  std::memset(Gray(0), 255, sim::kGrayBytes);
  std::memset(Bits(), 0, sim::kBinaryBytes);
  EXPECT_EQ(BinarizeWindow(0, 0, 1), 0);
  for (int y = 0; y < 480; ++y) {
    std::uint32_t w0 = Bits()[y * 16], w1 = Bits()[y * 16 + 1], w2 = Bits()[y * 16 + 2];
    bool inside = y >= 10 && y <= 12;
    EXPECT_EQ(w0, inside ? 0x00000003u : 0u) << y;  // pixels 30 and 31: the two lowest bits
    EXPECT_EQ(w1, inside ? 0xFFFFFFFFu : 0u) << y;
    EXPECT_EQ(w2, inside ? 0xC0000000u : 0u) << y;  // pixels 64 and 65: the two highest bits
    for (int q = 3; q < 16; ++q) ASSERT_EQ(Bits()[y * 16 + q], 0u) << y;
  }
}

// When command 216 refuses the input mode of the library state (the board's host display modes
// 10 and 11), the display source rectangle is binarized instead of the window.
TEST_F(BinarizeTest, HostDisplayModesTakeTheDisplaySourceRect) {
  SetWindow(0, 0, 511, 479);
  ASSERT_EQ(SetDisplaySourceRect(100, 200, 101, 201), 0);
  std::memset(Gray(0), 255, sim::kGrayBytes);
  struct Case {
    int mode;
    bool wholeFrame;
  } cases[] = {{10, false}, {11, false}, {0, true}, {7, true}};
  for (const Case& c : cases) {
    std::memset(Bits(), 0, sim::kBinaryBytes);
    ASSERT_EQ(SetInputMode(c.mode), 0);
    EXPECT_EQ(BinarizeWindow(0, 0, 255), 0);
    EXPECT_TRUE(Bit(100, 200) && Bit(101, 201)) << c.mode;
    EXPECT_EQ(Bit(0, 0), c.wholeFrame) << c.mode;
    EXPECT_EQ(Bit(102, 201), c.wholeFrame) << c.mode;
  }
}

TEST_F(BinarizeTest, FrameMemoriesWithoutAddress) {
  std::memset(Bits(), 0x5A, sim::kBinaryBytes);
  std::memset(Gray(0), 255, sim::kGrayBytes);
  EXPECT_EQ(BinarizeWindow(0, 6, 0), -1);  // grey frame memory 6 does not exist
  EXPECT_EQ(BinarizeWindow(3, 0, 0), -1);  // binary frame memory 3 does not exist
  for (size_t k = 0; k < sim::kBinaryBytes / 4; ++k) ASSERT_EQ(Bits()[k], 0x5A5A5A5Au);
}

}  // namespace
