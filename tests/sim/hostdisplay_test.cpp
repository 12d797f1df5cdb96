// The simulated board's host display mode (328, 329, 268, image-processing 104 and 223) and the
// text of image-processing command 201.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"

namespace {

using sim::Family;

// One block through the entry of its family; answers the block as the board left it.
std::vector<std::intptr_t> Send(Family family, std::vector<std::intptr_t> words) {
  std::vector<std::intptr_t> block(kCommandWords, 0);
  std::copy(words.begin(), words.end(), block.begin());
  if (family == Family::User) {
    DLL_UserCallBaseFunction(block.data());
  } else {
    DLL_VexaCallBaseFunction(block.data());
  }
  return block;
}

std::intptr_t Address(const void* p) {
  return reinterpret_cast<std::intptr_t>(p);
}

class SimHostDisplayTest : public BoardTest {
 protected:
  void UseReduction(int s) {
    sim::BoardSettings settings;
    settings.hostDisplay = s;
    Restart(settings);
  }
  std::intptr_t BufferAddress() { return Address(board().hostDisplay.Buffer()); }
  std::intptr_t Transfer(int kind, std::intptr_t buffer, int level) {
    return Send(Family::Vexa, {104, 0, kind, buffer, level})[0];
  }
  int Busy() { return static_cast<int>(Send(Family::Vexa, {104, 1})[2]); }
  int Grey(int x, int y) { return sim::RenderMonitor(board()).At(x, y).r; }
};

// The factor is what the setting says; with the mode off it is 1, never 0, because the engines
// divide drawing positions by it.
TEST_F(SimHostDisplayTest, ModeAndReductionFollowTheSetting) {
  for (auto [setting, mode, factor] : {std::tuple{0, 0, 1}, {1, 1, 1}, {2, 1, 2}, {4, 1, 4}}) {
    SCOPED_TRACE(setting);
    UseReduction(setting);
    EXPECT_EQ(Send(Family::User, {328})[0], mode);
    EXPECT_EQ(Send(Family::User, {329})[0], factor);
  }
}

TEST_F(SimHostDisplayTest, RecordNamesTheDisplayBufferAtByte48) {
  UseReduction(2);
  std::intptr_t record = Send(Family::User, {268})[0];
  ASSERT_NE(record, 0);
  std::intptr_t buffer = 0;
  std::memcpy(&buffer, reinterpret_cast<const char*>(record) + 48, sizeof buffer);
  EXPECT_EQ(buffer, BufferAddress());
  // the buffer holds a 512 x 480 grey picture (the sanitizer build checks the last byte)
  reinterpret_cast<std::uint8_t*>(buffer)[512 * 480 - 1] = 1;
}

TEST_F(SimHostDisplayTest, TransferIsBusyForTwoPollsAndRefusedMeanwhile) {
  UseReduction(1);
  EXPECT_EQ(Busy(), 0);
  EXPECT_EQ(Transfer(0, BufferAddress(), 0), 0);
  EXPECT_EQ(Transfer(0, BufferAddress(), 0), -1);  // one is under way
  EXPECT_EQ(Busy(), 1);
  EXPECT_EQ(Busy(), 1);
  EXPECT_EQ(Busy(), 0);
  EXPECT_EQ(Busy(), 0);
  EXPECT_EQ(Transfer(1, BufferAddress(), 255), 0);
}

TEST_F(SimHostDisplayTest, TransfersTheBoardDoesNotTakeAnswerMinusOne) {
  std::uint8_t other[64] = {};
  struct Case {
    const char* name;
    int setting, kind;
    bool ownBuffer;
  };
  const Case cases[] = {
      {"mode off", 0, 0, true},
      {"kind 2", 1, 2, true},
      {"another address", 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseReduction(c.setting);
    EXPECT_EQ(Transfer(c.kind, c.ownBuffer ? BufferAddress() : Address(other), 0), -1);
    EXPECT_EQ(Busy(), 0);
    EXPECT_FALSE(board().hostDisplay.transferred);
  }
}

// The monitor shows frame memory 0 until a transfer has been made, then the buffer as the
// transfers left it: grey replaces the picture, binary lays its set pixels over it at its level.
TEST_F(SimHostDisplayTest, MonitorShowsTheBufferOnceTransferred) {
  UseReduction(1);
  std::memset(board().frames.Gray(0), 40, 512 * 480);
  std::uint8_t* buffer = board().hostDisplay.Buffer();
  std::memset(buffer, 90, 512 * 480);
  EXPECT_EQ(Grey(0, 0), 40);
  ASSERT_EQ(Transfer(0, BufferAddress(), 0), 0);
  std::memset(buffer, 91, 512 * 480);  // not shown until the next transfer
  EXPECT_EQ(Grey(0, 0), 90);
  EXPECT_EQ(Grey(511, 479), 90);
  while (Busy()) {
  }
  std::memset(buffer, 0, 512 * 480);
  auto* words = reinterpret_cast<std::uint32_t*>(buffer);
  words[0] = 0x80000000u;     // pixel 0 of row 0
  words[479 * 16 + 15] = 1u;  // pixel 511 of row 479
  ASSERT_EQ(Transfer(1, BufferAddress(), 200), 0);
  EXPECT_EQ(Grey(0, 0), 200);
  EXPECT_EQ(Grey(1, 0), 90);
  EXPECT_EQ(Grey(511, 479), 200);
  EXPECT_EQ(Grey(510, 479), 90);
}

TEST_F(SimHostDisplayTest, MonitorShowsFrameMemoryWhenTheModeIsOff) {
  UseReduction(0);
  std::memset(board().frames.Gray(0), 40, 512 * 480);
  Transfer(0, BufferAddress(), 0);
  EXPECT_EQ(Grey(5, 5), 40);
}

// 223 shows the packed rows of a block the board handed out; anything else is refused.
TEST_F(SimHostDisplayTest, RectangleTransferTakesOnlyItsOwnBlocks) {
  UseReduction(1);
  std::intptr_t block = Send(Family::User, {320, 6})[0];
  ASSERT_NE(block, 0);
  std::memcpy(reinterpret_cast<void*>(block), "\x10\x20\x30\x40\x50\x60", 6);
  struct Case {
    const char* name;
    std::vector<std::intptr_t> words;
    std::intptr_t answer;
  };
  std::uint8_t own[6] = {};
  const Case cases[] = {
      {"block too small", {223, 10, 10, 13, 11, block}, -1},  // 8 bytes from a 6-byte block
      {"not a block of the board", {223, 10, 10, 12, 11, Address(own)}, -1},
      {"off the screen", {223, 510, 10, 512, 11, block}, -1},
      {"corners reversed", {223, 12, 10, 10, 11, block}, -1},
      {"three by two", {223, 10, 10, 12, 11, block}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Send(Family::Vexa, c.words)[0], c.answer);
  }
  std::vector<int> shown;
  for (int y = 10; y <= 11; ++y)
    for (int x = 10; x <= 12; ++x) shown.push_back(Grey(x, y));
  EXPECT_EQ(shown, (std::vector<int>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
  EXPECT_EQ(Grey(13, 10), 0);
  Send(Family::User, {321, block});
  EXPECT_TRUE(board().blocks.live.empty());
}

// The framed text's 201 draws its text into the overlay planes: bottom-left at (x, y), 8 x 16
// pixels a byte, twice that with size code 4; value 0 erases it, and so does filling the planes.
TEST_F(SimHostDisplayTest, TextOf201IsDrawnIntoTheOverlay) {
  auto box = [&](int* x0, int* y0, int* x1, int* y1) {
    *x0 = *y0 = 1 << 20;
    *x1 = *y1 = -1;
    int count = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 512; ++x)
        if (std::uint8_t planes = board().overlay.At(x, y)) {
          EXPECT_EQ(planes, 64) << "value 1 draws into plane 64 only";
          *x0 = std::min(*x0, x), *y0 = std::min(*y0, y);
          *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
          ++count;
        }
    return count;
  };
  std::string text = Sjis("確認AB");
  for (auto [size, scale] : {std::pair{1, 1}, {4, 2}}) {
    SCOPED_TRACE(size);
    std::intptr_t t = Address(text.c_str());
    EXPECT_EQ(Send(Family::Vexa, {201, 1, 16, size, 0, 0, 100, 200, t})[0], 0);
    int x0, y0, x1, y1;
    ASSERT_GT(box(&x0, &y0, &x1, &y1), 20);
    EXPECT_GE(x0, 100);
    EXPECT_LT(x1, 100 + 6 * 8 * scale);
    EXPECT_GT(x1, 100 + 5 * 8 * scale);  // the B reaches into the last cell
    EXPECT_GE(y0, 200 - 16 * scale + 1);
    EXPECT_LE(y1, 200);
    Send(Family::Vexa, {201, 0, 16, size, 0, 0, 100, 200, t});
    EXPECT_EQ(box(&x0, &y0, &x1, &y1), 0);
  }
  Send(Family::Vexa, {201, 1, 16, 1, 0, 0, 100, 200, Address(text.c_str())});
  Send(Family::User, {359, 0, 0, 511, 479, 192, 0});
  int x0, y0, x1, y1;
  EXPECT_EQ(box(&x0, &y0, &x1, &y1), 0);
  EXPECT_EQ(Commands(Cmd::VexaCommand201)[0].texts.at(8), text);
}

}  // namespace
