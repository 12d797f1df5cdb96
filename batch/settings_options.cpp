// The settings options and the window's two forms.
#include "settings_options.h"

#include <algorithm>

#include "batch.h"
#include "sim.h"
#include "warnings.h"

// Takes either four inclusive corners or a start with a size, and stores inclusive corners in both
// cases. The parsing settles the form of the text and the range of a size; whether the resulting
// corners are acceptable is left to ValidWindow, so both forms pass the same final check.
bool ParseWindow(const std::string& text, int window[4]) {
  std::vector<int> v;
  size_t x = text.rfind('x');
  // Two commas together with an x mark the start-and-size form; four corners have three commas and
  // go to the other branch.
  if (x != std::string::npos && std::count(text.begin(), text.end(), ',') == 2) {
    // The last comma separates start from size: "100,50,200x100" splits into "100,50" and
    // "200x100", and the size then into 200 and 100.
    std::string corner = text.substr(0, text.rfind(','));
    std::string size = text.substr(text.rfind(',') + 1);
    std::vector<int> start;
    std::string w = size.substr(0, size.find('x')), h = size.substr(size.find('x') + 1);
    int width = 0, height = 0;
    if (!ParseIntegers(corner, 2, start) || !ParseInteger(w, 1, 512, width) ||
        !ParseInteger(h, 1, 480, height))
      return false;
    // The corners are inclusive, hence the minus one: start 100,50 with size 200x100 ends at
    // 299,149. A size is at least 1, so an end never comes before its start.
    v = {start[0], start[1], start[0] + width - 1, start[1] + height - 1};
  } else if (!ParseIntegers(text, 4, v)) {
    return false;
  }
  for (int k = 0; k < 4; ++k) window[k] = v[k];
  return ValidWindow(window);
}

// The entries keep references to the settings and run options passed in, so both must outlive the
// table. Applying an entry writes straight into them and returns an empty text on success or the
// accepted form on failure. The current functions return JSON text for SettingsFileText, empty
// when there is nothing to save. SelftestOptions finds --precision by its name here and wraps its
// apply function, so a renamed entry must be changed there as well.
std::vector<Option> SettingsOptions(BatchSettings& s, RunOptions& run) {
  return {
      // Read before the other options (settings_file.h); the entry gives its usage.
      {"--settings", "FILE",
       "options from a JSON file, option names as keys ({\"window\": [0, 0, 511,\n"
       "479], \"average\": 2}); the command line overrides them",
       [](const std::string&) { return std::string(); }},
      {"--window", "X0,Y0,X1,Y1",
       "processing window: inclusive corners, or X,Y,WxH (start and size);\n"
       "inside 512 x 480, and inside an image smaller than that",
       [&s](const std::string& v) {
         return ParseWindow(v, s.window)
                    ? std::string()
                    : std::string(
                          "X0,Y0,X1,Y1 with 0 <= X0 <= X1 <= 511 and 0 <= Y0 <= Y1 <= "
                          "479, or X,Y,WxH inside 512 x 480");
       },
       [&s] {
         // Written as a JSON list, which ReadSettings joins with commas again, so a saved window
         // comes back through the four-corner form whichever form was typed.
         return "[" + std::to_string(s.window[0]) + ", " + std::to_string(s.window[1]) + ", " +
                std::to_string(s.window[2]) + ", " + std::to_string(s.window[3]) + "]";
       }},
      {"--direction", "D", "xy, x or y", ChoiceValue(s.direction, kDirectionNames),
       ChoiceCurrent(s.direction, kDirectionNames)},
      {"--average", "N", "averaging passes, 0 to 3", IntegerValue(s.averageCount, 0, 3),
       IntegerCurrent(s.averageCount)},
      {"--slope", "P", "differential threshold, 1 to 99 percent",
       IntegerValue(s.slopeThreshold, 1, 99), IntegerCurrent(s.slopeThreshold)},
      {"--level", "P", "grey-level threshold, 1 to 99 percent",
       IntegerValue(s.levelThreshold, 1, 99), IntegerCurrent(s.levelThreshold)},
      {"--precision", "P",
       "grid (default: the application's own, edges on its 1/16-pixel grid) or\n"
       "fine (the same edges placed again in floating point against their local\n"
       "background, the centre to 1/1000 pixel)",
       EnumValue(s.precision, kPrecisionNames), EnumCurrent(s.precision, kPrecisionNames)},
      {"--polarity", "P",
       "auto (default: the bar the profile shows, brighter or darker than its\n"
       "surroundings), bright or dark (a bar of the other kind is an edge error)",
       EnumValue(s.polarity, kPolarityNames), EnumCurrent(s.polarity, kPolarityNames)},
      {"--pixel-size", "UM",
       "micrometres a pixel (more than 0, at most 1e6): the centre also in\n"
       "micrometres (x_um, y_um)",
       [&s](const std::string& v) {
         double um = 0;
         // The range given to ParseReal starts at 0, so zero needs its own test. Zero stands for
         // no pixel size in the current function below, which then saves nothing. The setting
         // changes only after both tests pass.
         if (!ParseReal(v, 0, 1e6, um) || um <= 0) return std::string("more than 0 to 1e6");
         s.pixelSize = um;
         return std::string();
       },
       [&s] { return s.pixelSize > 0 ? sim::JsonNumber(s.pixelSize) : std::string(); }},
      KernelsOption(run.kernels),
  };
}

