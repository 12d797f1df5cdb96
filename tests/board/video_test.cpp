// Host operations over the video, overlay drawing and capture commands, against the simulated
// board's overlay, memory blocks and command trace.
#include <algorithm>
#include <cstring>

#include "board.h"
#include "fixture.h"

namespace {

// Each test calls a host operation and then judges it by what the simulated board recorded: the
// commands in the trace, the overlay's pixels and the memory blocks still lent out. Library state
// words 16 (image kinds) and 28 (input mode) are set before the calls that depend on them. The
// trace is cleared when earlier calls would upset a count; otherwise counts run on through the
// test. Setting blocks.failAt to requests + n refuses the nth block request from that point.
class VideoTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // The slots are a global array outside the simulated board. An entry left nonzero would count
    // as in use, and the tests that expect the first save to answer slot 0 would fail.
    std::fill(std::begin(OverlaySaveSlots), std::end(OverlaySaveSlots), 0);
  }
  std::vector<std::uint8_t> Overlay() { return board().overlay.Pixels(); }
  int Count(Cmd command) { return static_cast<int>(Commands(command).size()); }
  int Count(int code) { return static_cast<int>(Commands(code).size()); }
  // Whether the last 216 of the trace refused.
  bool LastInputModeRefused() { return Commands(Cmd::AskInputMode).back().Answer0() == -1; }
};

// The refusing modes are not listed here: the board's own answer to 216 decides which branch
// applies, so the test holds whichever modes it refuses.
TEST_F(VideoTest, GuardedCommandsAreSentExactlyWhenTheInputModeIsNotRefused) {
  using Guarded = int (*)(int);
  for (auto [code, send] :
       {std::pair<int, Guarded>{260, BoardCommand260}, {261, BoardCommand261}}) {
    for (int mode : {0, 3, 7, 10, 11, 99}) {
      SetStateWord(28, mode);
      board().trace.Clear();
      int result = send(5);
      ASSERT_EQ(Count(Cmd::AskInputMode), 1) << code;
      EXPECT_EQ(Commands(Cmd::AskInputMode)[0].Word(1), mode) << code;
      if (LastInputModeRefused()) {
        EXPECT_EQ(result, -1) << code << " mode " << mode;
        EXPECT_EQ(Count(code), 0) << code << " mode " << mode;
      } else {
        ASSERT_EQ(Count(code), 1) << code << " mode " << mode;
        EXPECT_EQ(Commands(code)[0].Word(1), 5);
      }
    }
  }
}

TEST_F(VideoTest, Command367SendsZeroAsMinusOne) {
  // 0 and -1 both go out as -1, while 5 goes out unchanged.
  for (auto [value, sent] : {std::pair{0, -1}, {5, 5}, {-1, -1}}) {
    board().trace.Clear();
    BoardCommand367(value);
    ASSERT_EQ(Count(Cmd::SendCommand367), 1);
    EXPECT_EQ(Commands(Cmd::SendCommand367)[0].Word(1), sent) << value;
  }
}

TEST_F(VideoTest, Command269AnsweringOtherThanZeroWaitsForNothing) {
  sim::BoardSettings s;
  // NotSupported is not 0, so it comes back as the result and the frame counter is never touched.
  s.notSupported = {269};
  Restart(s);
  EXPECT_EQ(BoardCommand269(1, 2), NotSupported);
  EXPECT_EQ(Count(Cmd::VexaCommand10Set), 0);
}

TEST_F(VideoTest, Command269AnsweringZeroWaitsForTheNextFrame) {
  EXPECT_EQ(BoardCommand269(1, 2), 0);
  auto counter = Commands(Cmd::VexaCommand10Set);
  // The second record is the get form (selector 1). Its first answer is already 1, so a single
  // poll ends the wait.
  ASSERT_EQ(counter.size(), 2u) << "set to 0, then asked until it answers 1 or more";
  EXPECT_EQ(counter[0].Word(1), 0);
  EXPECT_EQ(counter[0].Word(2), 0);
  EXPECT_EQ(counter[1].Word(1), 1);
  EXPECT_EQ(counter[1].answer[2], 1);
}

