// The LibraryState block that the board shares with the program (command 2 answers its address),
// and the board's side of the window table.
//   libstate.cpp: the block with window entry 0 valid at start; SetProcessWindow (201) and the
//                 input-mode query (216).
#pragma once

#include <cstdint>

#include "memory.h"

namespace sim {

// Byte positions in the block that the board itself reads or writes.
inline constexpr int kStateBytes = 32792;  // up to the pairs of input modes 10 and 11
inline constexpr int kCurrentWindowAt = 1292;
inline constexpr int kWindowTableAt = 1296;
inline constexpr int kWindowEntryBytes = 108;
inline constexpr int kWindowCount = 128;
inline constexpr int kInputModeAt = 28;
inline constexpr int kFlagWordAt = 16;

struct LibraryStateBlock {
  FrameBuffer block = AllocateFrameBuffer(kStateBytes);  // zeroed

  std::int32_t Word(int at) const;
  void SetWord(int at, std::int32_t value);
  int CurrentWindow() const { return Word(kCurrentWindowAt); }
  int WindowAt(int window) const { return kWindowTableAt + kWindowEntryBytes * window; }
  // The current window entry's rectangle (x0, y0, x1, y1).
  void CurrentRect(int rect[4]) const;
  void Reset();  // zeroed, with window entry 0 valid (whole frame, the names of frame memories 0)
};

}  // namespace sim
