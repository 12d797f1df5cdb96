// The options of a measurement's settings, shared by measure and selftest: the application's
// settings (window, direction, averaging, thresholds), the precision and the image kernels.
#pragma once

#include <vector>

#include "host.h"
#include "media.h"
#include "options.h"
#include "results.h"
#include "warnings.h"

std::vector<Option> SettingsOptions(BatchSettings& settings, RunOptions& run);
// The limits of the warnings on results in doubt (--min-contrast, --max-edge-ratio,
// --max-outside-slope).
std::vector<Option> WarningOptions(WarningLimits& limits);
// --format text|json|csv.
Option FormatOption(OutputFormat& format);
// --region X,Y: the 512 x 480 region of a larger image (or frame: `what`), by its top-left corner.
Option RegionOption(media::Region& region, const char* what);

// The window as X0,Y0,X1,Y1 (corners) or X,Y,WxH (start and size, as the settings dialog);
// false unless it lies inside 512 x 480.
bool ParseWindow(const std::string& text, int window[4]);
