// The frame operations on frame memories of the simulated board, every case with every kernel
// tier; the tiers against the plain per-pixel rules on random frames and masks; the filter.
#include <algorithm>
#include <functional>

#include "engine_fixture.h"

namespace {

// Runs each test once for each kernel tier. SetUp forces the tier and EngineTest::TearDown gives
// the choice back to the processor, so a forced tier does not leak into later tests.
class FrameOpsTest : public EngineTest, public testing::WithParamInterface<KernelTier> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A skip in SetUp keeps the test body from running, and the return it contains means that no
    // frame memories are obtained for a tier that cannot run.
    if (!UseTier(GetParam())) GTEST_SKIP() << "the processor lacks this tier";
    a = NewFrame();
    b = NewFrame();
    d = NewFrame();
  }
  void Fill(int handle, std::uint8_t value) { std::memset(Gray(handle), value, sim::kGrayBytes); }
  int a = 0, b = 0, d = 0;
};

TEST_P(FrameOpsTest, CopyFrameMaskedKeepsTheMasksLowEightBits) {
  struct Case {
    unsigned mask;
    std::uint8_t (*expected)(std::uint8_t);
  } cases[] = {
      {255, [](std::uint8_t v) { return v; }},
      {0, [](std::uint8_t) { return std::uint8_t{0}; }},
      {0xF0, [](std::uint8_t v) { return std::uint8_t(v & 0xF0); }},
      {0x1FF, [](std::uint8_t v) { return v; }},
      {0x0F, [](std::uint8_t v) { return std::uint8_t(v & 0x0F); }},
  };
  // 13 is odd, so any 256 bytes in a row take all 256 values and every mask meets every grey
  // value.
  for (size_t k = 0; k < sim::kGrayBytes; ++k) Gray(a)[k] = static_cast<std::uint8_t>(k * 13 + 7);
  for (const Case& c : cases) {
    // Refilled for each mask, so that a copy which writes nothing cannot pass on the result of the
    // case before.
    Fill(d, 0x55);
    EXPECT_EQ(CopyFrameMasked(a, d, c.mask), 0);
    for (size_t k = 0; k < sim::kGrayBytes; ++k)
      ASSERT_EQ(Gray(d)[k], c.expected(Gray(a)[k])) << "mask " << c.mask << " byte " << k;
  }
}

TEST_P(FrameOpsTest, SaturatedSumAndDifference) {
  using Op = int (*)(int, int, int);
  struct Case {
    Op op;
    std::uint8_t first, second, result;
  } cases[] = {
      {AddFramesSaturated, 200, 100, 255},    {AddFramesSaturated, 100, 100, 200},
      {AddFramesSaturated, 255, 255, 255},    {AddFramesSaturated, 0, 0, 0},
      {SubtractFramesSaturated, 100, 200, 0}, {SubtractFramesSaturated, 200, 100, 100},
      {SubtractFramesSaturated, 255, 0, 255}, {SubtractFramesSaturated, 7, 7, 0},
  };
  for (const Case& c : cases) {
    Fill(a, c.first);
    Fill(b, c.second);
    // None of the expected results is 1, so a byte the kernel leaves out lowers the count below
    // and fails the case.
    Fill(d, 1);
    EXPECT_EQ(c.op(a, b, d), 0);
    EXPECT_EQ(std::count(Gray(d), Gray(d) + sim::kGrayBytes, c.result), long(sim::kGrayBytes))
        << int(c.first) << " " << int(c.second);
  }
}

