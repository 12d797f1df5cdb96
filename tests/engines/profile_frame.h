// Helpers for the engine tests: a fresh board with the system started and a fresh edge-pair work
// area, and profiles written into rows or columns of frame memory 0.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engines.h"
#include "fixture.h"

// Runs of equal grey: {grey, length}, ...
using Runs = std::initializer_list<std::pair<int, int>>;

inline std::vector<int> Expand(Runs runs) {
  std::vector<int> out;
  for (auto [grey, length] : runs) out.insert(out.end(), length, grey);
  return out;
}

class ProfileTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    edgePairArea = EdgePairWorkArea{};  // as at program start
  }

  std::uint8_t* Frame() { return board().frames.Gray(0); }
  void Put(int x, int y, int grey) { Frame()[y * sim::kFrameWidth + x] = std::uint8_t(grey); }
  // The values from (x, y) to the right.
  void WriteRow(int y, const std::vector<int>& values, int x = 0) {
    for (size_t i = 0; i < values.size(); ++i) Put(x + int(i), y, values[i]);
  }
  // The values from (x, y) downwards.
  void WriteColumn(int x, const std::vector<int>& values, int y = 0) {
    for (size_t i = 0; i < values.size(); ++i) Put(x, y + int(i), values[i]);
  }
};

// A test with the engine open from the start; every block goes back at its end.
class OpenEngineTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    ASSERT_EQ(OpenEdgePairEngine(), 0);
  }
  void TearDown() override {
    CloseEdgePairEngine();
    EXPECT_TRUE(board().blocks.live.empty());
    ProfileTest::TearDown();
  }
};

// One pair along x, 1/16 pixel.
struct PairX {
  int rise;
  int fall;
  bool operator==(const PairX&) const = default;
};

inline std::vector<PairX> PairsX(const EdgePairResult& r) {
  std::vector<PairX> out;
  for (int i = 0; i < r.count; ++i) out.push_back({r.riseX[i], r.fallX[i]});
  return out;
}
