// Setting up the simulated board for a run of the application and ending the run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "options.h"
#include "sim.h"

struct RunOptions {
  sim::BoardSettings board;
  std::string script;                                 // operator script file; empty: none
  bool window = false;                                // operate through an SDL2 window
  std::string trace;                                  // --trace FILE
  long traceLimitMiB = sim::Trace::kDefaultLimitMiB;  // --trace-limit MIB
  std::string snapshot;  // --snapshot FILE: the monitor when the run ends
  std::string camera;    // --camera SOURCE
  std::string fs0;       // --fs0 DIR
  std::string kernels = "auto";
};

// The option --kernels K into `kernels` (the names of engines/' kernel choice).
Option KernelsOption(std::string& kernels);

// The options of a run of the application on the board (--camera, --fs0, --board, --trace,
// --trace-limit, --snapshot, --kernels) into `options`.
std::vector<Option> RunOptionTable(RunOptions& options);

// Runs the application on a board set up from the options with the given operator (a script or a
// window) and answers the exit status. The operator script's statuses 3, 4 and 5 take the place of
// the application's when the script ends the run.
// Ends the process (through the application's own exit) unless the script ends the run first.
int RunApplication(const RunOptions& options, sim::Operator& op, sim::OperatorScript* script);

// Runs the application to its end and answers its status, without ending the process (the start-up
// and shut-down of the board as ProgramMain does them, less the process exit).
// script: the operator when it is a script (its statuses 3, 4 and 5 apply); entry: the
// application's entry (ApplicationMain unless said otherwise).
int RunToCompletion(const RunOptions& options, sim::Operator& op,
                    sim::OperatorScript* script = nullptr, int (*entry)(int, char**) = nullptr);
