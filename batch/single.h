// Single measurements, for the library and the Python module: one grey image in memory, or the
// images of one input as measure reads it, each call one run of the application. The engines
// and the simulated board keep their state globally, so the calls are serialised inside: they
// are safe from any thread, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "batch.h"
#include "options.h"
#include "selftest.h"

// Everything a single measurement is made with: measure's settings options, as its option
// table fills them.
struct MeasureSetup {
  BatchSettings settings;
  WarningLimits limits;
  RunOptions run;  // the image kernels
};

// The option table of a setup: measure's settings options and its warning limits.
std::vector<Option> SetupOptions(MeasureSetup& setup);

// The option a setting's name stands for: "--" and the name with '-' for '_' ("min_contrast":
// "--min-contrast"), a one-letter name with one dash ("j": "-j").
std::string OptionName(const std::string& key);

// Applies options given as arguments ("--average", "2", ...; a flag without a value) to the
// table, after replacing every "--settings FILE" with the options the file holds. Answers "" or
// what is wrong, naming the setting as the caller named it ("average takes 0 to 3, not '7'",
// "unknown setting 'size'").
std::string ApplySettings(const std::vector<Option>& table, const std::vector<std::string>& args);

// Measures a grey image of width x height pixels whose rows lie `stride` bytes apart, under the
// rules of an image file of that size (a larger one by its centred 512 x 480 region, a smaller one
// at the frame's top-left corner with the window limited to it). A size that is refused gives a
// load error. False, with the reason in `error`, when the application's run
// did not end.
bool MeasureImage(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride,
                  const MeasureSetup& setup, BatchResult& result, std::string& error);

// Measures what measure reads from one operand (an image file, a folder, a video, a camera, a
// mark source): one result per image, in measure's order. False as above.
bool MeasureInput(const std::string& input, const MeasureSetup& setup,
                  std::vector<BatchResult>& results, std::string& error);

// The sweep of selftest, serialised with the measurements. False as above.
bool Selftest(const SelftestSetup& setup, std::vector<SelftestRow>& rows, std::string& error);
