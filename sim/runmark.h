// The run marks: MarkRunStart (806) takes the mark off the monitor, ShowRunMark (808) shows it.
//   runmark.cpp: the two commands. The monitor draws the shown mark as a 12 x 12 cyan square
//   with a black outline whose top-left corner is the position of 808.
#pragma once

namespace sim {

struct RunMark {
  bool shown = false;
  int x = 0, y = 0;  // top-left corner on the monitor
};

}  // namespace sim
