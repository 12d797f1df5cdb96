// The pointer and its cursor.
//   pointer.cpp: ReadPointer (1006), the cursor commands (1010 to 1015), GetPointerPosition (1074).
#pragma once

namespace sim {

struct Pointer {
  int x = 255, y = 239;  // where the pointer is
  int buttons = 0;       // 0 none, 1 first, 2 second
  bool cursorInitialised = false;
  bool cursorShown = false;
  int cursorX = 0, cursorY = 0;  // where the cursor is drawn
  int moves = 0;                 // MoveCursor commands received
};

}  // namespace sim
