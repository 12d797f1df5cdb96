// Host display mode.
#include "board_state.h"
#include "dispatch.h"

namespace sim {

const CommandTable kHostDisplayCommands = {};

}  // namespace sim
