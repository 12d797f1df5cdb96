// The zarnekto program: the subcommands, the set-up of the simulated board for a run, and the
// batch measurement.
//
//   commands.h          the subcommands (demo, run, measure, tools, selftest), each answering
//                       the exit status
//   host.h              RunOptions, ParseRunOption, KernelNames, RunApplication, RunToCompletion
//   options.h           option tables, usage errors, the version text
//   settings_options.h  the settings options shared by measure and selftest, ParseWindow
//   batch.h             MeasureBatch over the application's measurement run
//   workers.h           a batch shared out among worker processes
//   inputs.h            BatchInputs: the images of a measure run (files, folders, videos, marks)
//   results.h           BatchResult, its output fields, the JSON/CSV/text writers and the summary
//   warnings.h          the warnings on results in doubt
//   regression.h        Expectation: a run compared with an earlier JSON output (--expect)
//   precision.h         centres in either precision (grid, fine) from a run's axes
//   selftest.h          the sweep of selftest: marks with known centres, figures per condition
//   fingerprint.h       the SHA-256 of an image
#pragma once

#include "batch.h"
#include "commands.h"
#include "fingerprint.h"
#include "host.h"
#include "inputs.h"
#include "options.h"
#include "precision.h"
#include "regression.h"
#include "results.h"
#include "selftest.h"
#include "settings_options.h"
#include "warnings.h"
#include "workers.h"
