// Centres in either precision (Precision, results.h) from the axes of a run, each with its
// polarity and its uncertainty.
#pragma once

#include <string>

#include "results.h"

// What the locating of one axis gave.
struct AxisFix {
  double centre = 0;              // pixels
  double uncertainty = -1;        // pixels, one standard deviation (negative: unknown)
  bool dark = false;              // the bar is darker than its surroundings
  bool searched = false;          // the bar search found it on the profile (fine only)
  double from = 0, to = 0;        // the bar's edges, pixels (from < to)
  bool hasPrecise = false;        // grid: the precise centre of the same pair is known
  double precise = 0;             // pixels
  double preciseUncertainty = 0;  // its uncertainty, pixels
};

// The centre of an axis in pixels; false when the axis gave none, with the reason in `why`.
// Grid takes the engine's pair when it found exactly one; fine places that pair again, and
// where the engine found several pairs or none (or did not measure the axis, or its one pair
// cannot be placed) it searches the profile for its bar. A polarity other than auto refuses a bar
// of the other kind. The locator follows the run's averaging of the image (settings.averageCount).
bool LocateAxis(const AxisResult& axis, Precision precision, const BatchSettings& settings,
                AxisFix& fix, std::string& why);

// Gives a measured result its centres in the precision of its settings, with each axis's
// polarity and uncertainty. Grid keeps the application's own centres and verdict; fine takes the
// locator's for each wanted axis, so a run that found no single pair on an axis can still give
// its centre (an ok result whose reason says so), and an axis it cannot place makes the result
// an edge error with the reason ("X: fine: no slope at an edge").
void ApplyPrecision(BatchResult& result);
