// The image-processing command family.
#include "board_state.h"
#include "dispatch.h"

namespace sim {

const CommandTable kVexaCommands = {};

}  // namespace sim
