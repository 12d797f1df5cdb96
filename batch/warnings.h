// Warnings on results that are measured but in doubt, judged on the profile the run measured,
// per axis: a weak bar (edge contrast below a minimum), edges of very different strength, a
// profile that slopes outside the bar (uneven lighting), a second peak near the level, a centre
// of large uncertainty, a grid centre away from the precise centre of the same pair, a bar of
// another width than the user expects; and per result: bars of different widths on X and Y, or
// of different polarities. The default limits come from runs of synthetic and drawn marks (see
// the README).
#pragma once

#include "results.h"

struct WarningLimits {
  int minContrast = 5;            // grey levels between the profile's extremes
  double maxEdgeRatio = 2.5;      // the stronger edge's steepest slope over the weaker one's
  double maxOutsideSlope = 0.5;   // the profile's change outside the bar, share of the contrast
  double minMargin = 0.25;        // the level over the highest other peak, share of the contrast
  double maxUncertainty = 0.3;    // the centre's standard deviation, pixels
  double maxDisagreement = 0.25;  // grid: the grid centre from the precise one (FarFromPrecise)
  double maxWidthRatio = 1.3;     // the wider bar over the narrower one (X and Y)
  double barWidth = 0;            // the bar's width the user expects, pixels (0: any)
  double barWidthTolerance = 1;   // how far it may be off, pixels
};

// The warnings of an axis, in the order they are judged (an axis gets the first that applies).
enum class WarningKind {
  None,
  LowContrast,
  UnequalEdges,
  OutsideSlope,
  LowMargin,
  Uncertain,
  Disagreeing,
  BarWidth
};
// The warning of an axis whose diagnostics are filled (JudgeResult).
WarningKind AxisWarning(const AxisResult& axis, const WarningLimits& limits);
// "low contrast", "unequal edges", "sloping profile", "second peak", "uncertain", "grid and
// precise disagree", "bar width" ("" for None).
const char* WarningKindName(WarningKind kind);

// How far a grid centre may lie from the mark's, pixels: its distance from the precise centre
// of the same pair and twice that centre's own uncertainty.
double FarFromPrecise(const AxisResult& axis);

// The wider bar of the two axes over the narrower one; 0 unless both are located.
double WidthRatio(const BatchResult& r);

// Fills each located axis's diagnostics and, for an ok result, its warnings (empty: none): each
// axis's first, then the result's own (bars of different widths or polarities on X and Y).
void JudgeResult(BatchResult& r, const WarningLimits& limits);