TEST_F(VideoTest, SaveOverlayRectClearsTheRectangleAndRestoreBringsItBack) {
  DrawRect(50, 60, 90, 80, -1);
  // The line runs from x 40 to 100, past both sides of the saved rectangle (45 to 95), so the
  // pixel at 40 shows that clearing stops at the edge.
  DrawLine(40, 70, 100, 70);
  std::vector<std::uint8_t> before = Overlay();
  int slot = SaveOverlayRect(45, 55, 95, 85, 192);
  EXPECT_EQ(slot, 0);
  EXPECT_NE(OverlaySaveSlots[0], 0);
  ASSERT_EQ(Count(Cmd::AllocWorkMemory), 1);
  // The rectangle is 51 pixels wide and 31 rows high: 51 / 8 + 1 = 7 bytes a row, 217 for the
  // rows, and 20 more make 237.
  EXPECT_EQ(Commands(Cmd::AllocWorkMemory)[0].Word(1), (51 / 8 + 1) * 31 + 20);
  for (int y = 55; y <= 85; ++y)
    for (int x = 45; x <= 95; ++x) ASSERT_EQ(board().overlay.At(x, y), 0) << x << "," << y;
  EXPECT_EQ(board().overlay.At(40, 70), 192);  // outside the rectangle
  EXPECT_EQ(RestoreOverlayRect(slot), 0);
  EXPECT_EQ(Overlay(), before);
  EXPECT_EQ(OverlaySaveSlots[0], 0);
  EXPECT_TRUE(board().blocks.live.empty());
  EXPECT_EQ(RestoreOverlayRect(slot), -1);  // empty now: nothing sent
  EXPECT_EQ(RestoreOverlayRect(-1), -1);
  EXPECT_EQ(RestoreOverlayRect(kOverlaySaveSlotCount), -1);
  // Only the successful restore reached the board; an empty slot and an index out of range are
  // turned away before any command.
  EXPECT_EQ(Count(Cmd::BoardCommand365), 1);
}

TEST_F(VideoTest, WithAllFiftySlotsInUseSaveAnswersMinusOneAndChangesNothing) {
  // One-pixel rectangles fill the slots in order, each save answering its own index k.
  for (int k = 0; k < kOverlaySaveSlotCount; ++k) ASSERT_EQ(SaveOverlayRect(k, 0, k, 0, 64), k);
  DrawRect(100, 100, 120, 120, -1);
  std::vector<std::uint8_t> before = Overlay();
  board().trace.Clear();
  EXPECT_EQ(SaveOverlayRect(100, 100, 120, 120, 192), -1);
  EXPECT_EQ(Overlay(), before);
  // With no slot free, not even a block request or the clearing fill is sent.
  EXPECT_TRUE(Trace().empty());
  EXPECT_EQ(RestoreOverlayRect(17), 0);
  EXPECT_EQ(SaveOverlayRect(100, 100, 120, 120, 192), 17);  // the first free slot
  for (int k = 0; k < kOverlaySaveSlotCount; ++k) EXPECT_EQ(RestoreOverlayRect(k), 0);
  EXPECT_TRUE(board().blocks.live.empty());
  EXPECT_EQ(Overlay(), before);
}

TEST_F(VideoTest, ARefusedBlockStillClearsTheRectangleAndAnswersMinusOne) {
  DrawRect(10, 10, 30, 30, -1);
  board().blocks.failAt = board().blocks.requests + 1;
  EXPECT_EQ(SaveOverlayRect(5, 5, 35, 35, 192), -1);
  EXPECT_EQ(Count(Cmd::BoardCommand361), 0);
  // Nothing is saved, yet the fill is still sent, so these pixels are lost. The same -1 for a full
  // slot table leaves the overlay untouched.
  EXPECT_EQ(Count(Cmd::FillRect), 1);
  std::vector<std::uint8_t> overlay = Overlay();
  EXPECT_TRUE(std::all_of(overlay.begin(), overlay.end(), [](auto v) { return v == 0; }));
  EXPECT_EQ(OverlaySaveSlots[0], 0);  // the slot stays free
  EXPECT_EQ(SaveOverlayRect(5, 5, 35, 35, 192), 0);
  RestoreOverlayRect(0);
}

