// Overlay drawing commands: points (352), lines (354, and 366 of framed text), rectangle outlines
// (356), circles and ellipses (358), and saved rectangles (361, 365).
//
// The last word of a drawing command is its value: 0 clears both overlay planes, any other value
// sets the planes of Planes::PlanesOfValue (bit 0 plane 64, bit 1 plane 128; -1 sets both). Each
// figure is rasterised exactly in integers and each of its pixels is painted once, so drawing
// the same figure with 0 erases exactly what it drew. Off-screen pixels are left out.
//   Lines: Bresenham, both end points drawn, max(|dx|, |dy|) + 1 pixels.
//   Rectangles: the outline through the inclusive corners.
//   Ellipses: the midpoint rule, one pixel per column where the curve is flatter than 45 degrees
//   and one per row where it is steeper, mirrored into the four quadrants; a circle takes the
//   steep part as the mirror image of the flat part, so it is symmetric about both axes and
//   both diagonals. The two angle words are accepted and not used: 358
//   always draws the full ellipse (the system sends 0, 0). A radius of 0 draws a line, a
//   negative radius counts as its magnitude.
//   Saved rectangles: 361 writes into a block handed out by 320 or 322 a header of five 32-bit
//   words (x0, y0, x1, y1, plane mask) and then, per row, (x1 - x0 + 1) / 8 + 1 bytes of one bit
//   per pixel (the leftmost pixel in the top bit): set where any plane of the mask is set. 365
//   sets all the saved planes where the bit is set and clears them where it is not, so a
//   rectangle of one plane, or of planes drawn alike, comes back exactly. A block that was not
//   handed out, or is too small for the rectangle, is refused with -1 and nothing is written.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "board_state.h"
#include "dispatch.h"

namespace sim {
namespace {

using Pixels = std::vector<std::pair<long long, long long>>;
// Products of two squared 32-bit radii and a squared coordinate reach 2^127.
using Wide = unsigned __int128;

// Keeps a pixel of a figure when it lies on the screen.
void Keep(Pixels& p, long long x, long long y) {
  if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight) p.emplace_back(x, y);
}

// The first k in [lo, hi + 1) for which `reached(k)` holds, where it holds from some k on.
template <typename Reached>
long long FirstReached(long long lo, long long hi, Reached reached) {
  long long a = lo, b = hi + 1;
  while (a < b) {
    long long mid = a + (b - a) / 2;
    if (reached(mid))
      b = mid;
    else
      a = mid + 1;
  }
  return a;
}

// A span of non-negative offsets from a centre c for which c + t or c - t lies in [0, size):
// every pixel of a mirrored figure on the screen has its offset inside it.
struct Span {
  long long lo, hi;
};
Span VisibleOffsets(long long c, long long size) {
  Span plus{std::max(0LL, -c), size - 1 - c}, minus{std::max(0LL, c - size + 1), c};
  bool p = plus.lo <= plus.hi, m = minus.lo <= minus.hi;
  if (p && m) return {std::min(plus.lo, minus.lo), std::max(plus.hi, minus.hi)};
  return p ? plus : m ? minus : Span{1, 0};
}

// Bresenham's line, both ends drawn, in order from (x0, y0). Pixel k along the major axis has
// taken floor((2 dm k + dM) / (2 dM)) minor steps (a tie steps; a 45-degree line counts as
// steep), so the walk is clipped to the screen before it starts: only the pixels on it are
// visited, whatever the end points.
template <typename Visit>
void WalkLine(long long x0, long long y0, long long x1, long long y1, Visit visit) {
  long long dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
  long long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  bool steep = dy >= dx;
  long long a = steep ? y0 : x0, b = steep ? x0 : y0, sa = steep ? sy : sx, sb = steep ? sx : sy;
  long long dM = steep ? dy : dx, dm = steep ? dx : dy;
  long long aSize = steep ? kScreenHeight : kScreenWidth,
            bSize = steep ? kScreenWidth : kScreenHeight;
  auto minor = [&](long long k) {
    return dM == 0 ? 0LL
                   : static_cast<long long>((Wide(2 * dm) * Wide(k) + Wide(dM)) / Wide(2 * dM));
  };
  // The steps that keep the major coordinate a + sa k, then the minor one, on the screen.
  long long lo = std::max(0LL, sa > 0 ? -a : a - (aSize - 1));
  long long hi = std::min(dM, sa > 0 ? aSize - 1 - a : a);
  long long mLow = sb > 0 ? -b : b - (bSize - 1), mHigh = sb > 0 ? bSize - 1 - b : b;
  if (mLow > 0 || mHigh < dm) {  // the minor coordinate leaves the screen somewhere
    lo = FirstReached(lo, hi, [&](long long k) { return minor(k) >= mLow; });
    hi = FirstReached(lo, hi, [&](long long k) { return minor(k) > mHigh; }) - 1;
  }
  if (lo > hi) return;
  // The minor steps at pixel k and the remainder of their division, carried from pixel to pixel
  // (at the first end point none, remainder dM: no division for a line that starts on the screen).
  long long steps = lo == 0 ? 0 : minor(lo);
  long long rest =
      lo == 0
          ? dM
          : static_cast<long long>(Wide(2 * dm) * Wide(lo) + Wide(dM) - Wide(steps) * Wide(2 * dM));
  for (long long k = lo; k <= hi; ++k) {
    long long pa = a + sa * k, pb = b + sb * steps;
    steep ? visit(pb, pa) : visit(pa, pb);
    rest += 2 * dm;
    if (rest >= 2 * dM) rest -= 2 * dM, ++steps;
  }
}

void AddLine(Pixels& p, long long x0, long long y0, long long x1, long long y1) {
  WalkLine(x0, y0, x1, y1, [&](long long x, long long y) { Keep(p, x, y); });
}

// A point of a quarter ellipse (x, y >= 0).
struct ArcPoint {
  long long x, y;
};

// The quarter ellipse with radii a (x) and b (y) by the midpoint rule, in closed form so that
// only the columns and rows that reach the screen are computed. With f = b2 x^2 + a2 y^2 - a2 b2,
// the flat part (from (0, b), one pixel per column while b2 x <= a2 y) holds at column x the
// largest y whose midpoint below, f(x, y - 1/2), lies inside; the steep part (one pixel per row
// down to y = 0) holds at row y the first x whose midpoint to the right, f(x + 1/2, y), lies
// outside, but never left of where the flat part stopped.
struct QuarterEllipse {
  long long a, b;
  Wide a2 = Wide(a) * Wide(a), b2 = Wide(b) * Wide(b);

