// The integer line walk shared by the edge-pair scans and the line-profile search: every pixel
// of a straight line once, from (x0, y0) to (x1, y1) inclusive, max(|dx|, |dy|) + 1 pixels. The
// minor coordinate steps when the error term is >= 0, so a tie steps. Error terms are 64-bit, so
// any pair of 32-bit end points is walked without overflow.
#pragma once

#include <cstdint>

template <typename Visit>
void WalkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
  const int sx = x1 < x0 ? -1 : 1;
  const int sy = y1 < y0 ? -1 : 1;
  const std::int64_t dx = (std::int64_t{x1} - x0) * sx;
  const std::int64_t dy = (std::int64_t{y1} - y0) * sy;
  int x = x0;
  int y = y0;
  if (dx == 0) {
    for (std::int64_t k = 0; k < dy; ++k, y += sy) visit(x0, y);
    visit(x0, y1);
    return;
  }
  if (dy == 0) {
    for (std::int64_t k = 0; k < dx; ++k, x += sx) visit(x, y0);
    visit(x1, y0);
    return;
  }
  if (dx > dy) {
    std::int64_t e = 2 * dy - dx;
    for (std::int64_t k = 0; k < dx; ++k) {
      visit(x, y);
      x += sx;
      if (e < 0) {
        e += 2 * dy;
      } else {
        y += sy;
        e += 2 * (dy - dx);
      }
    }
  } else {
    std::int64_t e = 2 * dx - dy;
    for (std::int64_t k = 0; k < dy; ++k) {
      visit(x, y);
      y += sy;
      if (e < 0) {
        e += 2 * dx;
      } else {
        x += sx;
        e += 2 * (dx - dy);
      }
    }
  }
  visit(x1, y1);
}
