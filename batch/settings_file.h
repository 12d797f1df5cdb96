// Saved settings: a JSON object whose keys are option names ("window", "average", ...; the
// leading "--" may be given) and whose values are the options' values, read by --settings FILE
// before the command line, which overrides them. A value is a text, a number, a list of numbers
// (joined by commas: "window": [0, 0, 511, 479]) or true for a flag (false and null leave the
// option out).
#pragma once

#include <string>
#include <vector>

#include "host.h"
#include "results.h"
#include "warnings.h"

// The arguments with every "--settings FILE" replaced by the options the file holds, placed
// before the other arguments; false with the reason when a file cannot be read or is not such an
// object.
bool ExpandSettingsFiles(const std::vector<std::string>& args, std::vector<std::string>& out,
                         std::string& error);

// The settings in force as such a file, one option a line: every option of the settings and
// warning tables that holds a value (Option::current), then any `extra` options (name and value,
// already in JSON). Read back, the file gives exactly these settings and limits.
std::string SettingsFileText(const BatchSettings& settings, const RunOptions& run,
                             const WarningLimits& limits,
                             const std::vector<std::pair<std::string, std::string>>& extra = {});
