// The precise edge locator: places the two edges of one pair that the edge-pair engine found on a
// profile again, in floating point, each at the crossing of its own local level.
//
//   LocatePreciseEdges  the pair's edges and centre in samples, from the profile and the engine's
//                       rough edge positions
//
// Each edge's blur is the run of samples around its steepest slope where the slope stays above
// a twentieth of that peak. Just beyond it lie the edge's background samples (outside the bar)
// and its bar samples (inside); the two background means are joined by a straight line across
// the bar, and so are the two bar means. The level of an edge is the line of the darker side plus
// levelPercent of the distance to the line of the brighter side, taken at each sample, and the
// crossing of the level is interpolated linearly between the two samples around it. A shading
// slope moves both lines with the profile, and a wide plateau beside the bar (the other arm of a
// cross in its projection) becomes the local background: neither moves the level.
//
// A straight interpolation errs by up to 0.09 sample on a sharp edge (its ramp spans one pixel)
// and takes the noise of two samples only. So the half-way crossings only start a least-squares
// fit of a blurred bar (bar_fit.h) to the bar and as many samples beyond each edge as it is wide:
// both edges blurred by Gaussians of their own, each sample a pixel's mean, smoothed as the run
// smoothed the image, on a straight background. Each edge lies where the fit crosses half-way,
// moved by the interpolated distance from the half-way crossing to the crossing of its own level.
// Sharing the bar's level and its background between both edges keeps their noise out of the
// centre. Sample i lies at position i; the centre is rounded to 1/1000 sample.
//
// The locator reads only the profile it is given and never touches the edge-pair engine.
#pragma once

// Where the locator placed a pair; positions along the profile, in samples.
struct PreciseEdgePair {
  double rise = 0, fall = 0;                // the rising and the falling edge
  double centre = 0;                        // their mid-point, to 1/1000
  double riseLevel = 0, fallLevel = 0;      // the grey level each edge crosses
  double riseOutside = 0, fallOutside = 0;  // the background line at each edge
  double riseInside = 0, fallInside = 0;    // the bar line at each edge
  double deviation = -1;  // the centre's standard deviation for the profile's noise beyond
                          // the fitted samples (bar_fit.h; negative: unknown)
};

// Codes of LocatePreciseEdges.
inline constexpr int kPreciseOk = 0;
inline constexpr int kPreciseBadInput = -1;    // fewer than 5 samples, a percentage outside 0 to
                                               // 100, a smoothing outside 0 to kMaxSmoothing, or
                                               // a rough edge outside the profile
inline constexpr int kPreciseNoSlope = -2;     // no slope of the edge's sense at a rough edge
inline constexpr int kPreciseNoCrossing = -3;  // no bar above its background, or no crossing
                                               // of an edge's level
inline constexpr int kPreciseNoFit = -4;       // no fit of the blurred bar with each edge on
                                          // its slope, the edges in their order and on the profile

// Passes of the mean of three neighbouring samples a profile may have been through at most.
inline constexpr int kMaxSmoothing = 3;

// The pair whose rough edges (samples, as the engine placed them) are rise and fall: a bright bar
// when rise < fall, a dark one otherwise. `smoothing` is the number of passes of the mean of three
// neighbouring samples the profile went through (the run's 3 x 3 averaging passes). Answers a
// code; fills *pair only on kPreciseOk.
int LocatePreciseEdges(const double* profile, int count, double rise, double fall, int levelPercent,
                       int smoothing, PreciseEdgePair* pair);
