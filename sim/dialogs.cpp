// Dialogs of the windowing toolkit.
#include "board_state.h"
#include "dispatch.h"
#include "monitor.h"

namespace sim {

const CommandTable kDialogCommands = {};

void DrawDialogs(Picture&, const Board&) {}

}  // namespace sim
