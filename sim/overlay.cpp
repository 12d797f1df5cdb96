// The overlay planes and FillRect (359).
#include "overlay.h"

#include <algorithm>
#include <cstring>

#include "board_state.h"
#include "dispatch.h"

namespace sim {

void Planes::KeepStamps(int y0, int y1) {
  for (int y = std::max(y0, 0); y <= std::min(y1, kScreenHeight - 1); ++y)
    if (!kept[y]) {  // its stamps are zero: none was written before
      kept[y] = true;
      keptSince[y] = stamp;
    }
}

namespace {

// Fills n values with v by copies that double in length: a few memcpy calls for a whole row.
void FillDoubling(std::uint32_t* p, size_t n, std::uint32_t v) {
  if (n == 0) return;
  p[0] = v;
  for (size_t done = 1; done < n;) {
    size_t more = std::min(done, n - done);
    std::memcpy(p + done, p, more * sizeof *p);
    done += more;
  }
}

}  // namespace

std::vector<std::uint8_t> Planes::Pixels() const {
  std::vector<std::uint8_t> out(size_t{kScreenWidth} * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) out[size_t(y) * kScreenWidth + x] = At(x, y);
  return out;
}

void Planes::PutSpan(int y, int x0, int x1, std::uint8_t mask, bool set) {
  size_t n = size_t(x1 - x0 + 1);
  if (n == kScreenWidth)
    rowStamps[y] = stamp;
  else if (KeepsStamps(y))
    FillDoubling(&(*stamps)[y][x0], n, stamp);
  if (!set && !inked_[y]) return;  // nothing to clear
  // Set: inked. Cleared: the row stays inked unless both planes of all of it were cleared.
  inked_[y] = set || n != kScreenWidth || mask != kOverlayPlanes;
  const std::uint64_t planes = 0x5555555555555555ull * (mask >> 6);  // the mask in every pixel
  for (int k = x0 / kPixelsPerWord; k <= x1 / kPixelsPerWord; ++k) {
    int from = std::max(x0, k * kPixelsPerWord), to = std::min(x1, k * kPixelsPerWord + 31);
    std::uint64_t span = ~0ull >> (62 - Shift(to)) & ~0ull << Shift(from);
    std::uint64_t& word = (*words_)[WordOf(0, y) + k];
    word = set ? (word | (span & planes)) : (word & ~(span & planes));
  }
}

void Planes::PutColumn(int x, int y0, int y1, std::uint8_t mask, bool set) {
  const std::uint64_t bits = std::uint64_t(mask >> 6) << Shift(x);
  for (int y = y0; y <= y1; ++y) {
    std::uint64_t& word = (*words_)[WordOf(x, y)];
    word = set ? (word | bits) : (word & ~bits);
    inked_[y] |= set;
    if (KeepsStamps(y)) (*stamps)[y][x] = stamp;
  }
}

void Planes::PutRect(int x0, int y0, int x1, int y1, std::uint8_t mask, bool set) {
  if (x0 != 0 || x1 != kScreenWidth - 1 || mask != kOverlayPlanes) {
    for (int y = y0; y <= y1; ++y) PutSpan(y, x0, x1, mask, set);
    return;
  }
  // Whole rows of both planes: every row takes the stamp, and each run of rows to write (all of
  // them when setting, the inked ones when clearing) is one span of memory. A clear looks for
  // the inked rows with memchr (a flag is 0 or 1): most clears find none.
  std::fill(rowStamps.begin() + y0, rowStamps.begin() + y1 + 1, stamp);
  std::uint8_t* const inked = inked_.data();
  for (int y = y0; y <= y1;) {
    if (!set) {
      const void* next = std::memchr(inked + y, 1, size_t(y1 - y + 1));
      if (!next) return;
      y = int(static_cast<const std::uint8_t*>(next) - inked);
    }
    const int end = set ? y1 + 1 : int(std::find(inked + y, inked + y1 + 1, 0) - inked);
    std::memset(&(*words_)[WordOf(0, y)], set ? 0xFF : 0,  // every bit alike: a fill of bytes
                (WordOf(0, end) - WordOf(0, y)) * sizeof(std::uint64_t));
    std::fill(inked + y, inked + end, set);
    y = end;
  }
}

std::uint8_t Planes::PlanesOfValue(int value) {
  return static_cast<std::uint8_t>(((value & 1) ? 64 : 0) | ((value & 2) ? 128 : 0));
}

void Overlay::ClearAll() {
  kept_ = 0;
  Now().PutRect(0, 0, kScreenWidth - 1, kScreenHeight - 1, kOverlayPlanes, false);
}

void Overlay::PaintFigures() const {
  for (size_t k = 0; k < kept_; ++k) {
    const Figure& f = figures_[k];
    planes_.stamp = f.stamp;
    f.paint(planes_, f);
  }
  kept_ = 0;
  planes_.stamp = stamp;
}

namespace {

// Sets (value != 0) or clears the bits of pixels x0 to x1 (inclusive) of a binary frame row, a
// 32-bit word at a time; the leftmost pixel of a word is its top bit.
void PutBinarySpan(std::uint32_t* row, int x0, int x1, bool set) {
  for (int word = x0 / 32; word <= x1 / 32; ++word) {
    int from = std::max(x0, word * 32) - word * 32, to = std::min(x1, word * 32 + 31) - word * 32;
    std::uint32_t bits = ~0u >> from & ~0u << (31 - to);
    row[word] = set ? (row[word] | bits) : (row[word] & ~bits);
  }
}

void PaintFill(Planes& planes, const Figure& f) {
  const std::array<int, 6>& w = f.words;
  planes.PutRect(w[0], w[1], w[2], w[3], static_cast<std::uint8_t>(w[4]), w[5] != 0);
}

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
  if (planes == kOverlayPlanes && value == 0 && x0 == 0 && y0 == 0 && x1 == kScreenWidth - 1 &&
      y1 == kScreenHeight - 1)
    b.overlay.ClearAll();
  else if (planes && x0 <= x1 && y0 <= y1)
    b.overlay.Draw(PaintFill, {x0, y0, x1, y1, planes, value != 0});
  for (int y = y0; y <= y1 && x0 <= x1 && (gray || binary); ++y) {
    if (gray) std::memset(gray + size_t(y) * kFrameWidth + x0, value & 0xFF, size_t(x1 - x0 + 1));
    if (binary) PutBinarySpan(binary + size_t(y) * (kFrameWidth / 32), x0, x1, value != 0);
  }
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::FillRect, FillRect},
};

}  // namespace

const CommandTable kOverlayCommands = kHandlers;

}  // namespace sim
