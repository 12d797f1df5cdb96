// Overlay drawing commands: points (352), lines (354, and 366 of framed text), rectangle outlines
// (356), circles and ellipses (358), and saved rectangles (361, 365).
//
// The last word of a drawing command is its value: 0 clears both overlay planes, any other value
// sets the planes of Overlay::PlanesOfValue (bit 0 plane 64, bit 1 plane 128; -1 sets both). Each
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

// Keeps a pixel of a figure when it lies on the screen.
void Keep(Pixels& p, long long x, long long y) {
  if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight) p.emplace_back(x, y);
}

// Visits each pixel of a line once, in order from (x0, y0).
template <typename Visit>
void WalkLine(long long x0, long long y0, long long x1, long long y1, Visit visit) {
  long long dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
  long long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    visit(x0, y0);
    if (x0 == x1 && y0 == y1) return;
    long long e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void AddLine(Pixels& p, long long x0, long long y0, long long x1, long long y1) {
  WalkLine(x0, y0, x1, y1, [&](long long x, long long y) { Keep(p, x, y); });
}

// A point of a quarter ellipse (x, y >= 0), and the quarter's pixels.
struct ArcPoint {
  long long x, y;
};
void AddPoint(Pixels& p, ArcPoint at, bool transpose) {
  if (transpose)
    p.emplace_back(at.y, at.x);
  else
    p.emplace_back(at.x, at.y);
}

// The flat part of the quarter ellipse with radii a (x) and b (y): from (0, b), one pixel per
// column while the curve is flatter than 45 degrees. Answers the first point it did not add.
// `transpose` swaps the coordinates of what it adds.
ArcPoint AddFlatArc(Pixels& p, long long a, long long b, bool transpose) {
  long long a2 = a * a, b2 = b * b;
  ArcPoint at{0, b};
  long long d = 4 * b2 - 4 * a2 * b + a2;  // 4 f(x + 1, y - 1/2), f = b2 x^2 + a2 y^2 - a2 b2
  while (at.y >= 0 && b2 * at.x <= a2 * at.y) {
    AddPoint(p, at, transpose);
    if (d < 0) {
      d += 4 * b2 * (2 * at.x + 3);
    } else {
      d += 4 * b2 * (2 * at.x + 3) - 8 * a2 * (at.y - 1);
      --at.y;
    }
    ++at.x;
  }
  return at;
}

// The steep part, from where the flat part stopped: one pixel per row down to y = 0.
void AddSteepArc(Pixels& p, long long a, long long b, ArcPoint at) {
  long long a2 = a * a, b2 = b * b;
  // 4 f(x + 1/2, y - 1)
  long long d =
      b2 * (2 * at.x + 1) * (2 * at.x + 1) + 4 * a2 * (at.y - 1) * (at.y - 1) - 4 * a2 * b2;
  while (at.y >= 0) {
    AddPoint(p, at, false);
    if (d > 0) {
      d += 4 * a2 * (3 - 2 * at.y);
    } else {
      d += b2 * (8 * at.x + 8) + 4 * a2 * (3 - 2 * at.y);
      ++at.x;
    }
    --at.y;
  }
}

void AddEllipse(Pixels& p, long long cx, long long cy, long long rx, long long ry) {
  rx = std::llabs(rx);
  ry = std::llabs(ry);
  if (rx == 0 || ry == 0) return AddLine(p, cx - rx, cy - ry, cx + rx, cy + ry);
  Pixels quarter;
  ArcPoint end = AddFlatArc(quarter, rx, ry, false);
  if (rx == ry)
    AddFlatArc(quarter, rx, ry, true);  // a circle: the mirror image of the flat part
  else
    AddSteepArc(quarter, rx, ry, end);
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
  return {value != 0 ? Overlay::PlanesOfValue(value) : kOverlayPlanes, value != 0};
}

// Paints each pixel of the figure once with the drawing value.
std::int32_t Paint(Board& b, Words w, Pixels& p, int value) {
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  Brush brush = BrushOf(value);
  for (auto [x, y] : p)
    b.overlay.Put(static_cast<int>(x), static_cast<int>(y), brush.planes, brush.set);
  b.Changed();
  return Answer(w, 0);
}

std::int32_t DrawPoint(Board& b, Words w) {
  Pixels p;
  Keep(p, Int(w, 1), Int(w, 2));
  return Paint(b, w, p, Int(w, 3));
}

// A line meets no pixel twice: it is painted as it is walked (Put leaves off-screen pixels out).
std::int32_t DrawLine(Board& b, Words w) {
  Brush brush = BrushOf(Int(w, 5));
  WalkLine(Int(w, 1), Int(w, 2), Int(w, 3), Int(w, 4), [&](long long x, long long y) {
    if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight)
      b.overlay.Put(static_cast<int>(x), static_cast<int>(y), brush.planes, brush.set);
  });
  b.Changed();
  return Answer(w, 0);
}

// The outline's pixels are the top and bottom rows and, between them, the two side columns:
// each painted once, the rows as spans (clipped to the screen).
std::int32_t DrawRect(Board& b, Words w) {
  Brush brush = BrushOf(Int(w, 5));
  int left = std::min(Int(w, 1), Int(w, 3)), right = std::max(Int(w, 1), Int(w, 3));
  int top = std::min(Int(w, 2), Int(w, 4)), bottom = std::max(Int(w, 2), Int(w, 4));
  int from = std::max(left, 0), to = std::min(right, kScreenWidth - 1);
  for (int y : {top, bottom}) {
    if (y >= 0 && y < kScreenHeight && from <= to)
      b.overlay.PutSpan(y, from, to, brush.planes, brush.set);
    if (top == bottom) break;
  }
  for (int y = std::max(top + 1, 0); y < std::min(bottom, kScreenHeight); ++y)
    for (int x : {left, right}) {
      b.overlay.Put(x, y, brush.planes, brush.set);
      if (left == right) break;
    }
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
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x) {
      bool on = x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight &&
                (b.overlay.At(x, y) & r.planes);
      int col = x - r.x0;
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
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x) {
      int col = x - r.x0;
      bool on = bits[size_t(y - r.y0) * r.Stride() + col / 8] & (0x80 >> (col % 8));
      b.overlay.Put(x, y, planes, on);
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
