// Running a program under an operator without unwinding through it.
//
// RunOperated runs the program (the start-up and the application) on a thread of its own, with
// a relay as the board's operator. Every wait of the board hands over to the calling thread,
// which asks the real operator: its Next, Changed and Reject run on the calling thread only, and
// never at the same time as the program. Changed is passed on once before the next question.
//
// When the operator ends the run from inside a wait (it throws RunEnded), the exception stays on
// the calling thread: the program is left parked in that wait for the rest of the process, and
// nothing unwinds through the board's entry points or the system's code, which is written to
// return codes. The caller receives the status and message; the board keeps its state as it was
// at that wait (trace, screens, memory blocks), so that the caller can report on it, except that
// no dialog is running any more.
//
// An operator that never ends a run (MayEndRun false) needs none of this: the program runs on the
// calling thread with that operator as the board's: it sees the same questions, and each Changed
// as it happens.
#pragma once

#include <functional>
#include <string>

#include "operator.h"

namespace sim {

struct RunOutcome {
  bool ended = false;   // the operator ended the run (the program is parked)
  int status = 0;       // the program's answer, or the operator's status when it ended the run
  std::string message;  // why the operator ended the run
};

RunOutcome RunOperated(Operator& op, std::function<int()> program);

}  // namespace sim
