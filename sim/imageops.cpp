// Board image operations: averaging (456).
#include <cstring>
#include <vector>

#include "board_state.h"
#include "dispatch.h"

namespace sim {
namespace {

// 456 (source, destination; -1: the current grey frame memory): destination (x, y) is the sum
// of the 3 x 3 neighbourhood of the source divided by 9, truncated, for 1 <= x <= width - 2 and
// 1 <= y <= height - 2; the border pixels are copied. The source may be the destination.
// -1 when either frame memory does not exist.
std::int32_t AverageFilter(Board& b, Words w) {
  const std::uint8_t* src = b.frames.Gray(Int(w, 1));
  std::uint8_t* dst = b.frames.Gray(Int(w, 2));
  if (!src || !dst) return Answer(w, -1);
  std::vector<std::uint8_t> out(src, src + kGrayBytes);
  for (int y = 1; y < kFrameHeight - 1; ++y)
    for (int x = 1; x < kFrameWidth - 1; ++x) {
      int sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) sum += src[size_t(y + dy) * kFrameWidth + x + dx];
      out[size_t(y) * kFrameWidth + x] = static_cast<std::uint8_t>(sum / 9);
    }
  std::memcpy(dst, out.data(), kGrayBytes);
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::AverageFilter, AverageFilter},
};

}  // namespace

const CommandTable kImageCommands = kHandlers;

}  // namespace sim
