// Warnings on results that are measured but in doubt: a weak bar
// (edge contrast below a minimum), edges of very different strength, or a profile that slopes
// outside the bar (uneven lighting). Each is judged on the profile the run measured, per axis.
// The default limits come from synthetic marks with slopes, low contrast and noise (see the
// README): every centre more than 1 pixel off was flagged, and almost no centre within 0.1.
#pragma once

#include "results.h"

struct WarningLimits {
  int minContrast = 5;           // grey levels between the profile's extremes
  double maxEdgeRatio = 2.5;     // the stronger edge's steepest slope over the weaker one's
  double maxOutsideSlope = 0.5;  // the profile's change outside the bar, share of the contrast
};

// The warnings, in the order they are judged (an axis gets the first that applies).
enum class WarningKind { None, LowContrast, UnequalEdges, OutsideSlope };
// The warning of an axis whose diagnostics are filled (JudgeResult).
WarningKind AxisWarning(const AxisResult& axis, const WarningLimits& limits);
// "a dark bar", "low contrast", "unequal edges", "sloping profile" ("" for None).
const char* WarningKindName(WarningKind kind);

// Fills each measured axis's diagnostics and, for an ok result, its warning (empty: none).
void JudgeResult(BatchResult& r, const WarningLimits& limits);
