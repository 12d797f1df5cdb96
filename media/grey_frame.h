// Decoded samples into the grey frame: colour by the ITU-R BT.601 luma weights
// (0.299 R + 0.587 G + 0.114 B), alpha ignored, 16-bit samples rounded to 8 bits, and an image
// larger than 512 x 480 cut to the 512 x 480 region at a given corner (default: centred). On an
// axis where the image is smaller than the frame it lies at the frame's start (a 320 x 240 image
// fills the frame's top-left 320 x 240 pixels), and the rest of the frame is filled with the
// median grey of the image's outermost rows and columns (its background, for a mark inside it),
// so that the frame beyond the image adds no edge of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_limits.h"

namespace media {

// The top-left corner of the frame in a larger image; -1: centred on that axis.
struct Region {
  int x = -1, y = -1;
};

// The part of the frame an image fills, from its top-left corner: all of it, or less on an axis
// where the image is smaller.
struct Extent {
  int width = kFrameWidth, height = kFrameHeight;
  bool Whole() const { return width == kFrameWidth && height == kFrameHeight; }
};

// One grey sample from RGB samples (8- or 16-bit), by the BT.601 weights in 1/65536, rounded.
inline std::uint32_t Luma(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return static_cast<std::uint32_t>((19595ull * r + 38470ull * g + 7471ull * b + 32768) >> 16);
}
// A 16-bit sample rounded to 8 bits: v / 257 to the nearest.
inline std::uint8_t RoundTo8(std::uint32_t v16) {
  return static_cast<std::uint8_t>((v16 + 128) / 257);
}

// Collects the rows of a decoded image that fall inside the frame's region, as grey. A decoder
// calls Begin with the image's size, then Row for the rows in [FirstRow, LastRow].
class GreyFrame {
 public:
  explicit GreyFrame(Region region = {}) : region_(region) {}

  // Checks the image's size against the largest side and the region; places the region. Decoders
  // call it before they allocate rows. The frame starts black; a decoder that writes every row
  // in [FirstRow, LastRow] whole (`writesEveryRow`) finds the frame's memory as it was handed in
  // (Pixels: the memory of an earlier frame, not cleared first).
  bool Begin(std::int64_t width, std::int64_t height, std::string& error,
             bool writesEveryRow = false);
  // Begin's checks and placement alone, for rows read elsewhere (the frame's memory untouched).
  bool Place(std::int64_t width, std::int64_t height, std::string& error);
  // Begin refused the image's size against the region (the file itself may be sound; a side
  // above kMaxSide is the file's fault).
  bool SizeRefused() const { return sizeRefused_; }
  int FirstRow() const { return y0_; }
  int LastRow() const { return y0_ + extent_.height - 1; }
  // The part of the frame the image fills.
  const Extent& ImageExtent() const { return extent_; }
  // Row y of the image: width pixels of `channels` samples (1 grey, 2 grey and alpha, 3 RGB,
  // 4 RGBA), 8-bit (bytes) or 16-bit (native std::uint16_t). `inverted`: 0 is white.
  void Row(int y, const void* samples, int channels, int bits, bool inverted = false);
  // The frame's memory (a frame's worth of memory may be handed in before Begin, to be reused).
  std::vector<std::uint8_t>& Pixels() { return pixels_; }
  // The frame, after the rows: the part beyond a smaller image filled, the pixels moved out.
  std::vector<std::uint8_t> Take();

 private:
  static constexpr int kWidth = kFrameWidth, kHeight = kFrameHeight;
  std::uint8_t At(int x, int y) const { return pixels_[std::size_t(y) * kWidth + x]; }
  Region region_;
  int x0_ = 0, y0_ = 0;
  Extent extent_;
  bool sizeRefused_ = false;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace media
