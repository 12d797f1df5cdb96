// Character output to the text screen and text drawn on the monitor.
#include "board_state.h"
#include "dispatch.h"

namespace sim {

const CommandTable kTextOutputCommands = {};

}  // namespace sim
