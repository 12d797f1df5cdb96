// Camera input and the video display.
#include "board_state.h"
#include "dispatch.h"

namespace sim {

const CommandTable kCameraCommands = {};

}  // namespace sim
