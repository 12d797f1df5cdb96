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

// What the last run found, for callers that measure without reading the monitor (batch runs).
struct MeasureOutcome {
  int runs = 0;           // runs so far
  int status = 0;         // 0 every wanted axis measured, -1 edge detection error
  int direction = 0;      // the direction measured
  double cx = 0, cy = 0;  // the centre in pixels (only the axes measured)
};
extern MeasureOutcome lastOutcome;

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
int MeasureCentre(int x0, int y0, int x1, int y1, const std::int32_t* xProfile,
                  const std::int32_t* yProfile, int direction, double* cx, double* cy);
// One edge-pair measurement of the line (xs, ys)-(xe, ye) into edgeResult; 0 on success.
int RunEdgePairs(int draw, int xs, int ys, int xe, int ye, int slope, int level, int lines);
// The nearest integer, halves away from zero.
int NearestInteger(double value);
// Copies a zero-terminated text without its space bytes.
void StripSpaces(const char* source, char* destination);
