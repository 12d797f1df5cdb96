// Point-list drawing on the overlay (image-processing command 214).
//
// Words 1 to 5: form, point count, address of the points (pairs of int16 x, y, x first), pen
// width, drawing value. Form 2 joins consecutive points with straight lines (a polyline through
// the points in order), form 1 draws each point as a dot. The pen width is 1 pixel, the only one
// the board has. The value names the overlay planes it sets (Planes::PlanesOfValue: 1 plane 64,
// 2 plane 128, -1 both); 0 clears both. Lines are exact integer lines (Bresenham, a tie stepping
// both coordinates) including both end points; off-screen pixels are dropped. Answers 0, or -1
// (nothing drawn) for another form or pen width, a negative count, or a missing list with points.
#include <cstdint>
#include <cstdlib>

#include "board_state.h"
#include "dispatch.h"

namespace sim {
namespace {

constexpr int kDots = 1;
constexpr int kJoined = 2;

struct Pen {
  Planes& overlay;
  std::uint8_t planes;
  bool set;

  void Dot(int x, int y) const { overlay.Put(x, y, planes, set); }

  void Line(int x0, int y0, int x1, int y1) const {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
      Dot(x0, y0);
      if (x0 == x1 && y0 == y1) return;
      int twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x0 += sx;
      }
      if (twice <= dx) {
        error += dx;
        y0 += sy;
      }
    }
  }
};

std::int32_t DrawPointList(Board& b, Words w) {
  int form = Int(w, 1), count = Int(w, 2), width = Int(w, 4), value = Int(w, 5);
  const auto* points = Ptr<const std::int16_t>(w, 3);
  if ((form != kDots && form != kJoined) || width != 1 || count < 0 || (count > 0 && !points))
    return Answer(w, -1);
  std::uint8_t planes = value == 0 ? kOverlayPlanes : Planes::PlanesOfValue(value);
  Pen pen{b.overlay.Now(), planes, value != 0};
  for (int k = 0; k < count; ++k) {
    int x = points[2 * k], y = points[2 * k + 1];
    if (form == kDots || k == 0)
      pen.Dot(x, y);
    else
      pen.Line(points[2 * k - 2], points[2 * k - 1], x, y);
  }
  if (count > 0) b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::VexaCommand214, DrawPointList},
};

}  // namespace

const CommandTable kPointListCommands = kHandlers;

}  // namespace sim
