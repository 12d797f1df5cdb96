// The fuzz targets: each takes one input of bytes and answers 0. A fault is a crash, a sanitizer
// report, a hang (the fuzzer's timeout) or an abort where a target checks a promise itself.
// The same functions replay the regression inputs in the test suite.
//
//   FuzzScript    the operator script parser
//   FuzzImage     the image decoders (PNG, JPEG, TIFF, PGM/PPM, raw), by a name the input chooses
//   FuzzVideo     the video reader over the input as a file
//   FuzzFs0Name   the names of the fixed-image store FS0
//   FuzzFormat    the formatter over formats built from the input, with well-typed arguments
//   FuzzEngines   the engine entries and the library state setters over values from the input
//   FuzzOptions   the --board settings and the mark: camera sources
//   FuzzRun       a whole run with a board fault and a short operator run from the input
//   FuzzPrecise   the precise edge locator over a profile, rough edges and settings from the input
#pragma once

#include <cstddef>
#include <cstdint>

int FuzzScript(const std::uint8_t* data, std::size_t size);
int FuzzImage(const std::uint8_t* data, std::size_t size);
int FuzzVideo(const std::uint8_t* data, std::size_t size);
int FuzzFs0Name(const std::uint8_t* data, std::size_t size);
int FuzzFormat(const std::uint8_t* data, std::size_t size);
int FuzzEngines(const std::uint8_t* data, std::size_t size);
int FuzzOptions(const std::uint8_t* data, std::size_t size);
int FuzzRun(const std::uint8_t* data, std::size_t size);
int FuzzPrecise(const std::uint8_t* data, std::size_t size);

// The targets by name, for the regression replay (fuzz/regressions/NAME/ and fuzz/corpus/NAME/).
struct FuzzTarget {
  const char* name;
  int (*run)(const std::uint8_t*, std::size_t);
};
inline constexpr FuzzTarget kFuzzTargets[] = {
    {"script", FuzzScript},    {"image", FuzzImage},   {"video", FuzzVideo},
    {"fs0-name", FuzzFs0Name}, {"format", FuzzFormat}, {"engines", FuzzEngines},
    {"options", FuzzOptions},  {"run", FuzzRun},       {"precise", FuzzPrecise},
};
