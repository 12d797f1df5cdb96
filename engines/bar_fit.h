// The least-squares fit of a blurred bar to the samples of a profile, for the precise locator.
//
//   FitBlurredBar  the bar's two edges, their blurs, its height and a straight background
//   BarFit         the same fit, kept for the deviation of its centre (BarCentreDeviation)
//
// The model is what the camera and the run make of a bar with sharp edges: each edge blurred by a
// Gaussian of its own deviation, each sample the mean over its pixel (sample i covers
// [i - 0.5, i + 0.5)), then `smoothing` passes of the mean of three neighbouring samples (the 3 x 3
// averaging of the image, seen in its projection), on a straight background (a shading slope).
// Levenberg-Marquardt steps from the given start minimise the sum of squared differences over the
// samples. With the background and the bar's level shared by both edges, the noise of the levels
// moves the two edges apart or together but not the centre; a fit of each edge on its own lets it
// move the centre as well.
#pragma once

#include <memory>

// A blurred bar: edge positions in samples, the bar's half-way level crossed there.
struct BarModel {
  double first = 0, second = 0;          // the edges, first < second
  double firstBlur = 0, secondBlur = 0;  // deviation of each edge's Gaussian blur, in samples
  double base = 0;                       // the background at the bar's mid-point
  double shading = 0;                    // the background's slope, grey levels per sample
  double height = 0;                     // the bar over the background (negative: a dark bar)
};

// Fits samples from..to (inclusive) of the profile, starting at *bar, and writes the fit there.
// False (and *bar as it was) when the samples are fewer than the model's seven parameters or the
// fit gives no finite bar with its edges in order.
bool FitBlurredBar(const double* profile, int from, int to, int smoothing, BarModel* bar);

// FitBlurredBar and then BarCentreDeviation of the bar it gave, the latter with the tables of the
// fit's last model instead of the model's samples once more: the same figures as the two
// functions.
class BarFit {
 public:
  BarFit(const double* profile, int from, int to, int smoothing);
  ~BarFit();
  // FitBlurredBar(profile, from, to, smoothing, bar).
  bool Run(BarModel* bar);
  // BarCentreDeviation(from, to, smoothing, bar, noise) of the bar Run() gave; negative when
  // Run() gave none.
  double CentreDeviation(double noise);

 private:
  struct State;
  int from_, to_;
  std::unique_ptr<State> state_;
};

// The deviation of the white noise behind a profile that went through `smoothing` passes of the
// mean of three neighbouring samples, from the differences of neighbouring samples beyond the
// fitted bar and its blur (three deviations of each edge's whole blur and a sample): their median
// absolute deviation, robust to the few steps of a plateau's edges and to a shading slope.
// Negative when fewer than 8 differences remain.
double ProfileNoise(const double* profile, int count, int smoothing, const BarModel& bar);

// The standard deviation of the fitted bar's centre, (first + second) / 2, in samples: the
// fit's covariance for white noise of deviation `noise` (ProfileNoise) in the image that went
// through the profile's smoothing (so neighbouring samples share it). Negative when the fit's
// parameters cannot be told apart.
double BarCentreDeviation(int from, int to, int smoothing, const BarModel& bar, double noise);
