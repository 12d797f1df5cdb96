// The simulated board's frame memories: zeroed and aligned whenever they are handed out, whether
// their block is fresh, was written by an earlier frame memory or board, or lies beyond the region
// the blocks come from; zero after a clear however they were written before (a clear of a new one
// writes nothing).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "board.h"
#include "fixture.h"
#include "sim.h"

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

// Every way of looking at a cleared grey frame memory (its address, the monitor, a command that
// reads it) finds zeros: a new one, one the program wrote through its address, one a command
// wrote, and frame memory 0 while the camera is live.
TEST_F(FrameMemoryTest, AClearedGreyFrameMemoryIsZeroHoweverItWasWritten) {
  const int fresh = AllocFrameMemory(), held = AllocFrameMemory(), filled = AllocFrameMemory();
  std::uint8_t* address = Grey(held);  // kept, as the program keeps it
  std::memset(address, 0x77, sim::kGrayBytes);
  ASSERT_EQ(SelectGrayFrame(filled), 0);
  ASSERT_EQ(FillRect(0, 0, 511, 479, 32, 200), 0);  // the current grey frame memory
  ASSERT_EQ(StartLive(), 0);                        // frame memory 0 follows the camera
  for (int n : {fresh, held, -1, 0}) EXPECT_EQ(ClearGrayFrame(n), 0) << n;
  EXPECT_TRUE(Zero(address, sim::kGrayBytes)) << "through the address kept";
  for (int n : {0, fresh, held, filled}) {
    EXPECT_EQ(ShowFrame(n, 0), 0);
    EXPECT_TRUE(Zero(sim::ShownGrayImage(board()), sim::kGrayBytes)) << "the monitor, frame " << n;
    EXPECT_TRUE(Zero(Grey(n), sim::kGrayBytes)) << "the address of frame " << n;
  }
  // Written again after its clear, a frame memory that was new is cleared by a write.
  std::memset(Grey(fresh), 9, sim::kGrayBytes);
  EXPECT_EQ(ClearGrayFrame(fresh), 0);
  EXPECT_TRUE(Zero(Grey(fresh), sim::kGrayBytes));
  EXPECT_EQ(ClearGrayFrame(sim::kFrameCount - 1), -1) << "a frame memory not handed out";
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
