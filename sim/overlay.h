// The overlay: the two graphics planes (plane masks 64 and 128) over the grey image, as two bits
// per pixel (a quarter of the memory a byte per pixel takes: the planes are drawn on and cleared
// in every run, and stay in the processor's caches beside the frames).
//
// The planes are painted when something reads them. A figure command (a line, a rectangle
// outline, a filled rectangle) is kept as a Figure and painted at the next read of the planes or
// the next pixel written at once (Overlay::Now); a clear of both planes of the whole screen
// drops the figures kept before it, unpainted, as nobody could have seen them. What any reader
// sees is what painting every command at once would have left, stamps included.
//   overlay.cpp: FillRect (359), the plane store a row span at a time, and the figures kept; the
//                drawing commands live beside it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "memory.h"

namespace sim {

inline constexpr std::uint8_t kOverlayPlanes = 64 | 128;

// The planes themselves, painted at once.
class Planes {
 public:
  // Paint stamps, for the monitor to paint a figure over a button drawn before it. It compares
  // a pixel's stamp only with that of the button over it, and a button is newer than everything
  // written before it was drawn: so only the rows under a button drawn so far (KeepStamps) keep
  // a stamp per pixel, from then on. Stamps only grow, so a pixel's is the later of its own and
  // that of the last command that wrote its whole row (`rowStamps`): clearing the screen writes
  // a stamp per row, not per pixel. `stamp` is the stamp of the command drawing now.
  std::vector<std::uint8_t> kept = std::vector<std::uint8_t>(kScreenHeight);  // per row
  // The stamps per pixel of the rows kept, in zero pages of their own: a row's are written only
  // where something is drawn on it after a button.
  using PixelStamps = std::array<std::array<std::uint32_t, kScreenWidth>, kScreenHeight>;
  ZeroedBlock<PixelStamps> stamps = AllocateZeroed<PixelStamps>();
  std::vector<std::uint32_t> rowStamps = std::vector<std::uint32_t>(kScreenHeight);
  // Per row: the stamp from which on it keeps a stamp per pixel. A figure painted later than it
  // was drawn writes its pixels' stamps only where it would have found them kept.
  std::vector<std::uint32_t> keptSince = std::vector<std::uint32_t>(kScreenHeight);
  std::uint32_t stamp = 0;

  // The planes set at (x, y), as the byte of their masks.
  std::uint8_t At(int x, int y) const {
    return static_cast<std::uint8_t>(((*words_)[WordOf(x, y)] >> Shift(x) & 3) << 6);
  }
  // Every pixel's byte (At), row by row.
  std::vector<std::uint8_t> Pixels() const;
  // The stamp of the command that last wrote (x, y), exact wherever a button lies.
  std::uint32_t StampAt(int x, int y) const {
    return kept[y] ? std::max(rowStamps[y], (*stamps)[y][x]) : rowStamps[y];
  }
  // Rows y0 to y1 keep a stamp per pixel from now on (a button is drawn over them).
  void KeepStamps(int y0, int y1);
  // Sets (value != 0) or clears (0) the planes of `mask` at (x, y); off-screen points are ignored.
  // (Inline: lines paint their pixels one at a time.)
  void Put(int x, int y, std::uint8_t mask, bool set) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
    std::uint64_t& word = (*words_)[WordOf(x, y)];
    std::uint64_t bits = std::uint64_t(mask >> 6) << Shift(x);
    word = set ? (word | bits) : (word & ~bits);
    inked_[y] |= set;
    if (KeepsStamps(y)) (*stamps)[y][x] = stamp;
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
  bool KeepsStamps(int y) const { return kept[y] && stamp >= keptSince[y]; }

  // Written only by Put, PutSpan and PutRect, which keep `inked_` true to it: the application
  // clears both planes of the whole screen a few times in every run, one of them a screen it
  // has just cleared, and a clear of a row that is not inked needs no write.
  // In zero pages of their own: a run touches the rows it draws on.
  using PlaneWords = std::array<std::uint64_t, size_t{kWordsPerRow} * kScreenHeight>;
  ZeroedBlock<PlaneWords> words_ = AllocateZeroed<PlaneWords>();
  std::vector<std::uint8_t> inked_ =
      std::vector<std::uint8_t>(kScreenHeight);  // per row: may hold a set plane
};

class Overlay;

// A figure command kept to be painted later: its painter, its words and its paint stamp.
struct Figure {
  using Painter = void (*)(Planes& planes, const Figure& figure);
  Painter paint;
  std::array<int, 6> words;
  std::uint32_t stamp;
};

class Overlay {
 public:
  std::uint32_t stamp = 0;  // the paint stamp of the command drawing now

  // The planes as every command so far left them (the figures kept painted first).
  const Planes& Painted() const {
    if (kept_ != 0) PaintFigures();
    return planes_;
  }
  // The planes to write at once, with the stamp of now.
  Planes& Now() {
    Painted();
    planes_.stamp = stamp;
    return planes_;
  }
  std::uint8_t At(int x, int y) const { return Painted().At(x, y); }
  std::uint32_t StampAt(int x, int y) const { return Painted().StampAt(x, y); }
  std::vector<std::uint8_t> Pixels() const { return Painted().Pixels(); }
  // Not a read: the figures kept stay unpainted (Planes::keptSince).
  void KeepStamps(int y0, int y1) {
    planes_.stamp = stamp;
    planes_.KeepStamps(y0, y1);
  }

  // Keeps a figure to be painted with the stamp of now when the planes are next read. (Inline
  // and into a store of fixed size: the application draws its waveforms a line a sample.)
  void Draw(Figure::Painter paint, const std::array<int, 6>& words) {
    figures_[kept_] = {paint, words, stamp};
    // A full store is painted with this figure last: nothing is held across the call.
    if (++kept_ == kMostFigures) [[unlikely]]
      PaintFigures();
  }
  // Clears both planes of the whole screen; the figures kept are dropped unpainted.
  void ClearAll();

 private:
  static constexpr size_t kMostFigures = 1 << 14;  // kept at most (a run that never clears)
  void PaintFigures() const;

  // Painting the figures kept changes nothing a reader can tell apart: const readers may.
  mutable Planes planes_;
  // The figures kept, the first `kept_` of the store (its pages are touched as they are used).
  std::unique_ptr<Figure[]> figures_ = std::make_unique_for_overwrite<Figure[]>(kMostFigures);
  mutable size_t kept_ = 0;
};

}  // namespace sim
