// The LibraryState block and SetProcessWindow (201).
#include "libstate.h"

#include <cstring>

#include "board_state.h"
#include "dispatch.h"

namespace sim {

std::int32_t LibraryStateBlock::Word(int at) const {
  std::int32_t v;
  // Copied as bytes, so the position may have any alignment; it is not checked against the block's
  // size.
  std::memcpy(&v, block.get() + at, 4);
  return v;
}

void LibraryStateBlock::SetWord(int at, std::int32_t value) {
  std::memcpy(block.get() + at, &value, 4);
}

void LibraryStateBlock::CurrentRect(int rect[4]) const {
  // The rectangle is four words at bytes 52 to 67 of the entry; for window 1 it starts at 1296 +
  // 108 + 52 = 1456.
  int at = WindowAt(CurrentWindow()) + 52;
  for (int k = 0; k < 4; ++k) rect[k] = Word(at + 4 * k);
}

void LibraryStateBlock::Reset() {
  // This also sets the current window to 0, the entry filled in below.
  std::memset(block.get(), 0, kStateBytes);
  int at = WindowAt(0);
  // The 13 bytes are 12 characters and the closing null.
  std::memcpy(block.get() + at + 16, "GRAYMEM0.SYS", 13);  // grey plane name
  std::memcpy(block.get() + at + 68, "BIN_MEM0.SYS", 13);  // binary plane name
  SetWord(at + 52, 0);
  SetWord(at + 56, 0);
  // The corners are inclusive, hence the last column and row.
  SetWord(at + 60, kFrameWidth - 1);
  SetWord(at + 64, kFrameHeight - 1);
}

namespace {

std::int32_t GetLibraryState(Board& b, Words w) {
  return Answer(w, reinterpret_cast<std::intptr_t>(b.state.block.get()));
}

// 201: the rectangle becomes the current window entry's processing window.
std::int32_t SetProcessWindow(Board& b, Words w) {
  int at = b.state.WindowAt(b.state.CurrentWindow()) + 52;
  // Arguments 1 to 4 go in unchecked, in the order CurrentRect reads them: x0, y0, x1, y1.
  for (int k = 0; k < 4; ++k) b.state.SetWord(at + 4 * k, Int(w, k + 1));
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Family::User, 2, GetLibraryState},
    {Family::User, 201, SetProcessWindow},
};

}  // namespace

const CommandTable kStateCommands = kHandlers;

}  // namespace sim
