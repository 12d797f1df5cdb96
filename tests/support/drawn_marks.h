// Register marks drawn by Ghostscript: a cross (and any further bright bars) filled as
// PostScript rectangles with anti-aliasing at 16 times the resolution, averaged down to
// 512 x 480, then blurred, shaded and noised here. Nothing is stored: each test draws its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DrawnBar {
  double x0, y0, x1, y1;  // image pixels (pixel i covers [i - 0.5, i + 0.5))
};

struct DrawnMark {
  double cx = 255.5, cy = 239.5;  // the cross's centre, image pixels
  double arm = 150, bar = 24;     // half its length, its thickness
  double rotation = 0;            // degrees, counter-clockwise as the image is seen
  int background = 40, foreground = 200;
  std::vector<DrawnBar> extra;  // further bars in the foreground level (distractors)
  double blur = 0;              // Gaussian deviation, pixels
  double shadingX = 0;          // grey levels added from the first column to the last
  double noise = 0;             // deviation, grey levels
  unsigned seed = 1;
};

// The mark as 512 x 480 grey bytes; empty (with the reason in `error`) when gs fails.
std::vector<std::uint8_t> DrawMark(const DrawnMark& mark, std::string& error);
