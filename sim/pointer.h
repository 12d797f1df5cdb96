// The pointer and its cursor.
//   pointer.cpp: ReadPointer (1006), the cursor commands (1010 to 1015), GetPointerPosition (1074).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gui.h"
#include "operator.h"

namespace sim {

struct Pointer {
  int x = 255, y = 239;  // where the pointer is
  int buttons = 0;       // 0 none, 1 first, 2 second
  bool cursorInitialised = false;
  bool cursorShown = false;
  int cursorX = 0, cursorY = 0;  // where the cursor is drawn
  int moves = 0;                 // MoveCursor commands received
  // The wait of the last poll, refilled at the next (its memory kept: the application polls a
  // few times for every click), and the buttons in the order they were drawn.
  Waiting polled;
  std::vector<std::pair<std::uint32_t, const std::pair<const std::pair<int, int>, MenuButton>*>>
      drawn;
};

}  // namespace sim
