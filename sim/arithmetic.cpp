// The arithmetic services.
#include "board_state.h"
#include "dispatch.h"

namespace sim {

const CommandTable kArithmeticCommands = {};

}  // namespace sim
