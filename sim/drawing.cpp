// Overlay drawing commands (points, lines, rectangles, circles, ellipses, saved rectangles).
#include "board_state.h"
#include "dispatch.h"

namespace sim {

const CommandTable kDrawingCommands = {};

}  // namespace sim