// A frame memory without an address (handle 9) refuses before any pixel is written.
TEST_P(FrameOpsTest, MissingFrameMemoriesWriteNothing) {
  // For the copies, second is the destination and the third handle is ignored. addressesAsked pins
  // the order: first, second, then destination, stopping at the first one without an address. A
  // missing second operand therefore gives 2.
  struct Case {
    const char* what;
    std::function<int(int, int, int)> op;
    int first, second, destination;
    size_t addressesAsked;
  } cases[] = {
      {"copy from", [](int s, int t, int) { return CopyFrameMasked(s, t, 255); }, 9, 0, 0, 1},
      {"copy into", [](int s, int t, int) { return CopyFrameMasked(s, t, 255); }, 0, 9, 0, 2},
      {"add first", AddFramesSaturated, 9, 0, 0, 1},
      {"add second", AddFramesSaturated, 0, 9, 0, 2},
      {"add into", AddFramesSaturated, 0, 0, 9, 3},
      {"subtract into", SubtractFramesSaturated, 0, 0, 9, 3},
  };
  Fill(0, 99);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> before = Copy(0);
    // Cleared for each case, so the number of address requests belongs to this one call.
    board().trace.Clear();
    EXPECT_EQ(c.op(c.first, c.second, c.destination), -1) << c.what;
    EXPECT_EQ(Copy(0), before) << c.what;
    EXPECT_EQ(Commands(Cmd::GetFrameAddress).size(), c.addressesAsked) << c.what;
  }
}

TEST_P(FrameOpsTest, TheDestinationMayBeASource) {
  Fill(a, 200);
  Fill(b, 100);
  // 200 + 100 saturates to 255 in place. The difference below then reads that new content: 100 -
  // 255 stops at 0.
  ASSERT_EQ(AddFramesSaturated(a, b, a), 0);
  EXPECT_EQ(Pixel(a, 511, 479), 255);
  ASSERT_EQ(SubtractFramesSaturated(b, a, b), 0);
  EXPECT_EQ(Pixel(b, 0, 0), 0);
  Fill(a, 0xAB);
  ASSERT_EQ(CopyFrameMasked(a, a, 0xF0), 0);
  EXPECT_EQ(Pixel(a, 300, 300), 0xA0);
  ASSERT_EQ(CopyFrameMasked(a, a, 255), 0);
  EXPECT_EQ(Pixel(a, 300, 300), 0xA0);
}

// The MMX registers share their storage with the x87 floating-point stack. A kernel that returned
// without releasing them would spoil the next x87 calculation.
TEST_P(FrameOpsTest, FloatingPointWorksAfterTheCalls) {
  ASSERT_EQ(AddFramesSaturated(a, b, d), 0);
  ASSERT_EQ(CopyFrameMasked(a, d, 3), 0);
  // volatile keeps the compiler from working out the product in advance, which would leave nothing
  // to test at run time.
  volatile long double x = 2.5L;
  x = x * 2.0L;
  EXPECT_EQ(static_cast<double>(x), 5.0);
}

INSTANTIATE_TEST_SUITE_P(Tiers, FrameOpsTest, testing::ValuesIn(AllTiers()), TierName);

using FrameOpsIdentityTest = EngineTest;

// Works out every result again with plain integer arithmetic from a and b, which stay unchanged
// during a round because the kernels write into d.
TEST_F(FrameOpsIdentityTest, EveryTierFollowsThePixelRulesOnRandomFramesAndMasks) {
  board().trace.Keep(false);
  int a = NewFrame(), b = NewFrame(), d = NewFrame();
  // The fixed seed makes runs repeat on one machine. The refill of d also draws from this
  // generator, once for each tier that runs, so later rounds see other frames on a processor with
  // fewer tiers.
  Random rng(4242);
  std::vector<std::uint8_t> expected(sim::kGrayBytes);
  for (int round = 0; round < 40; ++round) {
    // Every fourth round uses 0 and 255 alone in the first frame, which makes saturation at both
    // ends frequent.
    RandomFrame(rng, Gray(a), sim::kGrayBytes, round % 4 == 3 ? 1 : 0);
    RandomFrame(rng, Gray(b), sim::kGrayBytes, 0);
    // The random masks have bits above the low eight, which the copy has to ignore. Every fifth
    // round takes 255, the copy without change.
    unsigned mask = round % 5 == 0 ? 255 : static_cast<unsigned>(rng.Next());
    for (KernelTier tier : AllTiers()) {
      // Leaves out this tier alone; the others are still compared in the same round.
      if (!UseTier(tier)) continue;
      std::string what = "round " + std::to_string(round) + " " + KernelTierName(tier);
      // Without new content, d would still hold the result of the tier or round before.
      RandomFrame(rng, Gray(d), sim::kGrayBytes, 0);
      ASSERT_EQ(CopyFrameMasked(a, d, mask), 0);
      for (size_t k = 0; k < sim::kGrayBytes; ++k) expected[k] = Gray(a)[k] & (mask & 0xFF);
      ASSERT_EQ(Copy(d), expected) << what << " copy, mask " << mask;
      ASSERT_EQ(AddFramesSaturated(a, b, d), 0);
      for (size_t k = 0; k < sim::kGrayBytes; ++k)
        expected[k] = static_cast<std::uint8_t>(std::min(255, Gray(a)[k] + Gray(b)[k]));
      ASSERT_EQ(Copy(d), expected) << what << " add";
      ASSERT_EQ(SubtractFramesSaturated(a, b, d), 0);
      for (size_t k = 0; k < sim::kGrayBytes; ++k)
        expected[k] = static_cast<std::uint8_t>(std::max(0, Gray(a)[k] - Gray(b)[k]));
      ASSERT_EQ(Copy(d), expected) << what << " subtract";
    }
  }
}

