// The simulated board's frame memories: zeroed and aligned whenever they are handed out, whether
// their block is fresh, was written by an earlier frame memory or board, or lies beyond the region
// the blocks come from.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "board.h"
#include "fixture.h"

namespace {

class FrameMemoryTest : public BoardTest {};

bool Zero(const std::uint8_t* p, size_t bytes) {
  return std::all_of(p, p + bytes, [](std::uint8_t v) { return v == 0; });
}

bool Aligned(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
}

std::uint8_t* Grey(int handle) {
  return reinterpret_cast<std::uint8_t*>(GetFrameAddress(handle));
}

std::uint8_t* Binary(int handle) {
  return reinterpret_cast<std::uint8_t*>(GetBinaryAddress(handle));
}

// Writes every byte of both frame memories of the handle.
void Scribble(int handle) {
  std::memset(Grey(handle), 0xA5, sim::kGrayBytes);
  std::memset(Binary(handle), 0x5A, sim::kBinaryBytes);
}

void ExpectZeroedAndAligned(int handle) {
  ASSERT_NE(Grey(handle), nullptr);
  ASSERT_NE(Binary(handle), nullptr);
  EXPECT_TRUE(Zero(Grey(handle), sim::kGrayBytes)) << "grey frame memory " << handle;
  EXPECT_TRUE(Zero(Binary(handle), sim::kBinaryBytes)) << "binary frame memory " << handle;
  EXPECT_TRUE(Aligned(Grey(handle)) && Aligned(Binary(handle))) << handle;
}

TEST_F(FrameMemoryTest, HandedOutAgainAfterBeingWrittenTheyAreZero) {
  ExpectZeroedAndAligned(0);
  int a = AllocFrameMemory(), b = AllocFrameMemory();
  ExpectZeroedAndAligned(a);
  ExpectZeroedAndAligned(b);
  for (int n : {0, a, b}) Scribble(n);
  ASSERT_EQ(FreeFrameMemory(a), 0);
  int again = AllocFrameMemory();
  EXPECT_EQ(again, a) << "the lowest free handle";
  ExpectZeroedAndAligned(again);
  // A new board finds the blocks of the old one written.
  Restart(settings_);
  ExpectZeroedAndAligned(0);
  ExpectZeroedAndAligned(AllocFrameMemory());
  ExpectZeroedAndAligned(AllocFrameMemory());
}

TEST_F(FrameMemoryTest, MoreBlocksThanTheRegionHoldsStillCome) {
  // The board holds its own frame memory 0; a second board's worth beside it.
  std::vector<sim::FrameBuffer> grey, binary;
  for (int n = 0; n < sim::kFrameCount + 2; ++n) {
    grey.push_back(sim::AllocateGrayFrame());
    binary.push_back(sim::AllocateBinaryFrame());
    ASSERT_NE(grey.back(), nullptr);
    ASSERT_NE(binary.back(), nullptr);
    EXPECT_TRUE(Zero(grey.back().get(), sim::kGrayBytes)) << n;
    EXPECT_TRUE(Zero(binary.back().get(), sim::kBinaryBytes)) << n;
    EXPECT_TRUE(Aligned(grey.back().get()) && Aligned(binary.back().get())) << n;
    std::memset(grey.back().get(), 1, sim::kGrayBytes);
    std::memset(binary.back().get(), 1, sim::kBinaryBytes);
  }
  for (size_t n = 0; n < grey.size(); ++n)
    for (size_t k = n + 1; k < grey.size(); ++k) ASSERT_NE(grey[n].get(), grey[k].get());
  EXPECT_TRUE(Zero(Grey(0), sim::kGrayBytes)) << "no block was handed out twice";
  grey.clear();
  binary.clear();
  // Given back, they come again zeroed.
  sim::FrameBuffer next = sim::AllocateGrayFrame();
  EXPECT_TRUE(Zero(next.get(), sim::kGrayBytes));
}

}  // namespace
