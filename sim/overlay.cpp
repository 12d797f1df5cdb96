// The overlay planes and FillRect (359).
#include "overlay.h"

#include <algorithm>
#include <cstring>

#include "board_state.h"
#include "dispatch.h"

namespace sim {

void Overlay::Put(int x, int y, std::uint8_t mask, bool set) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  size_t at = size_t(y) * kScreenWidth + x;
  bits[at] = set ? (bits[at] | mask) : (bits[at] & ~mask);
  stamps[at] = stamp;
}

std::uint8_t Overlay::PlanesOfValue(int value) {
  return static_cast<std::uint8_t>(((value & 1) ? 64 : 0) | ((value & 2) ? 128 : 0));
}

namespace {

// Fills the rectangle (inclusive corners, clipped to the screen) of the planes in the mask:
// the overlay planes 64 and 128, the current grey frame memory (32) and binary one (1).
std::int32_t FillRect(Board& b, Words w) {
  int x0 = std::max(0, std::min(Int(w, 1), Int(w, 3)));
  int x1 = std::min(kScreenWidth - 1, std::max(Int(w, 1), Int(w, 3)));
  int y0 = std::max(0, std::min(Int(w, 2), Int(w, 4)));
  int y1 = std::min(kScreenHeight - 1, std::max(Int(w, 2), Int(w, 4)));
  int mask = Int(w, 5), value = Int(w, 6);
  std::uint8_t planes = mask & kOverlayPlanes;
  std::uint8_t* gray = (mask & 32) ? b.frames.Gray(-1) : nullptr;
  std::uint32_t* binary = (mask & 1) ? b.frames.Binary(-1) : nullptr;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (planes) b.overlay.Put(x, y, planes, value != 0);
      if (gray) gray[size_t(y) * kFrameWidth + x] = static_cast<std::uint8_t>(value);
      if (binary) {
        std::uint32_t& word = binary[(size_t(y) * kFrameWidth + x) / 32];
        std::uint32_t bit = 1u << (31 - x % 32);
        word = value ? (word | bit) : (word & ~bit);
      }
    }
  }
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Family::User, 359, FillRect},
};

}  // namespace

const CommandTable kOverlayCommands = kHandlers;

}  // namespace sim
