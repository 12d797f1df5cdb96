// The image-processing command family: the host display transfers (104, 223) and text drawn on
// the monitor (201). The family's other commands are not modelled.
#include <cstring>
#include <string_view>

#include "board_state.h"
#include "dispatch.h"
#include "font.h"
#include "sjis.h"

namespace sim {
namespace {

// 104, set (word 1 = 0): transfer of the display buffer (kind, buffer address, level of a set
// binary pixel); answers 0 when the transfer has started, -1 otherwise. Get (word 1 = 1): word 2
// is 1 while a transfer is under way.
std::int32_t Transfer104(Board& b, Words w) {
  if (Int(w, 1) == 1) {
    w[2] = b.hostDisplay.PollBusy() ? 1 : 0;
    return Answer(w, 0);
  }
  if (Int(w, 1) != 0) return Answer(w, -1);
  b.frames.Receive();  // the buffer may be frame memory 0
  if (!b.hostDisplay.Transfer(Int(w, 2), Ptr<const void>(w, 3), Int(w, 4) & 255))
    return Answer(w, -1);
  b.Changed();
  return Answer(w, 0);
}

// 223: x0, y0, x1, y1 and a memory block holding the rectangle's rows packed one after another;
// the block must be one the board handed out, large enough for the rectangle.
std::int32_t TransferRect223(Board& b, Words w) {
  int x0 = Int(w, 1), y0 = Int(w, 2), x1 = Int(w, 3), y1 = Int(w, 4);
  auto block = b.blocks.live.find(static_cast<std::uintptr_t>(w[5]));
  if (x0 > x1 || y0 > y1 || block == b.blocks.live.end() ||
      block->second < size_t(x1 - x0 + 1) * size_t(y1 - y0 + 1))
    return Answer(w, -1);
  if (!b.hostDisplay.TransferRect(x0, y0, x1, y1, Ptr<const std::uint8_t>(w, 5)))
    return Answer(w, -1);
  b.Changed();
  return Answer(w, 0);
}

// Draws one glyph into the overlay planes with its bottom-left corner at (x, y), each pixel
// scale x scale.
void PutGlyph(Planes& overlay, int x, int y, const Glyph& g, int scale, std::uint8_t planes,
              bool set) {
  int top = y - 16 * scale + 1;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < g.width; ++c)
      if (g.rows[r] >> (15 - c) & 1)
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            overlay.Put(x + c * scale + dx, top + r * scale + dy, planes, set);
}

// 201: (value, 16, size code, 0, 0, x, y, text). The text is drawn into the overlay planes that
// the value names (1: plane 64; 0 erases), so that filling the planes clears it like any other
// mark. (x, y) is the text's bottom-left pixel; size code 4 draws it twice as large (16 x 32
// pixels a byte), any other code at 8 x 16. Words 2, 4 and 5 do not change the drawing.
std::int32_t DrawText201(Board& b, Words w) {
  const char* text = Ptr<const char>(w, 8);
  if (!text) return Answer(w, -1);
  int value = Int(w, 1), scale = Int(w, 3) == 4 ? 2 : 1, x = Int(w, 6), y = Int(w, 7);
  std::uint8_t planes = Planes::PlanesOfValue(value == 0 ? -1 : value);
  std::string_view sjis(text, strnlen(text, 256));
  for (size_t i = 0; i < sjis.size();) {
    size_t n = IsSjisLead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    if (sjis[i] != ' ')
      PutGlyph(b.overlay.Now(), x, y, GlyphFor(SjisCodePoint(sjis.substr(i, n))), scale, planes,
               value != 0);
    x += 8 * scale * static_cast<int>(n);
    i += n;
  }
  b.Changed();
  return Answer(w, 0);
}

// 10: the camera's frame counter. The set form starts it at a value; every get answers it after
// one more frame has gone by, so a caller waiting for the next frame sees it at once.
std::int32_t FrameCounter10(Board& b, Words w) {
  if (Int(w, 1) == 0) {
    b.camera.frameCount = Int(w, 2);
    return Answer(w, 0);
  }
  w[2] = ++b.camera.frameCount;
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::VexaCommand10Set, FrameCounter10},
    {Cmd::VexaCommand104Set, Transfer104},
    {Cmd::VexaCommand201, DrawText201},
    {Cmd::VexaCommand223, TransferRect223},
};

}  // namespace

const CommandTable kVexaCommands = kHandlers;

}  // namespace sim
