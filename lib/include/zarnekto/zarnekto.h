// zarnekto: the centre of a register mark (a cross-shaped alignment mark) in a grey image,
// measured as `zarnekto measure` measures it: the processing window projected onto X and Y and
// one edge pair measured on each profile.
//
//   zarnekto::Settings s;            // measure's settings, with its defaults
//   s.average = 2;
//   zarnekto::Result r = zarnekto::Measure(pixels, width, height, stride, s);
//   if (r.x && r.y) use(*r.x, *r.y);
//   std::puts(zarnekto::ToJson(r).c_str());  // the line `measure --format json` writes
//
// Every call is safe from any thread: the calls are serialised inside (the measurement keeps its
// state in one place per process), so calls from several threads run one after the other. To
// measure in parallel, use several processes.
//
// Settings out of range make Measure, MeasureFile and ToJson throw zarnekto::SettingsError,
// whose message names the setting and the values it takes. Nothing else throws, except
// std::bad_alloc; an image that cannot be measured or read gives a result with status
// "edge-error" or "load-error" and the reason.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zarnekto {

// A setting out of range; what() reads "average takes 0 to 3, not '7'".
class SettingsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
  ~SettingsError() override;
};

// The settings of a measurement: the options of `zarnekto measure` by the same names (without
// the dashes, '_' for '-') and with the same defaults and ranges (`zarnekto measure --help`).
struct Settings {
  std::array<int, 4> window = {0, 0, 511, 479};  // x0, y0, x1, y1, inclusive, inside 512 x 480
  std::string direction = "xy";                  // "xy", "x" or "y"
  int average = 1;                               // averaging passes, 0 to 3
  int slope = 50;                                // differential threshold, 1 to 99 percent
  int level = 50;                                // grey-level threshold, 1 to 99 percent
  std::string precision = "grid";                // "grid" or "fine"
  std::string polarity = "auto";                 // "auto", "bright" or "dark"
  std::string kernels = "auto";                  // "auto", "scalar", "mmx" or "avx2"
  std::optional<double> pixel_size;  // micrometres a pixel: the centre also in micrometres
  int min_contrast = 5;              // warn below this edge contrast, grey levels
  double max_edge_ratio = 2.5;       // warn when one edge is this many times steeper
  double max_outside_slope = 0.5;    // warn when the profile outside the bar changes this much
  double min_margin = 0.25;          // warn when a second peak comes this near the level
  double max_uncertainty = 0.3;      // warn above this uncertainty of a centre, pixels
  double max_disagreement = 0.25;    // grid: warn when the centre may lie this far off, pixels
  double max_width_ratio = 1.3;      // warn when one axis's bar is this many times as wide
  std::string bar_width;             // "W" or "W:TOL": warn when a bar is not W pixels wide

  // Sets a setting by its name to a value in the option's text form ("average", "2";
  // "window", "10,10,500,470"); throws SettingsError for an unknown name or a bad value.
  void Set(const std::string& name, const std::string& value);
};

// What one axis gave; absent where the axis was not measured or has no edge pair.
struct Axis {
  std::optional<double> rise;   // the rising edge, pixels
  std::optional<double> fall;   // the falling edge, pixels
  std::optional<double> width;  // fall - rise
  std::optional<int> contrast;  // grey levels between the profile's extremes
  std::optional<int> pairs;     // edge pairs found
};

// The two axes of a result.
struct Axes {
  Axis x, y;
};

// A value per axis.
struct PerAxis {
  std::optional<double> x, y;
};

// One result: the fields of the JSON line of `zarnekto measure --format json`.
struct Result {
  std::string file;                          // as given; empty for an image in memory
  std::optional<int> frame;                  // video frame from 0
  std::string status;                        // "ok", "edge-error" or "load-error"
  std::optional<std::string> reason;         // why the result is an error
  std::optional<std::string> warning;        // why an ok result is in doubt
  std::optional<double> x, y;                // the centre, pixels
  std::array<int, 4> window = {0, 0, 0, 0};  // the window measured
  std::string precision;                     // "grid" or "fine"
  std::optional<std::string> polarity;       // "bright" or "dark": the bar measured
  PerAxis uncertainty;                       // of the centre, pixels, one standard deviation
  Axes axes;                                 // per axis
  PerAxis truth;                             // a synthetic mark's true centre
  PerAxis error;                             // the centre's error from it
  std::optional<double> x_um, y_um;          // the centre in micrometres (with a pixel size)
  std::optional<std::string> image_hash;     // of the 512 x 480 grey image measured
  Settings settings;                         // what it was measured with
  std::string version;                       // of the measurement
};

// Measures an 8-bit grey image of width x height pixels whose rows start `stride` bytes apart
// (negative for bottom-up rows), under the rules of an image file of that size: an image larger
// than 512 x 480 by its centred 512 x 480 region, a smaller one at the frame's top-left corner
// with the window limited to it.
Result Measure(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride,
               const Settings& settings = {});

// Measures what `zarnekto measure` reads from one operand (an image file of any common format
// and depth, a folder, a video file, a camera device, a "mark:CX,CY" source): one result per
// image, in measure's order.
std::vector<Result> MeasureFile(const std::string& path, const Settings& settings = {});

// The line `zarnekto measure --format json` writes for the result, without the newline.
std::string ToJson(const Result& result);

// The version of the library, "MAJOR.MINOR.PATCH".
std::string Version();

}  // namespace zarnekto
