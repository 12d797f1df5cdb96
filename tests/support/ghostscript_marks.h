// Register marks drawn by Ghostscript, an anti-aliased rasteriser independent of the simulator's
// mark: rendered at 16 times the resolution and averaged down, so that a centre between pixels
// is drawn as a printer would.
#pragma once

#include <string>

#include "image_writers.h"

struct DrawnMark {
  int width = 512, height = 480;  // the image
  double cx = 255.5, cy = 239.5;  // the centre (pixel i covers [i - 0.5, i + 0.5))
  double arm = 150, bar = 24;     // half the length of each bar, and its thickness
  int background = 40, foreground = 200;
};

// The mark's grey pixels, row by row; empty (with the reason in `error`) when gs fails.
GreyPixels DrawMark(const DrawnMark& mark, std::string& error);
