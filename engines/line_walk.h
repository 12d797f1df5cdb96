// The integer line walk shared by the edge-pair scans and the line-profile search: every pixel
// of a straight line once, from (x0, y0) to (x1, y1) inclusive, max(|dx|, |dy|) + 1 pixels. The
// minor coordinate steps when the error term is >= 0, so a tie steps; a 45-degree line walks
// y-major. Error terms are 64-bit, so any pair of 32-bit end points is walked without overflow.
#pragma once

#include <cstdint>

namespace line_walk {

// da steps along the major axis from (a, b), then the end point is visited by the caller.
template <typename Visit>
void WalkMajor(int a, int b, int sa, int sb, std::int64_t da, std::int64_t db, Visit&& visit) {
  std::int64_t e = 2 * db - da;
  for (std::int64_t k = 0; k < da; ++k) {
    visit(a, b);
    a += sa;
    if (e < 0) {
      e += 2 * db;
    } else {
      b += sb;
      e += 2 * (db - da);
    }
  }
}

}  // namespace line_walk

template <typename Visit>
void WalkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
  const int sx = x1 < x0 ? -1 : 1;
  const int sy = y1 < y0 ? -1 : 1;
  const std::int64_t dx = (std::int64_t{x1} - x0) * sx;
  const std::int64_t dy = (std::int64_t{y1} - y0) * sy;
  // A vertical or horizontal line has a minor difference of 0, so its error term never steps.
  if (dx > dy)
    line_walk::WalkMajor(x0, y0, sx, sy, dx, dy, visit);
  else
    line_walk::WalkMajor(y0, x0, sy, sx, dy, dx, [&](int y, int x) { visit(x, y); });
  visit(x1, y1);
}
