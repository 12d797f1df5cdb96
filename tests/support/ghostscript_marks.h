// Register marks drawn by Ghostscript, an anti-aliased rasteriser independent of the simulator's
// mark: rendered at 16 times the resolution and averaged down, so that a centre between pixels
// is drawn as a printer would; then, where asked, blurred, shaded and noised here. Nothing is
// stored: each test draws its own.
#pragma once

#include <string>
#include <vector>

#include "image_writers.h"

// A further bar in the foreground grey (a distractor), by its corners in image pixels.
struct DrawnBar {
  double x0, y0, x1, y1;
};

struct DrawnMark {
  int width = 512, height = 480;  // the image
  double cx = 255.5, cy = 239.5;  // the centre (pixel i covers [i - 0.5, i + 0.5))
  double arm = 150, bar = 24;     // half the length of each bar, and its thickness
  int background = 40, foreground = 200;
  double rotation = 0;          // degrees, counter-clockwise as the image is seen
  std::vector<DrawnBar> extra;  // further bars
  double blur = 0;              // Gaussian deviation, pixels
  double shadingX = 0;          // grey levels added from the first column to the last
  double noise = 0;             // deviation, grey levels
  unsigned seed = 1;
};

// The mark's grey pixels, row by row; empty (with the reason in `error`) when gs fails.
GreyPixels DrawMark(const DrawnMark& mark, std::string& error);
