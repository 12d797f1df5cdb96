// The zarnekto program: the subcommands, front ends of the batch measurement (batch/) and of the
// application's runs on the simulated board.
//
//   cli_commands.h      the subcommands (demo, run, measure, watch, tools, selftest), each
//                       answering the exit status
#pragma once

#include "batch.h"
#include "cli_commands.h"
#include "fingerprint.h"
#include "host.h"
#include "inputs.h"
#include "live_sources.h"
#include "live_view.h"
#include "options.h"
#include "precision.h"
#include "regression.h"
#include "results.h"
#include "selftest.h"
#include "settings_file.h"
#include "settings_options.h"
#include "warnings.h"
#include "watch.h"
#include "workers.h"
