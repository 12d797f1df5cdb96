// Board averaging (456) and the run marks (806, 808) on the monitor.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "board.h"
#include "fixture.h"

namespace {

class ImageOpsTest : public BoardTest {
 protected:
  std::uint8_t* Gray(int frame) { return board().frames.Gray(frame); }
  // Pixels lie row by row, 512 bytes a row, so (10, 11) is byte 11 * 512 + 10 = 5642. Nothing
  // checks the range.
  std::uint8_t& At(int frame, int x, int y) { return Gray(frame)[y * 512 + x]; }
};

TEST_F(ImageOpsTest, AveragingSumsTheNeighbourhoodDividesByNineAndCopiesTheBorder) {
  int work = AllocFrameMemory();
  ASSERT_GT(work, 0);
  std::fill_n(Gray(work), sim::kGrayBytes, 99);  // everything is overwritten
  At(0, 10, 10) = 90;                            // an inner spike spreads to its 3 x 3
  At(0, 0, 5) = 200;                             // a border pixel is copied
  At(0, 100, 100) = 8;                           // sums below 9 truncate to 0 ...
  At(0, 101, 100) = 9;                           // ... and 17 to 1
  At(0, 511, 479) = 255;
  EXPECT_EQ(AverageFilter(0, work), 0);
  for (int y = 9; y <= 11; ++y)
    for (int x = 9; x <= 11; ++x) EXPECT_EQ(At(work, x, y), 10) << x << "," << y;
  EXPECT_EQ(At(work, 12, 10), 0);
  EXPECT_EQ(At(work, 0, 5), 200);
  // An inner pixel beside the border still counts border pixels in its sum, 200 / 9 = 22, while
  // border pixel (0, 4) keeps its own 0 although the 200 lies next to it.
  EXPECT_EQ(At(work, 1, 5), 200 / 9);
  EXPECT_EQ(At(work, 0, 4), 0);
  // On row 100, x = 99 sees only the 8 and gives 0, x = 100 sees both values, 17 / 9 = 1, x = 102
  // sees only the 9, and x = 103 sees neither.
  EXPECT_EQ(At(work, 99, 100), 0);
  EXPECT_EQ(At(work, 100, 100), 1);
  EXPECT_EQ(At(work, 102, 100), 1);
  EXPECT_EQ(At(work, 103, 100), 0);
  EXPECT_EQ(At(work, 511, 479), 255);
  EXPECT_EQ(At(work, 510, 478), 255 / 9);
  EXPECT_EQ(At(0, 10, 11), 0);  // the source is left as it was
}

TEST_F(ImageOpsTest, AveragingInPlaceGivesTheSameImageAndUniformImagesStay) {
  int work = AllocFrameMemory();
  for (size_t i = 0; i < sim::kGrayBytes; ++i) Gray(0)[i] = static_cast<std::uint8_t>(i * 37 % 251);
  // The separate result comes first because the in-place call overwrites the source. A sum that
  // took in neighbours already averaged would show as a difference between the two.
  AverageFilter(0, work);
  AverageFilter(0, 0);
  EXPECT_TRUE(std::equal(Gray(0), Gray(0) + sim::kGrayBytes, Gray(work)));
  std::fill_n(Gray(0), sim::kGrayBytes, 77);
  AverageFilter(0, work);
  EXPECT_TRUE(
      std::all_of(Gray(work), Gray(work) + sim::kGrayBytes, [](auto v) { return v == 77; }));
  EXPECT_EQ(AverageFilter(0, 9), -1);  // no such frame memory
  EXPECT_EQ(AverageFilter(9, 0), -1);
}

// Every pixel of a noisy frame, against the neighbourhood sum computed one pixel at a time, in
// each tier of the averaging (those the processor lacks are skipped), into another frame memory
// and in place; and a frame of 255, the largest sums.
class AveragingTierTest : public ImageOpsTest,
                          public ::testing::WithParamInterface<sim::KernelTier> {
 protected:
  void TearDown() override {
    // The tier is chosen without naming a board, so a forced one could outlast this test.
    // GoogleTest runs this after a skipped or failed test body too.
    sim::AutoAveragingTier();
    ImageOpsTest::TearDown();
  }
};

TEST_P(AveragingTierTest, MatchesTheNeighbourhoodSumAtEveryPixel) {
  // An answer other than the tier asked for means it is not available; going on would check some
  // other tier under this one's name.
  if (sim::SetAveragingTier(GetParam()) != GetParam()) GTEST_SKIP() << "not offered here";
  std::uint32_t s = 12345;
  for (size_t i = 0; i < sim::kGrayBytes; ++i) {
    // The fixed seed gives each tier the same noise. The product wraps modulo 2^32, and the top
    // byte is used because the low bits of such a generator repeat after short periods.
    s = s * 1103515245 + 12345;
    Gray(0)[i] = static_cast<std::uint8_t>(i % 97 == 0 ? 255 : s >> 24);
  }
  // Copied before the first call, so the expected values do not depend on what averaging does to
  // frame memory 0.
  std::vector<std::uint8_t> source(Gray(0), Gray(0) + sim::kGrayBytes);
  int work = AllocFrameMemory();
  ASSERT_EQ(AverageFilter(0, work), 0);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x) {
      int expected = source[y * 512 + x];
      if (x > 0 && x < 511 && y > 0 && y < 479) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) sum += source[(y + dy) * 512 + x + dx];
        expected = sum / 9;
      }
      ASSERT_EQ(At(work, x, y), expected) << x << "," << y;
    }
  ASSERT_EQ(AverageFilter(0, 0), 0);
  EXPECT_TRUE(std::equal(Gray(0), Gray(0) + sim::kGrayBytes, Gray(work)));
  // Nine times 255 is 2295, far beyond a byte, and must still come back as 2295 / 9 = 255.
  std::fill_n(Gray(0), sim::kGrayBytes, 255);
  AverageFilter(0, work);
  EXPECT_TRUE(
      std::all_of(Gray(work), Gray(work) + sim::kGrayBytes, [](auto v) { return v == 255; }));
}