// Like SettingsOptions, the entries refer to the limits passed in, which must outlive the table.
// SettingsFileText joins both tables into one object, so a name may not appear in both.
std::vector<Option> WarningOptions(WarningLimits& limits) {
  return {
      {"--min-contrast", "L",
       "warn when an axis's edge contrast is below L grey levels (0 to 255;\ndefault 5)",
       IntegerValue(limits.minContrast, 0, 255), IntegerCurrent(limits.minContrast)},
      {"--max-edge-ratio", "R",
       "warn when one edge is more than R times as steep as the other (1 to 100;\ndefault 2.5)",
       RealValue(limits.maxEdgeRatio, 1, 100, "1 to 100"), RealCurrent(limits.maxEdgeRatio)},
      {"--max-outside-slope", "S",
       "warn when the profile outside the bar changes by more than S of the\n"
       "contrast (0 to 10; default 0.5)",
       RealValue(limits.maxOutsideSlope, 0, 10, "0 to 10"), RealCurrent(limits.maxOutsideSlope)},
      {"--min-margin", "M",
       "warn when a second peak of the profile comes within M of the bar's\n"
       "height of the level (0 to 1; default 0.25)",
       RealValue(limits.minMargin, 0, 1, "0 to 1"), RealCurrent(limits.minMargin)},
      {"--max-uncertainty", "PX",
       "warn when a centre's uncertainty (one standard deviation) is above PX\n"
       "pixels (0 to 1000; default 0.3)",
       RealValue(limits.maxUncertainty, 0, 1000, "0 to 1000 pixels"),
       RealCurrent(limits.maxUncertainty)},
      {"--max-disagreement", "PX",
       "grid: warn when the grid centre may lie more than PX pixels off: its\n"
       "distance from the precise centre of the same pair and twice that centre's\n"
       "uncertainty (0 to 1000; default 0.25)",
       RealValue(limits.maxDisagreement, 0, 1000, "0 to 1000 pixels"),
       RealCurrent(limits.maxDisagreement)},
      {"--max-width-ratio", "R",
       "warn when the bar on one axis is more than R times as wide as on the\n"
       "other (1 to 100; default 1.3)",
       RealValue(limits.maxWidthRatio, 1, 100, "1 to 100"), RealCurrent(limits.maxWidthRatio)},
      {"--bar-width", "W[:TOL]",
       "warn when a bar is not W pixels wide, give or take TOL (default 1)",
       [&limits](const std::string& v) {
         // Without a colon the position is npos, and the substr below then takes the whole text as
         // the width. "20:2" gives width 20 and tolerance 2, while "20" keeps the tolerance of 1
         // set on the next line.
         const size_t colon = v.find(':');
         double w = 0, tol = 1;
         if (!ParseReal(v.substr(0, colon), 0.5, 1000, w) ||
             (colon != std::string::npos && !ParseReal(v.substr(colon + 1), 0, 1000, tol)))
           return std::string("W from 0.5 to 1000 pixels, TOL from 0 to 1000");
         // Both numbers are stored only after both have parsed, so a bad tolerance does not leave
         // a new width behind.
         limits.barWidth = w;
         limits.barWidthTolerance = tol;
         return std::string();
       },
       [&limits] {
         // The colon makes this a text rather than a number in JSON, and OptionValue hands it back
         // unchanged. The tolerance is written even when it is the default. An accepted width is
         // at least 0.5, so zero can stand for no check and is not saved.
         return limits.barWidth > 0 ? JsonText(sim::JsonNumber(limits.barWidth) + ":" +
                                               sim::JsonNumber(limits.barWidthTolerance))
                                    : std::string();
       }},
  };
}

// The entry has no current function, and it refers to the caller's region, which must outlive it.
Option RegionOption(media::Region& region, const char* what) {
  return {
      "--region", "X,Y",
      std::string("the 512 x 480 region of a larger ") + what +
          ", by its top-left corner\n(default: the centred region)",
      [&region](const std::string& v) {
        std::vector<int> xy;
        // The parse comes first so that the two elements are read only when they exist. The bounds
        // are fixed numbers: whether the region fits the actual image is not tested here.
        if (!ParseIntegers(v, 2, xy) || xy[0] < 0 || xy[1] < 0 || xy[0] > 16384 || xy[1] > 16384)
          return std::string("X,Y from 0,0 to 16384,16384");
        region = {xy[0], xy[1]};
        return std::string();
      }};
}

// EnumValue receives only the names, so their order has to follow that of the enumerators in
// OutputFormat.
Option FormatOption(OutputFormat& format) {
  return {"--format", "F", "text (default), json (one object per line) or csv (with a header)",
          EnumValue(format, {"text", "json", "csv"})};
}
