// The LibraryState block that the board shares with the program (command 2 answers its address),
// and the board's side of the window table.
//   sim_libstate.cpp: the block with window entry 0 valid at start; SetProcessWindow (201) and the
//                     input-mode query (216).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "memory.h"
#include "zk5.h"

namespace sim {

struct LibraryStateBlock {
  // Zero pages of its own: the program and the board touch a few of its entries.
  ZeroedBlock<LibraryState> block = AllocateZeroed<LibraryState>();

  LibraryState& State() { return *block; }
  const LibraryState& State() const { return *block; }
  int CurrentWindow() const { return block->currentWindow; }
  // The current window entry's rectangle (x0, y0, x1, y1).
  void CurrentRect(int rect[4]) const;
  // Window entry 0 valid (whole frame, the names of frame memories 0) in the zeroed block of a
  // new board.
  void Start();
};

}  // namespace sim
