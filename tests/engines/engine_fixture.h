// Shared pieces of the engine tests: a board fixture that puts the kernels back to the
// processor's choice, the kernel tiers to run every test with, frame access and random frames.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board.h"
#include "engines.h"
#include "fixture.h"

class EngineTest : public BoardTest {
 protected:
  void TearDown() override {
    AutoKernels();
    BoardTest::TearDown();
  }

  int Width() const { return sim::kFrameWidth; }
  int Height() const { return sim::kFrameHeight; }
  std::uint8_t* Gray(int handle) { return board().frames.Gray(handle); }
  std::uint8_t& Pixel(int handle, int x, int y) { return Gray(handle)[y * Width() + x]; }
  std::vector<std::uint8_t> Copy(int handle) {
    return std::vector<std::uint8_t>(Gray(handle), Gray(handle) + sim::kGrayBytes);
  }
  // A grey frame memory that exists, beside frame memory 0.
  int NewFrame() {
    int handle = AllocFrameMemory();
    EXPECT_GT(handle, 0);
    return handle;
  }
  // Makes the rectangle the processing window through SetProcessWindow (201).
  void SetWindow(int x0, int y0, int x1, int y1) {
    ASSERT_EQ(SetProcessWindow(x0, y0, x1, y1), 0) << x0 << "," << y0 << "," << x1 << "," << y1;
  }
  // A 32-bit word of the library state at a byte position.
  std::int32_t StateWord(int at) {
    std::int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(LibraryStateAddress()) + at, 4);
    return v;
  }
  void SetStateWord(int at, std::int32_t v) {
    std::memcpy(reinterpret_cast<char*>(LibraryStateAddress()) + at, &v, 4);
  }
};

// The tiers every kernel test runs with; a tier the processor lacks is skipped.
inline std::vector<KernelTier> AllTiers() {
  return {KernelTier::Scalar, KernelTier::Mmx, KernelTier::Avx2};
}

inline std::string TierName(const testing::TestParamInfo<KernelTier>& info) {
  return KernelTierName(info.param);
}

// Forces a tier; false (with the test skipped) when the processor lacks it.
inline bool UseTier(KernelTier tier) {
  if (tier == KernelTier::Mmx && !ProbeMmx()) return false;
  if (tier == KernelTier::Avx2 && !IsWideAvailable()) return false;
  ForceKernels(tier);
  return ChooseKernelTier() == tier;
}

// A small fast generator (xorshift64*), seeded so that runs repeat.
struct Random {
  std::uint64_t state;
  explicit Random(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }
};

// Fills a frame: uniform random bytes, or (to make ties and the largest sums likely) only the
// values 0 and 255, or only 255.
inline void RandomFrame(Random& rng, std::uint8_t* frame, size_t bytes, int style) {
  for (size_t k = 0; k < bytes; k += 8) {
    std::uint64_t v = rng.Next();
    if (style == 1) v = (v & 0x0101010101010101ull) * 255;
    if (style == 2) v = ~0ull;
    std::memcpy(frame + k, &v, 8);
  }
}
