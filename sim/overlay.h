// The overlay: the two graphics planes (plane masks 64 and 128) over the grey image, as two bits
// per pixel (a quarter of the memory a byte per pixel takes: the planes are drawn on and cleared
// in every run, and stay in the processor's caches beside the frames).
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

  // The planes set at (x, y), as the byte of their masks.
  std::uint8_t At(int x, int y) const {
    return static_cast<std::uint8_t>((words_[WordOf(x, y)] >> Shift(x) & 3) << 6);
  }
  // Every pixel's byte (At), row by row.
  std::vector<std::uint8_t> Pixels() const;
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
    std::uint64_t& word = words_[WordOf(x, y)];
    std::uint64_t bits = std::uint64_t(mask >> 6) << Shift(x);
    word = set ? (word | bits) : (word & ~bits);
    inked_[y] |= set;
    if (!stamps[y].empty()) stamps[y][x] = stamp;
  }
  // The same for the pixels x0 to x1 (inclusive, on the screen) of row y, 32 at a time.
  void PutSpan(int y, int x0, int x1, std::uint8_t mask, bool set);
  // The same for the pixels y0 to y1 (inclusive, on the screen) of column x.
  void PutColumn(int x, int y0, int y1, std::uint8_t mask, bool set);
  // The same for the rectangle of rows y0 to y1 (on the screen); whole rows as one span of
  // memory.
  void PutRect(int x0, int y0, int x1, int y1, std::uint8_t mask, bool set);
  // The planes a drawing value paints: bit 0 plane 64, bit 1 plane 128 (so -1 paints both).
  static std::uint8_t PlanesOfValue(int value);

 private:
  // Pixel x of row y: bits Shift(x) (plane 64) and Shift(x) + 1 (plane 128) of word WordOf.
  static constexpr int kPixelsPerWord = 32;
  static constexpr int kWordsPerRow = kScreenWidth / kPixelsPerWord;
  static size_t WordOf(int x, int y) { return size_t(y) * kWordsPerRow + x / kPixelsPerWord; }
  static int Shift(int x) { return 2 * (x % kPixelsPerWord); }

  // Written only by Put, PutSpan and PutRect, which keep `inked_` true to it: the application
  // clears both planes of the whole screen a few times in every run, one of them a screen it
  // has just cleared, and a clear of a row that is not inked needs no write.
  std::vector<std::uint64_t> words_ =
      std::vector<std::uint64_t>(size_t{kWordsPerRow} * kScreenHeight);
  std::vector<std::uint8_t> inked_ =
      std::vector<std::uint8_t>(kScreenHeight);  // per row: may hold a set plane
};

}  // namespace sim
