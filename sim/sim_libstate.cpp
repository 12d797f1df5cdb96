// The LibraryState block, SetProcessWindow (201) and the input-mode query (216).
#include "sim_libstate.h"

#include <cstring>

#include "board_state.h"
#include "dispatch.h"
#include "memory.h"

namespace sim {

void LibraryStateBlock::CurrentRect(int rect[4]) const {
  int window = CurrentWindow();
  if (window < 0 || window >= kWindowCount) {
    for (int k = 0; k < 4; ++k) rect[k] = 0;
    return;
  }
  const WindowEntry& e = block->windows[window];
  const std::int32_t corners[4] = {e.x0, e.y0, e.x1, e.y1};
  for (int k = 0; k < 4; ++k) rect[k] = corners[k];
}

void LibraryStateBlock::Start() {
  WindowEntry& e = block->windows[0];
  std::memcpy(e.grayPlaneName, "GRAYMEM0.SYS", 13);
  std::memcpy(e.binaryPlaneName, "BIN_MEM0.SYS", 13);
  e.x0 = 0;
  e.y0 = 0;
  e.x1 = kFrameWidth - 1;
  e.y1 = kFrameHeight - 1;
}

namespace {

std::int32_t GetLibraryState(Board& b, Words w) {
  return Answer(w, reinterpret_cast<std::intptr_t>(b.state.block.get()));
}

// 201: the rectangle becomes the current window entry's processing window. The board refuses
// (-1, nothing changes) a rectangle that does not lie inside the frame with x0 <= x1 and
// y0 <= y1 (a single row or column is a window of the board), and a current window number
// outside the table.
std::int32_t SetProcessWindow(Board& b, Words w) {
  int x0 = Int(w, 1), y0 = Int(w, 2), x1 = Int(w, 3), y1 = Int(w, 4);
  int window = b.state.CurrentWindow();
  bool inside = x0 >= 0 && y0 >= 0 && x0 <= x1 && y0 <= y1 && x1 < kFrameWidth && y1 < kFrameHeight;
  if (!inside || window < 0 || window >= kWindowCount) return Answer(w, -1);
  WindowEntry& e = b.state.State().windows[window];
  e.x0 = x0;
  e.y0 = y0;
  e.x1 = x1;
  e.y1 = y1;
  return Answer(w, 0);
}

// 216: answers the input mode it is asked about when the board takes that mode from its own
// camera input (modes 0 to 7), and -1 otherwise: modes 10 and 11 are the modes the board takes
// from a host display (their rectangle is the display source rectangle), any other value is no
// input mode at all, and in host display mode the board has no image path of its own for any
// mode (the host refreshes the display after each snapshot).
std::int32_t AskInputMode(Board& b, Words w) {
  int mode = Int(w, 1);
  bool own = mode >= 0 && mode <= 7 && !b.hostDisplay.On();
  return Answer(w, own ? mode : -1);
}

const CommandHandler kHandlers[] = {
    {Cmd::GetLibraryStateAddress, GetLibraryState},
    {Cmd::SetProcessWindow, SetProcessWindow},
    {Cmd::AskInputMode, AskInputMode},
};

}  // namespace

const CommandTable kStateCommands = kHandlers;

}  // namespace sim
