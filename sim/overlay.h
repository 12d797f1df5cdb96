// The overlay: the two graphics planes (plane masks 64 and 128) over the grey image, as bits of
// one byte per pixel (no other bits of the byte are ever set).
//   overlay.cpp: FillRect (359) and the plane store, a row span at a time; the drawing commands
//                live beside it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "memory.h"

namespace sim {

inline constexpr std::uint8_t kOverlayPlanes = 64 | 128;

class Overlay {
 public:
  // Paint stamps, for the monitor to paint a figure over a button drawn before it. It compares
  // a pixel's stamp only with that of the button over it, and a button is newer than everything
  // written before it was drawn: so only the rows under a button drawn so far (KeepStamps) keep
  // a stamp per pixel, from then on. Stamps only grow, so a pixel's is the later of its own and
  // that of the last command that wrote its whole row (`rowStamps`): clearing the screen writes
  // a stamp per row, not per pixel. `stamp` is the stamp of the command drawing now.
  std::vector<std::vector<std::uint32_t>> stamps =
      std::vector<std::vector<std::uint32_t>>(kScreenHeight);  // per row; empty: not kept
  std::vector<std::uint32_t> rowStamps = std::vector<std::uint32_t>(kScreenHeight);
  std::uint32_t stamp = 0;

  std::uint8_t At(int x, int y) const { return bits_[size_t(y) * kScreenWidth + x]; }
  // Every pixel, row by row.
  const std::vector<std::uint8_t>& Bits() const { return bits_; }
  // The stamp of the command that last wrote (x, y), exact wherever a button lies.
  std::uint32_t StampAt(int x, int y) const {
    return stamps[y].empty() ? rowStamps[y] : std::max(rowStamps[y], stamps[y][x]);
  }
  // Rows y0 to y1 keep a stamp per pixel from now on (a button is drawn over them).
  void KeepStamps(int y0, int y1);
  // Sets (value != 0) or clears (0) the planes of `mask` at (x, y); off-screen points are ignored.
  // (Inline: lines paint their pixels one at a time.)
  void Put(int x, int y, std::uint8_t mask, bool set) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
    std::uint8_t& pixel = bits_[size_t(y) * kScreenWidth + x];
    pixel = set ? (pixel | mask) : (pixel & ~mask);
    inked_[y] |= set;
    if (!stamps[y].empty()) stamps[y][x] = stamp;
  }
  // The same for the pixels x0 to x1 (inclusive, on the screen) of row y, eight at a time.
  void PutSpan(int y, int x0, int x1, std::uint8_t mask, bool set);
  // The same for the rectangle of rows y0 to y1 (on the screen); whole rows as one span of
  // memory.
  void PutRect(int x0, int y0, int x1, int y1, std::uint8_t mask, bool set);
  // The planes a drawing value paints: bit 0 plane 64, bit 1 plane 128 (so -1 paints both).
  static std::uint8_t PlanesOfValue(int value);

 private:
  // Written only by Put, PutSpan and PutRect, which keep `inked_` true to it: the application
  // clears both planes of the whole screen a few times in every run, one of them a screen it
  // has just cleared, and a clear of a row that is not inked needs no write.
  std::vector<std::uint8_t> bits_ = std::vector<std::uint8_t>(size_t{kScreenWidth} * kScreenHeight);
  std::vector<std::uint8_t> inked_ =
      std::vector<std::uint8_t>(kScreenHeight);  // per row: may hold a set plane
};

}  // namespace sim
