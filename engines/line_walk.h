// The integer line walk shared by the edge-pair scans and the line-profile search: every pixel
// of a straight line once, from (x0, y0) to (x1, y1) inclusive, max(|dx|, |dy|) + 1 pixels. The
// minor coordinate steps when the error term is >= 0, so a tie steps; a 45-degree line walks
// y-major. Error terms are 64-bit, so any pair of 32-bit end points is walked without overflow.
// WalkLineInside visits only the pixels of the walk inside a rectangle, found in closed form.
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

using Wide = __int128;

// The minor steps taken before pixel k of a walk along the major axis (0 <= k <= da, da > 0):
// floor((2 db k + da) / (2 da)), the closed form of the error term's steps, a tie stepping.
inline std::int64_t MinorSteps(std::int64_t da, std::int64_t db, std::int64_t k) {
  if (da == 0) return 0;
  return static_cast<std::int64_t>((Wide{2} * db * k + da) / (Wide{2} * da));
}

// The pixels k of [lo, hi] whose coordinate `start + step * f(k)` lies within [low, high], for a
// non-decreasing f (k itself, or MinorSteps): lo and hi narrowed to them (lo > hi when none).
template <typename F>
void Narrow(std::int64_t start, int step, std::int64_t low, std::int64_t high, F f,
            std::int64_t& lo, std::int64_t& hi) {
  // The wanted values of f: those that put the coordinate inside.
  const std::int64_t fLow = step > 0 ? low - start : start - high;
  const std::int64_t fHigh = step > 0 ? high - start : start - low;
  // First k with f(k) >= fLow, and last k with f(k) <= fHigh, by bisection.
  std::int64_t a = lo, b = hi + 1;
  while (a < b) {
    std::int64_t mid = a + (b - a) / 2;
    if (f(mid) >= fLow)
      b = mid;
    else
      a = mid + 1;
  }
  std::int64_t first = a;
  a = lo - 1;
  b = hi;
  while (a < b) {
    std::int64_t mid = b - (b - a) / 2;
    if (f(mid) <= fHigh)
      a = mid;
    else
      b = mid - 1;
  }
  lo = first;
  hi = a;
}

// WalkMajor's pixels, end point included, that lie inside [aLow, aHigh] x [bLow, bHigh], in the
// same order: the walk starts at the first of them, with the error term it would have there.
template <typename Visit>
void WalkMajorInside(int a, int b, int sa, int sb, std::int64_t da, std::int64_t db,
                     std::int64_t aLow, std::int64_t aHigh, std::int64_t bLow, std::int64_t bHigh,
                     Visit&& visit) {
  std::int64_t lo = 0, hi = da;
  Narrow(
      a, sa, aLow, aHigh, [](std::int64_t k) { return k; }, lo, hi);
  if (lo > hi) return;
  Narrow(
      b, sb, bLow, bHigh, [&](std::int64_t k) { return MinorSteps(da, db, k); }, lo, hi);
  if (lo > hi) return;
  const std::int64_t m = MinorSteps(da, db, lo);
  std::int64_t e = static_cast<std::int64_t>(Wide{2} * db * (lo + 1) - da - Wide{2} * da * m);
  int pa = static_cast<int>(a + sa * lo);
  int pb = static_cast<int>(b + sb * m);
  for (std::int64_t k = lo;; ++k) {
    visit(pa, pb);
    if (k == hi) return;
    pa += sa;
    if (e < 0) {
      e += 2 * db;
    } else {
      pb += sb;
      e += 2 * (db - da);
    }
  }
}

}  // namespace line_walk

// The inclusive rectangle a clipped walk keeps to.
struct WalkBounds {
  std::int64_t x0, y0, x1, y1;
};

// Exactly the pixels of WalkLine that lie inside the bounds, in the same order, at a cost of the
// pixels inside only: the walk is clipped before it starts.
template <typename Visit>
void WalkLineInside(int x0, int y0, int x1, int y1, const WalkBounds& r, Visit&& visit) {
  const int sx = x1 < x0 ? -1 : 1;
  const int sy = y1 < y0 ? -1 : 1;
  const std::int64_t dx = (std::int64_t{x1} - x0) * sx;
  const std::int64_t dy = (std::int64_t{y1} - y0) * sy;
  if (dx > dy)
    line_walk::WalkMajorInside(x0, y0, sx, sy, dx, dy, r.x0, r.x1, r.y0, r.y1, visit);
  else
    line_walk::WalkMajorInside(y0, x0, sy, sx, dy, dx, r.y0, r.y1, r.x0, r.x1,
                               [&](int y, int x) { visit(x, y); });
}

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
