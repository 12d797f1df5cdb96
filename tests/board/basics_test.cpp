// Host operations over the basics: screen size fallback, plane clearing, ConfirmButton, 153.
#include <gtest/gtest.h>

#include "board.h"
#include "fixture.h"

namespace {

// Calls the host operations directly, without the application, and compares their answers with the
// state of the simulated board and with its command trace. Operations that wait for the operator
// get a script first. Because the trace keeps growing, tests that count commands restart the board
// or clear the trace before the part they count.
class BasicsTest : public BoardTest {};

TEST_F(BasicsTest, ScreenSizeFallsBackOnTheFrameSize) {
  EXPECT_EQ(GetScreenWidth(), 512);
  EXPECT_EQ(GetScreenHeight(), 480);
  // The frame size is asked for only when the board gives no screen size.
  EXPECT_TRUE(Commands(Cmd::GetFrameWidth).empty());
  sim::BoardSettings s;
  s.notSupported = {326, 327};
  Restart(s);
  EXPECT_EQ(GetScreenWidth(), 512);
  EXPECT_EQ(GetScreenHeight(), 480);
  // The last four codes are two pairs: each refused screen request, 326 and 327, is followed at
  // once by its frame request, 317 and 318.
  EXPECT_EQ(Codes(), (std::vector<int>{157, 2, 326, 317, 327, 318}));
  EXPECT_EQ(Commands(Cmd::BoardCommand326)[0].Answer0(), NotSupported);
}

TEST_F(BasicsTest, FillScreenCoversTheWholeScreen) {
  EXPECT_EQ(FillScreen(64, 1), 0);
  auto fill = Commands(Cmd::FillRect).at(0);
  EXPECT_EQ(fill.Word(3), 511);
  EXPECT_EQ(fill.Word(4), 479);
  EXPECT_EQ(board().overlay.At(0, 0) & 64, 64);
  EXPECT_EQ(board().overlay.At(511, 479) & 64, 64);
  // Only the plane named by the mask is written; its neighbour stays clear.
  EXPECT_EQ(board().overlay.At(511, 479) & 128, 0);
}

TEST_F(BasicsTest, ClearPlanesSendsTheFrameClearsItsMaskNames) {
  struct Case {
    int mask;
    // 359 is sent for every mask here, while bit 1 adds 454 and bit 32 adds 455. So 33 = 32 + 1
    // sends all three, and 192 = 128 + 64 sends 359 alone.
    std::vector<int> codes;
  } cases[] = {{192, {359}}, {33, {359, 454, 455}}, {1, {359, 454}}, {32, {359, 455}}};
  for (const Case& c : cases) {
    board().trace.Clear();
    ClearPlanes(c.mask);
    std::vector<int> codes;
    for (int code : Codes())
      if (code == 359 || code == 454 || code == 455) codes.push_back(code);
    EXPECT_EQ(codes, c.codes) << c.mask;
  }
  board().frames.Gray(0)[100] = 7;
  ClearPlanes(192);
  EXPECT_EQ(board().frames.Gray(0)[100], 7) << "192 leaves the images alone";
}

// A confirm button of label "OK" (2 bytes: 31 x 22 pixels).
class ConfirmButtonTest : public BoardTest {};

TEST_F(ConfirmButtonTest, FitsAtTheEdgeAndIsRefusedOnePixelBeyond) {
  struct Case {
    int x, y;
    // At x = 481 the 31 columns end at 511, the last one of the screen; at 482 they would end at
    // 512. Likewise 22 rows from y = 458 end at 479. A negative corner is refused as well.
    bool fits;
  } cases[] = {{512 - 31, 480 - 22, true},
               {512 - 30, 0, false},
               {0, 480 - 21, false},
               {-1, 0, false},
               {0, -1, false},
               {0, 0, true}};
  for (const Case& c : cases) {
    // A refused button answers -1 without waiting and so leaves its click unused; the restart
    // keeps that click and the trace out of the next case.
    Restart({});
    Operate("click " + std::to_string(c.x + 5) + " " + std::to_string(c.y + 5) + "\n");
    int answer = ConfirmButton(c.x, c.y, "OK");
    EXPECT_EQ(answer, c.fits ? 1 : -1) << c.x << "," << c.y;
    EXPECT_EQ(Commands(Cmd::DrawMenuButton).size(), c.fits ? 3u : 0u) << "drawn, pressed, removed";
  }
}

TEST_F(ConfirmButtonTest, EdgesConfirmAndOutsideOnlyMovesTheCursor) {
  // The area that takes a click includes 100 + 31 = 131 and 100 + 22 = 122. The clicks at x = 132
  // and at y = 123 miss by one pixel and only move the cursor; the last one hits with button 2,
  // which becomes the answer.
  Operate("click 200 100\nclick 132 100 2\nclick 131 123\nmove 131 122\nclick 131 122 2\n");
  EXPECT_EQ(ConfirmButton(100, 100, "OK"), 2);
  auto moves = Commands(Cmd::MoveCursor);
  ASSERT_EQ(moves.size(), 4u) << "first poll, then every change of position";
  // The whole script was used up, including the clicks that missed.
  EXPECT_EQ(script_.FirstLeft(), nullptr);
  // The press that ended the first wait is released first: a new wait takes only a new press.
  Operate("move 131 122\nclick 131 122\n");
  EXPECT_EQ(ConfirmButton(100, 100, "OK"), 1) << "the right and bottom edges are inside";
}

TEST_F(ConfirmButtonTest, KeepsTheCursorState) {
  Operate("click 10 10\n");
  ConfirmButton(0, 0, "OK");
  EXPECT_FALSE(board().pointer.cursorShown) << "hidden before: shown for the wait, hidden after";
  EXPECT_EQ(Commands(Cmd::ShowCursor).size(), 1u);
  EXPECT_EQ(Commands(Cmd::HideCursor).size(), 1u);
  ShowCursor(5, 5);
  // Clearing here removes the test's own ShowCursor, so that the empty checks below see only what
  // ConfirmButton sends.
  board().trace.Clear();
  Operate("move 10 10\nclick 10 10\n");
  ConfirmButton(0, 0, "OK");
  EXPECT_TRUE(board().pointer.cursorShown);
  EXPECT_TRUE(Commands(Cmd::ShowCursor).empty());
  EXPECT_TRUE(Commands(Cmd::HideCursor).empty());
}

TEST_F(BasicsTest, Command153KeepsTheCursorAsItWas) {
  BoardCommand153(1);
  EXPECT_FALSE(board().pointer.cursorShown);
  EXPECT_TRUE(Commands(Cmd::ShowCursor).empty());
  ShowCursor(40, 40);
  board().trace.Clear();
  BoardCommand153(1);
  EXPECT_TRUE(board().pointer.cursorShown);
  auto show = Commands(Cmd::ShowCursor);
  // With the cursor shown, the command is followed up by one ShowCursor carrying 0, 0 and not the
  // 40, 40 given before; with the cursor hidden none is sent.
  ASSERT_EQ(show.size(), 1u);
  EXPECT_EQ(show[0].Word(1), 0);
  EXPECT_EQ(show[0].Word(2), 0);
}

TEST_F(BasicsTest, ShowErrorMessageTitleByLanguage) {
  for (int language : {0, 1}) {
    sim::BoardSettings s;
    s.language = language;
    Restart(s);
    // The message waits for an answer, so the "ok" has to be in place before the call.
    Operate("ok\n");
    ShowErrorMessage(10, 20, "x");
    EXPECT_EQ(Commands(Cmd::ShowMessage).at(0).texts.at(3), Sjis(language ? "エラー" : "Error"));
  }
}

TEST_F(BasicsTest, BlockWordsFollowTheCatalogue) {
  BoardCommand202(1, 2);
  BoardCommand202Reversed(1, 2);
  // The single form fills the second word with 0.
  BoardCommand202Single(7);
  int x = 0, y = 0;
  GetPointerPosition(&x, &y);
  auto forms = Commands(Cmd::BoardCommand202);
  ASSERT_EQ(forms.size(), 3u);
  EXPECT_EQ(forms[0].Word(1), 1);
  EXPECT_EQ(forms[0].Word(2), 2);
  EXPECT_EQ(forms[1].Word(1), 2);
  EXPECT_EQ(forms[1].Word(2), 1);
  EXPECT_EQ(forms[2].Word(1), 7);
  EXPECT_EQ(forms[2].Word(2), 0);
  auto position = Commands(Cmd::GetPointerPosition).at(0);
  EXPECT_EQ(position.words[1], reinterpret_cast<std::intptr_t>(&x)) << "addresses travel whole";
  EXPECT_EQ(BoardCommand1066(-5, 2, 3, 4, 5), 0);
  // The word is wider than an int on a 64-bit host: -5 has to arrive as -5, not as 4294967291.
  EXPECT_EQ(Commands(Cmd::BoardCommand1066).at(0).words[1], -5) << "integers travel sign-extended";
  EXPECT_FALSE(Commands(Cmd::BoardCommand1066).at(0).modelled);
}

TEST_F(BasicsTest, FrameMemoriesAndBlocks) {
  int a = AllocFrameMemory(), b = AllocFrameMemory();
  EXPECT_GT(a, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(GetFrameAddress(a), 0);
  // Handle -1 stands for the same frame memory as handle 0.
  EXPECT_EQ(GetFrameAddress(-1), GetFrameAddress(0));
  EXPECT_EQ(FreeFrameMemory(a), 0);
  EXPECT_EQ(GetFrameAddress(a), 0) << "a freed frame memory has no address";
  // A second release of the same handle is answered with -1.
  EXPECT_EQ(FreeFrameMemory(a), -1);
  EXPECT_EQ(GetFrameAddress(16), 0);
  std::intptr_t block = AllocWorkMemory(100);
  EXPECT_NE(block, 0);
  EXPECT_EQ(board().blocks.live.size(), 1u);
  FreeWorkMemory(block);
  EXPECT_TRUE(board().blocks.live.empty());
  // Only the very next request fails: the first AllocListMemory gets 0, and the one after it
  // succeeds.
  board().blocks.failAt = board().blocks.requests + 1;
  EXPECT_EQ(AllocListMemory(8), 0);
  std::intptr_t list = AllocListMemory(8);
  EXPECT_NE(list, 0);
  FreeListMemory(list);
}

}  // namespace
