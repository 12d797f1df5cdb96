// Dialogs of the windowing toolkit.
#include "board_state.h"
#include "dispatch.h"

namespace sim {

const CommandTable kDialogCommands = {};

}  // namespace sim
