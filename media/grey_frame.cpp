// The grey frame: region placement and the conversion of sample rows.
#include "grey_frame.h"

#include <algorithm>
#include <cstring>

namespace media {
namespace {

// Places the region on one axis of the given size; -1 when it does not fit. A side smaller than
// the frame's lies at its start, whatever the region.
int PlaceOnAxis(int corner, int size, int frame) {
  if (size <= frame) return 0;
  if (corner < 0) return (size - frame) / 2;
  return corner + frame <= size ? corner : -1;
}

template <typename Sample>
std::uint8_t Grey(const Sample* p, int channels, int bits) {
  std::uint32_t v = channels >= 3 ? Luma(p[0], p[1], p[2]) : p[0];
  return bits == 16 ? RoundTo8(v) : static_cast<std::uint8_t>(v);
}

}  // namespace

bool GreyFrame::Begin(std::int64_t width, std::int64_t height, std::string& error,
                      bool writesEveryRow) {
  if (!Place(width, height, error)) return false;
  if (writesEveryRow)
    pixels_.resize(std::size_t(kWidth) * kHeight);
  else
    pixels_.assign(std::size_t(kWidth) * kHeight, 0);
  return true;
}

bool GreyFrame::Place(std::int64_t width, std::int64_t height, std::string& error) {
  if (width > kMaxSide || height > kMaxSide) {
    error = "larger than " + std::to_string(kMaxSide) + " pixels a side";
    return false;
  }
  std::string size = std::to_string(width) + " x " + std::to_string(height);
  sizeRefused_ = true;
  if (width < 1 || height < 1) {
    error = "the image is " + size;
    return false;
  }
  x0_ = PlaceOnAxis(region_.x, static_cast<int>(width), kWidth);
  y0_ = PlaceOnAxis(region_.y, static_cast<int>(height), kHeight);
  if (x0_ < 0 || y0_ < 0) {
    error = "the region at " + std::to_string(region_.x) + "," + std::to_string(region_.y) +
            " reaches outside the " + size + " image";
    return false;
  }
  sizeRefused_ = false;
  extent_ = {static_cast<int>(std::min<std::int64_t>(width, kWidth)),
             static_cast<int>(std::min<std::int64_t>(height, kHeight))};
  return true;
}

void GreyFrame::Row(int y, const void* samples, int channels, int bits, bool inverted) {
  if (y < y0_ || y > LastRow()) return;
  std::uint8_t* out = &pixels_[std::size_t(y - y0_) * kWidth];
  if (bits == 8 && channels == 1 && !inverted) {  // grey bytes: the row's region as it is
    // (memmove, not memcpy: GCC writes a fixed 512-byte memcpy out in place as a string move,
    // far slower here than the library's copy, which a memmove stays)
    std::memmove(out, static_cast<const std::uint8_t*>(samples) + x0_, extent_.width);
    return;
  }
  for (int x = 0; x < extent_.width; ++x) {
    std::size_t at = std::size_t(x0_ + x) * channels;
    std::uint8_t v = bits == 16
                         ? Grey(static_cast<const std::uint16_t*>(samples) + at, channels, 16)
                         : Grey(static_cast<const std::uint8_t*>(samples) + at, channels, 8);
    out[x] = inverted ? 255 - v : v;
  }
}

std::vector<std::uint8_t> GreyFrame::Take() {
  const int w = extent_.width, h = extent_.height;
  if (extent_.Whole()) return std::move(pixels_);
  std::vector<std::uint8_t> border;
  for (int x = 0; x < w; ++x) border.insert(border.end(), {At(x, 0), At(x, h - 1)});
  for (int y = 0; y < h; ++y) border.insert(border.end(), {At(0, y), At(w - 1, y)});
  std::nth_element(border.begin(), border.begin() + border.size() / 2, border.end());
  const std::uint8_t fill = border[border.size() / 2];
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* row = &pixels_[std::size_t(y) * kWidth];
    std::fill(row + (y < h ? w : 0), row + kWidth, fill);
  }
  return std::move(pixels_);
}

}  // namespace media
