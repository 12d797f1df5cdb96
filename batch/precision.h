// Centres in either precision (Precision, results.h) from the axes of a run.
#pragma once

#include <string>

#include "results.h"

// The centre of an axis in pixels; false when the axis gave none: not exactly one pair, or
// (fine) a pair the locator cannot place, with the reason in `why`. `averagePasses` is the run's
// averaging of the image, which the locator's model of the profile follows.
bool AxisCentre(const AxisResult& axis, Precision precision, int averagePasses, double& centre,
                std::string& why);

// Gives an ok result its centres in the precision of its settings. Grid keeps the application's
// own; fine takes the locator's for each axis measured, and an axis it cannot place makes the
// result an edge error with the reason ("X: fine: no slope at an edge").
void ApplyPrecision(BatchResult& result);
