// The LibraryState block that the board shares with the program (command 2 answers its address),
// and the board's side of the window table.
//   sim_libstate.cpp: the block with window entry 0 valid at start; SetProcessWindow (201) and the
//                     input-mode query (216).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "zk5.h"

namespace sim {

inline constexpr int kCurrentWindowAt = offsetof(LibraryState, currentWindow);

struct LibraryStateBlock {
  std::unique_ptr<LibraryState> block = std::make_unique<LibraryState>();  // zeroed

  LibraryState& State() { return *block; }
  const LibraryState& State() const { return *block; }
  int CurrentWindow() const { return block->currentWindow; }
  // A 32-bit word by its byte position in the block (tests set slots as the program would).
  std::int32_t Word(int at) const;
  void SetWord(int at, std::int32_t value);
  // The current window entry's rectangle (x0, y0, x1, y1).
  void CurrentRect(int rect[4]) const;
  void Reset();  // zeroed, with window entry 0 valid (whole frame, the names of frame memories 0)
};

}  // namespace sim
