// The measurement run of the Execute button: one measurement of the register-mark centre inside
// the processing window, with the current settings.
#pragma once

#include <cstdint>

#include "engines.h"

// Working storage of the run, fixed and global, reused by every run.
extern std::int32_t rowSums[480];     // Y projection, by absolute image row
extern std::int32_t columnSums[512];  // X projection, by absolute image column
extern std::int32_t xProfile[512];    // mean grey level of column windowX0 + i
extern std::int32_t yProfile[480];    // mean grey level of row windowY0 + i
extern std::int32_t waveform[512];    // screen coordinate of each waveform point
extern ProjectionStats projectionStats;
extern EdgePairMeasures edgeMeasures;
extern EdgePairResult edgeResult;  // the pair positions of the last profile measured
extern char resultText[70];

// What one axis of the last run gave (see MeasureReport in app.h).
struct AxisReport {
  std::int32_t wanted;        // 1 when the run's direction takes this axis
  std::int32_t measured;      // 1 when the edge pairs of its profile were measured
  std::int32_t status;        // 0 exactly one pair, -1 edge error; 0 when not measured
  std::int32_t first, last;   // the window along the axis: columns (X) or rows (Y), inclusive
  std::int32_t length;        // profile entries, last - first + 1 (0 when not wanted)
  std::int32_t profile[512];  // mean grey of column (row) first + i, as the run computed it
  std::int32_t sums[512];     // the projection behind it: profile[i] = sums[i] / count
  std::int32_t count;         // pixels summed per entry (the window's other side)
  std::int32_t slopePercent;  // the thresholds the engine was given, in percent: the engine
  std::int32_t levelPercent;  // sets its grey levels per edge from these and keeps none
  std::int32_t pairs;         // edge pairs found on the profile line (0 when the engine failed)
  std::int32_t rise, fall;    // pair 0 along the axis, 1/16 pixel (when pairs > 0)
  double centre;              // the mid-point of pair 0 in pixels (when status is 0)
};

// The report of the last measurement run, for front ends that measure without reading the
// monitor. Filled by every run; zero before the first.
struct MeasureReport {
  std::int32_t runs;       // runs so far
  std::int32_t status;     // 0 every wanted axis measured, -1 edge detection error
  std::int32_t direction;  // 0 X and Y, 1 X only, 2 Y only
  std::int32_t window[4];  // x0, y0, x1, y1
  AxisReport x, y;
  char text[70];  // the line the run showed: the result, or the edge detection error
};
extern MeasureReport measureReport;

// One measurement. A fixed image that does not load, or averaging the board cannot do, ends the
// run after its message: nothing is measured and no result is shown.
void MeasureRun();
// Loads the file named by settings.imageFileName from the store FS0 into frame memory 0;
// display 1 also shows frame memory 0 after a successful load. Answers 0, or -1 when the file
// did not load (its message box has been shown).
int LoadFixedImage(int display);
// count averaging passes over frame memory 0, through the work frame memory; -1 when the board
// cannot average (frame memory 0 is left as it was).
int AverageImage(int count);
// Waits for the operator after the waveforms and draws the window outline again.
void ConfirmWaveform();
// Measures the wanted axes on the profiles; 0 when every wanted axis gave exactly one pair.
int MeasureCentre(int x0, int y0, int x1, int y1, const std::int32_t* xMeans,
                  const std::int32_t* yMeans, int direction, double* cx, double* cy);
// One edge-pair measurement of the line (xs, ys)-(xe, ye) into edgeResult; 0 on success.
int RunEdgePairs(int draw, int xs, int ys, int xe, int ye, int slope, int level, int lines);
// The nearest integer, halves away from zero.
int NearestInteger(double value);
// Copies a zero-terminated text without its space bytes.
void StripSpaces(const char* source, char* destination);