std::string TierName(const ::testing::TestParamInfo<sim::KernelTier>& info) {
  switch (info.param) {
    case sim::KernelTier::Scalar:
      return "scalar";
    case sim::KernelTier::Sse2:
      return "sse2";
    case sim::KernelTier::Avx2:
      return "avx2";
    default:
      return "avx512";
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, AveragingTierTest,
                         ::testing::Values(sim::KernelTier::Scalar, sim::KernelTier::Sse2,
                                           sim::KernelTier::Avx2, sim::KernelTier::Avx512),
                         TierName);

TEST_F(ImageOpsTest, TheRunMarkShowsAtItsPositionUntilTheNextRunStarts) {
  auto colourAt = [&](int x, int y) {
    sim::Rgb c = sim::RenderMonitor(board()).At(x, y);
    return std::tuple{c.r, c.g, c.b};
  };
  auto cyan = std::tuple{sim::kRunMarkColour.r, sim::kRunMarkColour.g, sim::kRunMarkColour.b};
  // Read before the mark is drawn, so the later match must come from the mark and not from the
  // bare screen.
  EXPECT_NE(colourAt(5, 457), cyan);
  ShowRunMark(0, 452);
  EXPECT_EQ(colourAt(5, 457), cyan);
  DrawCircle(256, 240, 100);
  DrawRect(100, 100, 300, 200, -1);
  std::string error;
  std::filesystem::create_directories("/tmp/zk");
  EXPECT_TRUE(sim::WritePng(sim::RenderMonitor(board()), "/tmp/zk/run-mark.png", error)) << error;
  // Row 470 is 18 rows below the mark's position, so the mark must end before it.
  EXPECT_NE(colourAt(5, 470), cyan);
  MarkRunStart();
  EXPECT_NE(colourAt(5, 457), cyan);
}

}  // namespace