TEST_F(VideoTest, FramedTextDrawsThreeNestedOutlinesAndTheText) {
  const char text[] = "ABC";
  // The frame is 16 pixels plus 8 per text byte wide and 24 high: three bytes at (100, 50) put the
  // far corner at (140, 74).
  const int x = 100, y = 50, x1 = x + 16 + 8 * 3, y1 = y + 24;
  EXPECT_EQ(DrawFramedText(x, y, text), 0);
  // Four sides for each of three outlines.
  EXPECT_EQ(Count(Cmd::BoardCommand366), 12);
  for (int inset = 0; inset < 3; ++inset) {
    for (auto [px, py] : {std::pair{x + inset, y + inset},
                          {x1 - inset, y1 - inset},
                          {x + inset, y1 - inset},
                          {(x + x1) / 2, y + inset}})
      EXPECT_EQ(board().overlay.At(px, py), 192) << px << "," << py;
  }
  // The outlines lie at insets 0, 1 and 2, so inset 3 is the first blank pixel inside.
  EXPECT_EQ(board().overlay.At(x + 3, y + 3), 0);
  EXPECT_EQ(board().overlay.At(x - 1, y), 0);
  auto t = Commands(Cmd::VexaCommand201);
  ASSERT_EQ(t.size(), 1u);
  for (auto [k, want] : {std::pair{1, 1}, {2, 16}, {3, 1}, {4, 0}, {5, 0}, {6, x + 8}, {7, y + 20}})
    EXPECT_EQ(t[0].Word(k), want) << "word " << k;
  // Word 8 carries the address of the text, which can be read back here because the array is still
  // in scope.
  EXPECT_EQ(std::strcmp(reinterpret_cast<const char*>(t[0].words[8]), text), 0);
}

TEST_F(VideoTest, FramedTextOffTheScreenAnswersMinusOneAndDrawsNothing) {
  // This gives 479, whose frame ends at 479 + 32 = 511, the last column; y 455 ends at 479, the
  // last row. One more in either direction is refused.
  const int inside = 511 - 16 - 8 * 2;  // the largest x whose frame fits a 2-byte text
  EXPECT_EQ(DrawFramedText(inside, 455, "AB"), 0);
  board().trace.Clear();
  for (auto [x, y] : {std::pair{inside + 1, 0}, {0, 456}, {-1, 0}, {0, -1}}) {
    EXPECT_EQ(DrawFramedText(x, y, "AB"), -1) << x << "," << y;
  }
  EXPECT_EQ(Count(Cmd::BoardCommand366), 0);
  EXPECT_EQ(Count(Cmd::VexaCommand201), 0);
}

TEST_F(VideoTest, CaptureIntoFrameMemoriesListsEachKindAndNeedsEveryFrame) {
  // 32 selects grey alone, so 113 is sent and 114 is not; 33 further down selects grey and binary.
  SetStateWord(16, 32);
  EXPECT_EQ(CaptureFrameSequence(0, 2, 1), -1);  // frame memory 1 is not allocated
  EXPECT_EQ(Count(Cmd::CaptureSequence), 0);
  ASSERT_EQ(AllocFrameMemory(), 1);
  EXPECT_EQ(CaptureFrameSequence(0, 2, 1), 0);
  auto grey = Commands(Cmd::VexaCommand113);
  ASSERT_EQ(grey.size(), 1u);
  EXPECT_EQ(grey[0].Word(1), 0);
  EXPECT_NE(grey[0].words[2], 0);
  EXPECT_EQ(grey[0].Word(3), 0);
  EXPECT_EQ(grey[0].Word(4), 2);
  EXPECT_EQ(Count(Cmd::VexaCommand114), 0);
  ASSERT_EQ(Count(Cmd::CaptureSequence), 1);
  EXPECT_EQ(Commands(Cmd::CaptureSequence)[0].Word(1), 2);
  EXPECT_EQ(Commands(Cmd::CaptureSequence)[0].Word(2), 1);
  SetStateWord(16, 33);  // grey frame memory 2 does not exist
  EXPECT_EQ(CaptureFrameSequence(1, 2, 0), -1);
  EXPECT_EQ(CaptureFrameSequence(0, 17, 0), -1);
  EXPECT_EQ(CaptureFrameSequence(0, 0, 0), -1);
  EXPECT_EQ(Count(Cmd::CaptureSequence), 1);
}