// --- The 3 x 3 window filter --------------------------------------------------------------------

class FilterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dst = NewFrame();
    std::memset(Gray(dst), 7, sim::kGrayBytes);
  }
  // The pixels of the destination that differ from the 7 it was filled with.
  std::vector<int> ChangedRect(int handle) {
    // Starts as an inside-out rectangle, so a destination without any change comes back as {512,
    // 480, -1, -1}.
    int x0 = 512, y0 = 480, x1 = -1, y1 = -1;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 512; ++x)
        if (Pixel(handle, x, y) != 7)
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return {x0, y0, x1, y1};
  }
  int dst = 0;
};

TEST_F(FilterTest, UniformAreasComeOutAsTwentySevenThirtySeconds) {
  // The weights add up to 3 x (2 + 3 + 4) = 27 and the sum is divided by 32, rounded down: 255 x
  // 27 / 32 = 215, and 1 gives 0.
  struct Case {
    std::uint8_t value, result;
  } cases[] = {{255, 215}, {32, 27}, {0, 0}, {1, 0}};
  SetWindow(10, 20, 30, 40);
  for (const Case& c : cases) {
    std::memset(Gray(0), c.value, sim::kGrayBytes);
    FilterWindow3x3(0, dst);
    // The two pixels are the first and the last that this window lets the filter write.
    EXPECT_EQ(Pixel(dst, 10, 21), c.result) << int(c.value);
    EXPECT_EQ(Pixel(dst, 27, 38), c.result) << int(c.value);
  }
}

// Rows y0 + 1 to y1 - 2 and columns x0 to x1 - 3 are written, rows y0 to y1 - 1 and columns x0
// to x1 - 1 read: a bright last row and column change nothing.
TEST_F(FilterTest, WritesAndReadsOnlyItsPartOfTheWindow) {
  SetWindow(10, 20, 30, 40);
  // The zeros around the grey area show a read to the left of or above the window, since that
  // would pull a result below 64 x 27 / 32 = 54. The bright row and column show a read too far the
  // other way.
  std::memset(Gray(0), 0, sim::kGrayBytes);
  for (int x = 0; x < 512; ++x) Pixel(0, x, 40) = 255;
  for (int y = 0; y < 480; ++y) Pixel(0, 30, y) = 255;
  for (int y = 20; y <= 39; ++y)
    for (int x = 10; x <= 29; ++x) Pixel(0, x, y) = 64;
  FilterWindow3x3(0, dst);
  EXPECT_EQ(ChangedRect(dst), (std::vector<int>{10, 21, 27, 38}));
  // Destination (x, y) takes columns x to x + 2 and rows y - 1 to y + 1, so the window of weights
  // is centred on the row but not on the column.
  for (int y = 21; y <= 38; ++y)
    for (int x = 10; x <= 27; ++x) ASSERT_EQ(Pixel(dst, x, y), 54) << x << "," << y;
}

