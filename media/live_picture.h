// The live view's picture, drawn with Cairo: the frame with the processing window, the edges and
// the centre; below it the trend of the last seconds (the distance from the target with the
// tolerance band, or x and y each on its own scale), alarms in red; and a status line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_limits.h"
#include "overlay_picture.h"

namespace media {

// One record on the trend.
struct TrendPoint {
  double time = 0;  // seconds since the start
  bool hasX = false, hasY = false;
  double x = 0, y = 0;
  bool hasDistance = false;
  double distance = 0;
  bool alarm = false;
};

struct LivePicture {
  OverlayPicture frame;           // the image and its marks (the caption is not drawn)
  std::vector<TrendPoint> trend;  // oldest first
  double span = 10;               // seconds the trend shows, up to the last point
  bool hasTarget = false;
  double tolerance = 0;
  std::string status;  // the status line
  bool dragging = false;
  int drag[4] = {0, 0, 0, 0};  // the rectangle being dragged, frame pixels
};

inline constexpr int kTrendHeight = 150, kStatusHeight = 24;
inline constexpr int kLiveWidth = kFrameWidth,
                     kLiveHeight = kFrameHeight + kTrendHeight + kStatusHeight;

// Draws the picture into xRGB pixels (kLiveWidth x kLiveHeight, row by row).
bool DrawLivePicture(const LivePicture& picture, std::vector<std::uint32_t>& pixels,
                     std::string& error);
bool WriteLivePng(const LivePicture& picture, const std::string& path, std::string& error);

}  // namespace media
