// The zarnekto program: the subcommands, the set-up of the simulated board for a run, and the
// batch measurement.
//
//   commands.h  the subcommands (demo, run, measure, tools), each answering the exit status
//   host.h      RunOptions, ParseRunOption, RunApplication, RunToCompletion
//   batch.h     MeasureBatch over the application's measurement run
#pragma once

#include "batch.h"
#include "commands.h"
#include "host.h"
