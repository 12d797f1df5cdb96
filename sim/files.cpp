// The file store.
#include "board_state.h"
#include "dispatch.h"

namespace sim {

const CommandTable kFileCommands = {};

}  // namespace sim