  static Wide Square(long long v) { return Wide(v < 0 ? -v : v) * Wide(v < 0 ? -v : v); }
  // 4 f(x, y - 1/2) < 0
  bool BelowInside(long long x, long long y) const {
    return 4 * b2 * Square(x) + a2 * Square(2 * y - 1) < 4 * a2 * b2;
  }
  // 4 f(x + 1/2, y) > 0
  bool RightOutside(long long x, long long y) const {
    return b2 * Square(2 * x + 1) + 4 * a2 * Square(y) > 4 * a2 * b2;
  }
  // The flat part's row at column x (-1 when no row is inside).
  long long FlatY(long long x) const {
    return FirstReached(-1, b, [&](long long y) { return !BelowInside(x, y + 1); });
  }
  // The row that the midpoint step from column x - 1 reaches at column x.
  long long StepY(long long x) const {
    long long y = FlatY(x - 1);
    return BelowInside(x, y) ? y : y - 1;
  }
  // Where the flat part stops: the first column whose stepped row is below 0 or steeper.
  ArcPoint FlatEnd() const {
    long long x = FirstReached(1, a + 1, [&](long long c) {
      long long y = StepY(c);
      return y < 0 || b2 * Wide(c) > a2 * Wide(y);
    });
    return {x, StepY(x)};
  }
  long long SteepX(long long y, ArcPoint end) const {
    if (y == end.y) return end.x;
    return std::max(end.x, FirstReached(0, a + 1, [&](long long x) { return RightOutside(x, y); }));
  }
};

// The quarter's points whose mirror images can reach the screen: `columns` bounds x, `rows`
// bounds y. `transpose` adds the flat part with its coordinates swapped (the steep part of a
// circle).
void AddFlatArc(Pixels& p, const QuarterEllipse& q, ArcPoint end, Span columns, bool transpose) {
  for (long long x = std::max(columns.lo, 0LL); x <= std::min(columns.hi, end.x - 1); ++x) {
    long long y = q.FlatY(x);
    transpose ? p.emplace_back(y, x) : p.emplace_back(x, y);
  }
}

void AddSteepArc(Pixels& p, const QuarterEllipse& q, ArcPoint end, Span rows) {
  for (long long y = std::min(rows.hi, end.y); y >= std::max(rows.lo, 0LL); --y)
    p.emplace_back(q.SteepX(y, end), y);
}

void AddEllipse(Pixels& p, long long cx, long long cy, long long rx, long long ry) {
  rx = std::llabs(rx);
  ry = std::llabs(ry);
  if (rx == 0 || ry == 0) return AddLine(p, cx - rx, cy - ry, cx + rx, cy + ry);
  QuarterEllipse q{rx, ry};
  ArcPoint end = q.FlatEnd();
  Span columns = VisibleOffsets(cx, kScreenWidth), rows = VisibleOffsets(cy, kScreenHeight);
  Pixels quarter;
  AddFlatArc(quarter, q, end, columns, false);
  if (rx == ry)
    AddFlatArc(quarter, q, end, rows, true);  // a circle: the mirror image of the flat part
  else
    AddSteepArc(quarter, q, end, rows);
  for (auto [x, y] : quarter)
    for (auto [mx, my] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
      Keep(p, cx + mx * x, cy + my * y);
}

// The planes a drawing value paints and whether it sets or clears them.
struct Brush {
  std::uint8_t planes;
  bool set;
};
Brush BrushOf(int value) {
  return {value != 0 ? Planes::PlanesOfValue(value) : kOverlayPlanes, value != 0};
}

// Paints each pixel of the figure once with the drawing value.
std::int32_t Paint(Board& b, Words w, Pixels& p, int value) {
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  Brush brush = BrushOf(value);
  Planes& planes = b.overlay.Now();
  for (auto [x, y] : p)
    planes.Put(static_cast<int>(x), static_cast<int>(y), brush.planes, brush.set);
  b.Changed();
  return Answer(w, 0);
}

std::int32_t DrawPoint(Board& b, Words w) {
  Pixels p;
  Keep(p, Int(w, 1), Int(w, 2));
  return Paint(b, w, p, Int(w, 3));
}

// The pixels of the major axis from a0 to a1 (either order) at minor coordinate b, clipped to
// the screen: a span of a row, or of a column when the line is steep.
void PaintRun(Planes& o, bool steep, long long a0, long long a1, long long b, Brush brush) {
  long long aSize = steep ? kScreenHeight : kScreenWidth,
            bSize = steep ? kScreenWidth : kScreenHeight;
  long long lo = std::max(std::min(a0, a1), 0LL), hi = std::min(std::max(a0, a1), aSize - 1);
  if (b < 0 || b >= bSize || lo > hi) return;
  if (steep)
    o.PutColumn(int(b), int(lo), int(hi), brush.planes, brush.set);
  else
    o.PutSpan(int(b), int(lo), int(hi), brush.planes, brush.set);
}

// A line meets no pixel twice: it is painted as it is walked (Put leaves off-screen pixels out).
// A line whose minor coordinate changes at most once (a level or upright line, and most steps
// of a waveform) is one or two straight runs, painted as spans: by WalkLine's rule the one step
// comes at pixel (dM + 1) / 2 of the major axis.
void PaintLine(Planes& planes, const Figure& f) {
  Brush brush = BrushOf(f.words[4]);
  long long x0 = f.words[0], y0 = f.words[1], x1 = f.words[2], y1 = f.words[3];
  long long dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
  if (std::min(dx, dy) <= 1) {
    bool steep = dy >= dx;
    long long a0 = steep ? y0 : x0, a1 = steep ? y1 : x1, b0 = steep ? x0 : y0,
              b1 = steep ? x1 : y1;
    long long dM = std::max(dx, dy), sa = a0 < a1 ? 1 : -1;
    long long before = b0 == b1 ? dM + 1 : (dM + 1) / 2;  // the pixels before the step
    PaintRun(planes, steep, a0, a0 + sa * (before - 1), b0, brush);
    if (before <= dM) PaintRun(planes, steep, a0 + sa * before, a1, b1, brush);
  } else {
    WalkLine(x0, y0, x1, y1, [&](long long x, long long y) {
      if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight)
        planes.Put(static_cast<int>(x), static_cast<int>(y), brush.planes, brush.set);
    });
  }
}

std::int32_t DrawLine(Board& b, Words w) {
  b.overlay.Draw(PaintLine, {Int(w, 1), Int(w, 2), Int(w, 3), Int(w, 4), Int(w, 5)});
  b.Changed();
  return Answer(w, 0);
}

// The outline's pixels are the top and bottom rows and, between them, the two side columns:
// each painted once, the rows as spans (clipped to the screen).
void PaintRect(Planes& planes, const Figure& f) {
  const std::array<int, 6>& w = f.words;
  Brush brush = BrushOf(w[4]);
  int left = std::min(w[0], w[2]), right = std::max(w[0], w[2]);
  int top = std::min(w[1], w[3]), bottom = std::max(w[1], w[3]);
  int from = std::max(left, 0), to = std::min(right, kScreenWidth - 1);
  for (int y : {top, bottom}) {
    if (y >= 0 && y < kScreenHeight && from <= to)
      planes.PutSpan(y, from, to, brush.planes, brush.set);
    if (top == bottom) break;
  }
  long long below = std::max(top + 1LL, 0LL), above = std::min(bottom - 1LL, kScreenHeight - 1LL);
  for (int x : {left, right}) {
    if (x >= 0 && x < kScreenWidth && below <= above)
      planes.PutColumn(x, int(below), int(above), brush.planes, brush.set);
    if (left == right) break;
  }
}

std::int32_t DrawRect(Board& b, Words w) {
  b.overlay.Draw(PaintRect, {Int(w, 1), Int(w, 2), Int(w, 3), Int(w, 4), Int(w, 5)});
  b.Changed();
  return Answer(w, 0);
}

std::int32_t DrawEllipse(Board& b, Words w) {
  Pixels p;
  AddEllipse(p, Int(w, 1), Int(w, 2), Int(w, 3), Int(w, 4));
  return Paint(b, w, p, Int(w, 7));
}

// The layout of a saved rectangle in its block.
struct SavedRect {
  std::int32_t x0, y0, x1, y1, planes;
  size_t Stride() const { return size_t(std::int64_t{x1} - x0 + 1) / 8 + 1; }
  size_t Bytes() const { return sizeof(SavedRect) + Stride() * size_t(std::int64_t{y1} - y0 + 1); }
};
static_assert(sizeof(SavedRect) == 20);

// The block at address `at` when it was handed out and holds at least `bytes` bytes.
std::uint8_t* BlockOf(const Board& b, std::intptr_t at, size_t bytes) {
  auto it = b.blocks.live.find(static_cast<std::uintptr_t>(at));
  if (it == b.blocks.live.end() || it->second < bytes) return nullptr;
  return reinterpret_cast<std::uint8_t*>(at);
}

std::int32_t SaveRect(Board& b, Words w) {
  SavedRect r{Int(w, 1), Int(w, 2), Int(w, 3), Int(w, 4), Int(w, 5) & kOverlayPlanes};
  if (r.x1 < r.x0 || r.y1 < r.y0) return Answer(w, -1);
  std::uint8_t* block = BlockOf(b, w[6], r.Bytes());
  if (!block) return Answer(w, -1);
  std::memset(block, 0, r.Bytes());
  std::memcpy(block, &r, sizeof r);
  std::uint8_t* bits = block + sizeof r;
  const Planes& overlay = b.overlay.Painted();
  for (long long y = r.y0; y <= r.y1; ++y)
    for (long long x = r.x0; x <= r.x1; ++x) {
      bool on = x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight &&
                (overlay.At(static_cast<int>(x), static_cast<int>(y)) & r.planes);
      long long col = x - r.x0;
      if (on) bits[size_t(y - r.y0) * r.Stride() + col / 8] |= std::uint8_t(0x80 >> (col % 8));
    }
  return Answer(w, 0);
}

std::int32_t RestoreRect(Board& b, Words w) {
  SavedRect r;
  std::uint8_t* block = BlockOf(b, w[1], sizeof r);
  if (!block) return Answer(w, -1);
  std::memcpy(&r, block, sizeof r);
  if (r.x1 < r.x0 || r.y1 < r.y0 || !BlockOf(b, w[1], r.Bytes())) return Answer(w, -1);
  const std::uint8_t* bits = block + sizeof r;
  auto planes = static_cast<std::uint8_t>(r.planes & kOverlayPlanes);
  Planes& overlay = b.overlay.Now();
  for (long long y = r.y0; y <= r.y1; ++y)
    for (long long x = r.x0; x <= r.x1; ++x) {
      long long col = x - r.x0;
      bool on = bits[size_t(y - r.y0) * r.Stride() + col / 8] & (0x80 >> (col % 8));
      overlay.Put(static_cast<int>(x), static_cast<int>(y), planes, on);
    }
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::DrawPoint, DrawPoint},      {Cmd::DrawLineValue, DrawLine},
    {Cmd::DrawRect, DrawRect},        {Cmd::DrawEllipse, DrawEllipse},
    {Cmd::BoardCommand361, SaveRect}, {Cmd::BoardCommand365, RestoreRect},
    {Cmd::BoardCommand366, DrawLine},
};

}  // namespace

const CommandTable kDrawingCommands = kHandlers;

}  // namespace sim
