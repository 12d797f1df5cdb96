// zarnekto selftest: synthetic register marks with known centres, swept over 16 x 16 sub-pixel
// phases and a list of conditions (bar width, contrast, blur, noise with several seeds,
// background slope, dark marks, a distractor beside the mark, weak marks), measured with the user's
// settings through the batch measurement, in either precision. Per condition, precision and axis:
// the bias (mean signed error), the repeatability (standard deviation over noise seeds at the same
// phase), the largest error, the share measured, and why the others were not.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "batch.h"
#include "options.h"
#include "precision.h"

// One kind of mark; its centre is swept.
struct SelftestCondition {
  const char* name;
  double bar;
  int background, foreground;
  double blur, noise;
  double slope;       // grey levels added across the image, along each axis
  double arm;         // half the length of each bar
  double distractor;  // the width of a bar beside the mark (at column 400; 0: none)
};

struct SelftestFigures {
  int total = 0, measured = 0;
  double bias = 0, largest = 0;
  double repeatability = -1;            // -1 without noise
  std::map<std::string, int> failures;  // why a mark gave no centre -> how many
  std::map<std::string, int> warnings;  // measure's warnings on centres given -> how many
  int unwarned = 0;  // ok centres without a warning of measure that are ConfidentlyWrong
  std::vector<std::pair<int, double>> errors;  // (phase along the axis, error) of each centre
};

struct SelftestRow {
  SelftestCondition condition;
  Precision precision;
  int axis;  // 0 X, 1 Y
  SelftestFigures figures;
};

// How far a centre may be off before the lack of a warning makes it a wrong answer given with
// confidence: 0.25 pixel in the grid precision, 0.1 in the fine one, where it must also be off
// by more than kUnwarnedDeviations times its own stated uncertainty.
double UnwarnedLimit(Precision precision);
inline constexpr double kUnwarnedDeviations = 5;
bool ConfidentlyWrong(Precision precision, double error, double uncertainty);

// Draws the mean error against the sub-pixel phase along its axis, one panel per precision and
// one line per condition and axis; false with the reason in `error`.
bool WriteSelftestPlot(const std::vector<SelftestRow>& rows, int phases, const std::string& path,
                       std::string& error);

// The whole sweep over phases x phases centres per condition, in `jobs` worker processes (0: one
// per processor; the figures are the same as in one); `status` receives the application's
// exit status (0 when every run ended), or kSelftestRowsMissing when a condition ended two worker
// processes (its rows are left out).
constexpr int kSelftestRowsMissing = -3;
std::vector<SelftestRow> RunSelftest(const BatchSettings& settings, const RunOptions& options,
                                     const std::vector<Precision>& precisions, int phases, int jobs,
                                     int& status);

// What a sweep is made with, as selftest's options fill it.
struct SelftestSetup {
  BatchSettings batch;
  RunOptions run;
  bool both = true;  // no --precision: grid and fine
  std::string plot;  // a plot of the errors to write; empty: none
  int phases = 16;
  int jobs = 0;  // worker processes; 0: one per processor
};
// The options of a sweep: measure's settings options, the plot, the phases and the workers.
std::vector<Option> SelftestOptions(SelftestSetup& setup);
// The sweep of a setup, in its precisions.
std::vector<SelftestRow> RunSelftest(const SelftestSetup& setup, int& status);
// The figures as one JSON object: {"phases": [N, N], "rows": [...]}, a row per line.
std::string SelftestJson(const std::vector<SelftestRow>& rows, int phases);
