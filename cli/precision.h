// The two precisions of a centre taken from a run: the application's own (grid: both edges on
// the edge-pair engine's 1/16-pixel grid) and the precise locator's (fine: the same pair placed
// again in floating point against its local background, the centre to 1/1000 pixel).
#pragma once

#include <string>

#include "batch.h"

enum class Precision { Grid, Fine };

inline const char* PrecisionName(Precision p) {
  return p == Precision::Grid ? "grid" : "fine";
}

// The centre of an axis in pixels; false when the axis gave none: not exactly one pair, or
// (fine) a pair the locator cannot place, with the reason in `why`.
bool AxisCentre(const AxisResult& axis, Precision precision, double& centre, std::string& why);
