// The picture a person looks at when a result is in doubt, drawn with Cairo: the grey image with
// the processing window, the edges found and the centre, and beside it the X profile (below the
// image, column by column) and the Y profile (to its right, row by row), each with its threshold
// level and its edges marked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

// One profile along an axis of the image.
struct ProfilePlot {
  bool shown = false;          // false: the axis was not measured (the plot stays empty)
  int first = 0;               // image position of profile[0]
  std::vector<int> profile;    // mean grey per position
  std::vector<double> levels;  // grey levels drawn across the plot (thresholds)
  std::vector<double> edges;   // edge positions (image pixels) marked on the plot and the image
};

struct OverlayPicture {
  const std::uint8_t* grey = nullptr;  // 512 x 480
  int window[4] = {0, 0, 511, 479};
  bool hasX = false, hasY = false;  // the centre's coordinates found
  double cx = 0, cy = 0;
  ProfilePlot x, y;
  std::string caption;  // two lines under the picture, separated by " | " (file; result)
};

// The picture as PNG bytes (written by the caller, who decides what a failed write stops).
bool OverlayPng(const OverlayPicture& picture, std::string& png, std::string& error);

}  // namespace media
