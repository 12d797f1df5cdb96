// A fresh simulated board with the system started on it, for the targets that drive the system.
#pragma once

#include <cstdlib>

#include "app.h"
#include "board.h"
#include "sim.h"

inline sim::Board& FreshBoard(const sim::BoardSettings& boardSettings) {
  sim::Board& b = sim::ResetBoard(boardSettings);
  b.trace.Keep(false);
  RegisterApplication(ApplicationMain);
  StartBoardSystem();
  return b;
}

// Returns the blocks a run left when it was cut short; a run that ended by itself must have
// returned every one (otherwise: abort, the fault of a lost block).
inline void ReclaimBlocks(sim::Board& b, bool endedByItself) {
  if (endedByItself && !b.blocks.live.empty()) std::abort();
  for (auto [address, bytes] : b.blocks.live) std::free(reinterpret_cast<void*>(address));
  b.blocks.live.clear();
}
