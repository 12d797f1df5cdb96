// The zarnekto program: the subcommands, the set-up of the simulated board for a run, and the
// batch measurement.
//
//   commands.h  the subcommands (demo, run, measure, tools), each answering the exit status
//   host.h      RunOptions, ParseRunOption, RunApplication, RunToCompletion
//   batch.h     MeasureBatch over the application's measurement run
//   inputs.h    BatchInputs: the images of a measure run (files, folders, videos, marks)
//   results.h   BatchResult, its output fields, the JSON/CSV/text writers and the summary
//   warnings.h  the warnings on results in doubt
//   options.h   option tables, usage errors, the version text
#pragma once

#include "batch.h"
#include "commands.h"
#include "host.h"
#include "inputs.h"
#include "options.h"
#include "results.h"
#include "warnings.h"
