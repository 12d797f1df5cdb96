// Batch measurement: the application's own measurement run (the Execute button) on a list of
// images, operated without waits by an operator that confirms every button at once.
#pragma once

#include <string>
#include <vector>

#include "host.h"

struct BatchSettings {
  int window[4] = {0, 0, 511, 479};  // x0, y0, x1, y1
  int direction = 0;                 // 0 X and Y, 1 X only, 2 Y only
  int averageCount = 1;
  int slopeThreshold = 50;
  int levelThreshold = 50;
};

enum class BatchStatus { Ok, EdgeError, LoadError };

// What one axis of a run gave (see MeasureReport in app.h). Positions in pixels along the axis.
struct AxisResult {
  bool measured = false;      // the edge pairs of its profile were measured
  int pairs = 0;              // edge pairs found
  double rise = 0, fall = 0;  // pair 0 (when pairs > 0)
  int first = 0;              // the profile's first position
  std::vector<int> profile;   // mean grey per position, as the run computed it
  std::vector<double> means;  // the same before the run's truncating division
  int levelPercent = 0;       // the grey-level threshold the engine was given
};

struct BatchResult {
  std::string source;
  BatchStatus status = BatchStatus::LoadError;
  double x = 0, y = 0;            // pixels; only the axes measured
  std::string message;            // why an image could not be loaded
  AxisResult axes[2];             // X, Y
  bool hasTruth = false;          // a synthetic mark: its true centre is known
  double truthX = 0, truthY = 0;  // pixels
};

// Runs the application once over all sources (each taken as the camera image) and answers one
// result per source, in order. `status` receives the application's exit status.
std::vector<BatchResult> MeasureBatch(const BatchSettings& settings,
                                      const std::vector<std::string>& sources,
                                      const RunOptions& options, int& status);

// Checks a window against the 512 x 480 image: 0 <= x0 <= x1 <= 511, 0 <= y0 <= y1 <= 479.
bool ValidWindow(const int window[4]);
