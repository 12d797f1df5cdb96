// The application's settings record and the work frame memory, for the whole run.
#pragma once

#include <cstdint>

struct MeasureSettings {
  std::int32_t windowX0;        // left column of the processing window, 0 to 511
  std::int32_t windowY0;        // top row, 0 to 479
  std::int32_t windowX1;        // right column, inclusive, windowX0 to 511
  std::int32_t windowY1;        // bottom row, inclusive, windowY0 to 479
  std::int32_t direction;       // 0 X and Y, 1 X only, 2 Y only
  std::int32_t averageCount;    // averaging passes before the projection, 0 to 3
  std::int32_t slopeThreshold;  // differential threshold in percent, 1 to 99
  std::int32_t levelThreshold;  // grey-level threshold in percent, 1 to 99
  std::int32_t showWaveform;    // 1: draw the profiles and wait for a confirmation
  std::int32_t fixedImage;      // 1: measure the fixed image file; 0: a camera image
  char imageFileName[14];       // file in the store FS0, up to 12 bytes; spaces are ignored
};

extern MeasureSettings settings;
extern std::int32_t workFrame;  // grey frame memory of the averaging passes

// The start values of every field: the values a front end gave with SetStartSettings, else the
// application's own.
void ResetSettings();
// The application's own start values.
MeasureSettings OwnStartSettings();
// Gives the values the application starts with in place of its own (a batch's options); nullptr
// goes back to the application's own. Taken at the start of ApplicationMain.
void SetStartSettings(const MeasureSettings* start);
