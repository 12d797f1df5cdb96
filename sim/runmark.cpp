// The run marks: MarkRunStart (806) and ShowRunMark (808).
#include "board_state.h"
#include "dispatch.h"

namespace sim {
namespace {

// Clears only the shown flag; the old x and y stay until ShowRunMark assigns all three fields.
std::int32_t MarkRunStart(Board& b, Words w) {
  b.runMark.shown = false;
  b.Changed();
  return Answer(w, 0);
}

std::int32_t ShowRunMark(Board& b, Words w) {
  // Words 1 and 2 become x and y, stored without a range check.
  b.runMark = {true, Int(w, 1), Int(w, 2)};
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::MarkRunStart, MarkRunStart},
    {Cmd::ShowRunMark, ShowRunMark},
};

}  // namespace

const CommandTable kRunMarkCommands = kHandlers;

}  // namespace sim
