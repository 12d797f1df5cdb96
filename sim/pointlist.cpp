// Point-list drawing on the overlay (image-processing command 214).
#include "board_state.h"
#include "dispatch.h"

namespace sim {

const CommandTable kPointListCommands = {};

}  // namespace sim