TEST_F(FilterTest, WeightsTwoThreeFourFromTheTopRow) {
  SetWindow(0, 0, 3, 3);  // one destination pixel: (0, 1)
  // Rows of different grey tell the weights apart: 3 x 200 / 32 gives 18, where weights in the
  // opposite order would give 3 x 160 / 32 = 15.
  for (int x = 0; x < 3; ++x) Pixel(0, x, 0) = 10, Pixel(0, x, 1) = 20, Pixel(0, x, 2) = 30;
  FilterWindow3x3(0, dst);
  EXPECT_EQ(Pixel(dst, 0, 1), (3 * (2 * 10 + 3 * 20 + 4 * 30)) / 32);
  EXPECT_EQ(ChangedRect(dst), (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(FilterTest, SmallWindowsWriteNothing) {
  struct Case {
    // Each window spans less than 3 pixels from first to last coordinate in at least one
    // direction, which leaves no column from x0 to x1 - 3 or no row from y0 + 1 to y1 - 2.
    int x0, y0, x1, y1;
  } cases[] = {{0, 0, 2, 100}, {0, 0, 100, 2}, {5, 5, 5, 5}, {509, 477, 511, 479}};
  std::memset(Gray(0), 200, sim::kGrayBytes);
  for (const Case& c : cases) {
    SetWindow(c.x0, c.y0, c.x1, c.y1);
    FilterWindow3x3(0, dst);
    EXPECT_EQ(ChangedRect(dst), (std::vector<int>{512, 480, -1, -1})) << c.x1 << "," << c.y1;
  }
}

// In place, each row reads the row above it as already filtered: 255 becomes 215 in the first
// row written and (2 x 3 x 215 + 3 x 3 x 255 + 4 x 3 x 255) / 32 = 207 in the next.
TEST_F(FilterTest, InPlaceReadsTheRowsAlreadyWritten) {
  // The first row written is 1, so row 0 keeps its 255 and row 2 is the first to read a filtered
  // row.
  SetWindow(0, 0, 9, 9);
  std::memset(Gray(dst), 255, sim::kGrayBytes);
  FilterWindow3x3(dst, dst);
  EXPECT_EQ(Pixel(dst, 0, 1), 215);
  EXPECT_EQ(Pixel(dst, 0, 2), 207);
}

TEST_F(FilterTest, MissingFrameMemories) {
  SetWindow(0, 0, 100, 100);
  std::memset(Gray(0), 255, sim::kGrayBytes);
  board().trace.Clear();
  FilterWindow3x3(9, dst);  // no source: nothing is done, no frame memory obtained
  EXPECT_EQ(ChangedRect(dst), (std::vector<int>{512, 480, -1, -1}));
  EXPECT_TRUE(Commands(Cmd::AllocFrameMemory).empty());

  FilterWindow3x3(0, 9);  // no destination: a new frame memory receives the filter
  ASSERT_EQ(Commands(Cmd::AllocFrameMemory).size(), 1u);
  // The test takes the new handle from the board's trace, as the call itself does not hand it back
  // here.
  int fresh = Commands(Cmd::AllocFrameMemory)[0].Answer0();
  ASSERT_GT(fresh, 0);
  EXPECT_EQ(Pixel(fresh, 50, 50), 215);
  // The result goes to the new handle; the missing handle 9 still has no memory afterwards.
  EXPECT_EQ(Gray(9), nullptr);
}

TEST_F(FilterTest, NoFrameMemoryLeftForAMissingDestination) {
  sim::BoardSettings s;
  // Leaves the board without further frame memories to hand out, while frame memory 0 still
  // exists. dst was obtained before the restart and is not used here.
  s.frameMemories = 0;
  Restart(s);
  SetWindow(0, 0, 100, 100);
  std::memset(Gray(0), 255, sim::kGrayBytes);
  std::vector<std::uint8_t> before = Copy(0);
  FilterWindow3x3(0, 5);
  // One request is made and not repeated, and its failure must leave the source untouched.
  EXPECT_EQ(Commands(Cmd::AllocFrameMemory).size(), 1u);
  EXPECT_EQ(Copy(0), before);
}

}  // namespace
