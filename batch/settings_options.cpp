// The settings options and the window's two forms.
#include "settings_options.h"

#include <algorithm>

#include "batch.h"

bool ParseWindow(const std::string& text, int window[4]) {
  std::vector<int> v;
  size_t x = text.rfind('x');
  if (x != std::string::npos && std::count(text.begin(), text.end(), ',') == 2) {
    std::string corner = text.substr(0, text.rfind(','));
    std::string size = text.substr(text.rfind(',') + 1);
    std::vector<int> start;
    std::string w = size.substr(0, size.find('x')), h = size.substr(size.find('x') + 1);
    int width = 0, height = 0;
    if (!ParseIntegers(corner, 2, start) || !ParseInteger(w, 1, 512, width) ||
        !ParseInteger(h, 1, 480, height))
      return false;
    v = {start[0], start[1], start[0] + width - 1, start[1] + height - 1};
  } else if (!ParseIntegers(text, 4, v)) {
    return false;
  }
  for (int k = 0; k < 4; ++k) window[k] = v[k];
  return ValidWindow(window);
}

std::vector<Option> SettingsOptions(BatchSettings& s, RunOptions& run) {
  return {
      {"--window", "X0,Y0,X1,Y1",
       "processing window: inclusive corners, or X,Y,WxH (start and size);\n"
       "inside 512 x 480",
       [&s](const std::string& v) {
         return ParseWindow(v, s.window)
                    ? std::string()
                    : std::string(
                          "X0,Y0,X1,Y1 with 0 <= X0 <= X1 <= 511 and 0 <= Y0 <= Y1 <= "
                          "479, or X,Y,WxH inside 512 x 480");
       }},
      {"--direction", "D", "xy, x or y", ChoiceValue(s.direction, kDirectionNames)},
      {"--average", "N", "averaging passes, 0 to 3", IntegerValue(s.averageCount, 0, 3)},
      {"--slope", "P", "differential threshold, 1 to 99 percent",
       IntegerValue(s.slopeThreshold, 1, 99)},
      {"--level", "P", "grey-level threshold, 1 to 99 percent",
       IntegerValue(s.levelThreshold, 1, 99)},
      {"--precision", "P",
       "grid (default: the application's own, edges on its 1/16-pixel grid) or\n"
       "fine (the same edges placed again in floating point against their local\n"
       "background, the centre to 1/1000 pixel)",
       [&s](const std::string& v) {
         int p = 0;
         if (!ParseChoice(v, kPrecisionNames, p)) return Choices(kPrecisionNames);
         s.precision = static_cast<Precision>(p);
         return std::string();
       }},
      {"--polarity", "P",
       "auto (default: the bar the profile shows, brighter or darker than its\n"
       "surroundings), bright or dark (a bar of the other kind is an edge error)",
       [&s](const std::string& v) {
         int p = 0;
         if (!ParseChoice(v, kPolarityNames, p)) return Choices(kPolarityNames);
         s.polarity = static_cast<Polarity>(p);
         return std::string();
       }},
      {"--kernels", "K", "image kernels: auto, scalar, mmx or avx2",
       [&run](const std::string& v) {
         int k = 0;
         if (!ParseChoice(v, KernelNames(), k)) return Choices(KernelNames());
         run.kernels = v;
         return std::string();
       }},
  };
}