TEST_F(VideoTest, CaptureIntoAddressesListsThemInBlocksAndReturnsTheBlocks) {
  SetStateWord(16, 33);
  EXPECT_EQ(CaptureAddressSequence(0x100000, 0x200000, 3, 0), 0);
  EXPECT_EQ(Count(Cmd::AllocWorkMemory), 2);
  // Each kind gets its own list with one pointer per frame, 24 bytes for three frames where
  // pointers take 8.
  EXPECT_EQ(Commands(Cmd::AllocWorkMemory)[0].Word(1), 3 * static_cast<int>(sizeof(std::intptr_t)));
  EXPECT_EQ(Count(Cmd::VexaCommand113), 1);
  EXPECT_EQ(Count(Cmd::VexaCommand114), 1);
  EXPECT_EQ(Count(Cmd::CaptureSequence), 1);
  EXPECT_TRUE(board().blocks.live.empty());
  board().blocks.failAt = board().blocks.requests + 2;  // the binary list is refused
  EXPECT_EQ(CaptureAddressSequence(0x100000, 0x200000, 3, 0), -1);
  EXPECT_EQ(Count(Cmd::CaptureSequence), 1);
  // The grey list had already been granted when the binary one was refused, so it must be given
  // back on the failure path too.
  EXPECT_TRUE(board().blocks.live.empty());
}

TEST_F(VideoTest, CaptureWhenIdleWaitsForTheTransferBeforeAndAfter) {
  board().trace.Clear();
  EXPECT_EQ(CaptureSequenceWhenIdle(4, 1), 0);
  std::vector<int> codes = Codes();
  // 216 comes first, then a busy poll on either side of the capture, 271. One poll each is enough
  // because no transfer is running.
  EXPECT_EQ(codes, (std::vector<int>{216, 104, 271, 104}));
  EXPECT_EQ(Trace()[1].family, sim::Family::Vexa);
  EXPECT_EQ(Trace()[1].Word(1), 1);  // the get form
}

TEST_F(VideoTest, CaptureBuffersAreKeptUntilReleasedAndEndCaptureRestoresTheInputMode) {
  SetStateWord(16, 33);
  SetStateWord(28, 3);
  EXPECT_EQ(BeginCapture(0x1000, 0x2000, 2), 0);
  ASSERT_EQ(Count(Cmd::AllocWorkMemory), 2);
  EXPECT_EQ(Commands(Cmd::AllocWorkMemory)[0].Word(1), 480 * 16 * 2);
  EXPECT_EQ(board().blocks.live.size(), 2u);
  auto grey = Commands(Cmd::VexaCommand113), binary = Commands(Cmd::VexaCommand114);
  ASSERT_EQ(grey.size(), 1u);
  ASSERT_EQ(binary.size(), 1u);
  EXPECT_EQ(grey[0].words[2], 0x1000);
  EXPECT_EQ(grey[0].words[3], Commands(Cmd::AllocWorkMemory)[0].answer[0]);
  EXPECT_EQ(binary[0].words[2], 0x2000);
  EXPECT_EQ(binary[0].words[3], Commands(Cmd::AllocWorkMemory)[1].answer[0]);
  // The mode changes after BeginCapture, so the 3 sent with 202 below must be the one remembered
  // at the start, not the current 5.
  SetStateWord(28, 5);
  EndCapture();
  EXPECT_TRUE(board().blocks.live.empty());
  ASSERT_EQ(Count(Cmd::BoardCommand202), 1);
  EXPECT_EQ(Commands(Cmd::BoardCommand202)[0].Word(1), 3);
  EXPECT_EQ(Commands(Cmd::BoardCommand202)[0].Word(2), 0);
}

TEST_F(VideoTest, PrepareCaptureAnswersMinusOneWhenABlockIsRefused) {
  // With grey alone selected, the first block request is the one refused, so no list command may
  // follow.
  SetStateWord(16, 32);
  board().blocks.failAt = board().blocks.requests + 1;
  EXPECT_EQ(PrepareCapture(0x1000, 0x2000, 1), -1);
  EXPECT_EQ(Count(Cmd::VexaCommand113), 0);
  // Releasing after a failed preparation still answers 0 and has no block to return.
  EXPECT_EQ(ReleaseCapture(), 0);
  EXPECT_EQ(Releases(321).size(), 0u);
}

}  // namespace
