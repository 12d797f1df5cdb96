// The checks on board answers used as addresses, sizes and memory blocks, against a board that
// answers NotSupported or refuses.
#include <gtest/gtest.h>

#include <set>

#include "board.h"
#include "fixture.h"

namespace {

class AnswersTest : public BoardTest {
 protected:
  void Unsupported(std::set<int> codes) {
    sim::BoardSettings s;
    s.notSupported = std::move(codes);
    Restart(s);
  }
};

TEST(Answers, UsableAddressesAndPointerStates) {
  for (std::intptr_t a :
       {std::intptr_t{0}, std::intptr_t{-1}, std::intptr_t{NotSupported}, std::intptr_t{0xFFFF}})
    EXPECT_FALSE(IsUsableAddress(a)) << a;
  EXPECT_TRUE(IsUsableAddress(0x10000));
  for (int s : {0, 1, 2}) EXPECT_TRUE(IsPointerState(s));
  for (int s : {-1, 3, NotSupported}) EXPECT_FALSE(IsPointerState(s));
}

TEST_F(AnswersTest, FrameSizeAndPixelsRefuseUnsupportedAnswers) {
  int w = -1, h = -1;
  EXPECT_TRUE(GetFrameSize(&w, &h));
  EXPECT_EQ(w * h, 512 * 480);
  EXPECT_NE(FramePixels(0), nullptr);
  EXPECT_EQ(FramePixels(7), nullptr) << "a frame memory that does not exist";
  for (int code : {317, 318}) {
    Unsupported({code});
    EXPECT_FALSE(GetFrameSize(&w, &h)) << code;
    EXPECT_EQ(w, 0);
    EXPECT_EQ(FrameBytes(), 0u) << code;
  }
  Unsupported({302, 303});
  EXPECT_EQ(FramePixels(0), nullptr);
  EXPECT_EQ(BinaryFramePixels(0), nullptr);
}

TEST_F(AnswersTest, WorkMemoryRequestsOutOfRangeAreNeverSent) {
  for (std::int64_t bytes :
       {std::int64_t{0}, std::int64_t{-1}, kMaxWorkMemoryBytes + 1, std::int64_t{1} << 40}) {
    EXPECT_EQ(TakeWorkMemory(bytes), 0) << bytes;
    EXPECT_EQ(TakeListMemory(bytes), 0) << bytes;
  }
  EXPECT_TRUE(Commands(Cmd::AllocWorkMemory).empty());
  EXPECT_TRUE(Commands(Cmd::AllocListMemory).empty());
  std::intptr_t block = TakeWorkMemory(100);
  EXPECT_TRUE(IsUsableAddress(block));
  ReturnWorkMemory(block);
  EXPECT_TRUE(board().blocks.live.empty());
}

// A board that cannot take blocks back is asked once (a release of no block) and never lends one;
// one that answers NotSupported to the request hands out nothing usable.
TEST_F(AnswersTest, BlocksOnlyFromABoardThatTakesThemBack) {
  Unsupported({321});
  EXPECT_EQ(TakeWorkMemory(100), 0);
  EXPECT_EQ(TakeWorkMemory(100), 0);
  EXPECT_EQ(Commands(Cmd::FreeWorkMemory).size(), 1u);
  EXPECT_EQ(Commands(Cmd::FreeWorkMemory)[0].words[1], 0);
  EXPECT_TRUE(Commands(Cmd::AllocWorkMemory).empty());
  std::intptr_t list = TakeListMemory(100);
  EXPECT_NE(list, 0) << "the list memory has its own release";
  ReturnListMemory(list);
  Unsupported({320});
  EXPECT_EQ(TakeWorkMemory(100), 0);
  EXPECT_EQ(Commands(Cmd::AllocWorkMemory).size(), 1u);
}

// The simulated board itself refuses a negative or absurd count.
TEST_F(AnswersTest, BoardRefusesAbsurdBlockCounts) {
  EXPECT_EQ(AllocWorkMemory(-1), 0);
  EXPECT_EQ(AllocListMemory(-2147483647 - 1), 0);
  EXPECT_TRUE(board().blocks.live.empty());
  std::intptr_t block = AllocWorkMemory(1);
  EXPECT_NE(block, 0);
  FreeWorkMemory(block);
}

}  // namespace
