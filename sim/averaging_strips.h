// The board's averaging over a frame in vectors of one width: the loop shared by the AVX2 and
// the AVX-512 forms (each includes it in its own file, built for its processor). `Lanes` gives
// the vector and its operations:
//   Vector                     the vector of bytes (kBytes of them)
//   Load(p), Store(p, v)       unaligned
//   PairSums(v)                16-bit lanes: byte 2k + byte 2k + 1
//   LowBytes(v), HighBytes(v)  16-bit lanes: the lane's low (high) byte
//   Add(a, b)                  16-bit lanes
//   Bytes(even, odd)           16-bit quotients by 9 (each below 256) of the even and the odd
//                              columns' sums, as bytes in column order
#pragma once

#include <cstddef>
#include <cstdint>

#include "imageops.h"
#include "memory.h"

namespace sim {

template <typename Lanes>
struct AveragingStrips {
  using Vector = typename Lanes::Vector;
  static constexpr int kWidth = Lanes::kBytes;

  // The horizontal 3-sums of one source row around kWidth columns from x, in 16-bit lanes:
  // lane k of `even` is the sum around column x + 2k, of `odd` around x + 2k + 1. The pair sums
  // of each lane (x + 2k and x + 2k + 1) take the low byte of the lane one column before
  // (x + 2k - 1) or the high byte of the lane one column after (x + 2k + 2).
  struct Across {
    Vector even, odd;
  };

  static Across SumsAcross(const std::uint8_t* row, int x) {
    const Vector pairs = Lanes::PairSums(Lanes::Load(row + x));
    return {Lanes::Add(pairs, Lanes::LowBytes(Lanes::Load(row + x - 1))),
            Lanes::Add(pairs, Lanes::HighBytes(Lanes::Load(row + x + 1)))};
  }

  // A row's inner columns in chunks of kWidth: from column 1, the last one ending at column
  // width - 2 (overlapping the one before).
  static constexpr int kChunks = (kFrameWidth - 2 + kWidth - 1) / kWidth;
  static int ChunkAt(int k) { return k < kChunks - 1 ? 1 + kWidth * k : kFrameWidth - 1 - kWidth; }

  static const std::uint8_t* Row(const std::uint8_t* frame, int y) {
    return frame + size_t(y) * kFrameWidth;
  }
  static std::uint8_t* Row(std::uint8_t* frame, int y) { return frame + size_t(y) * kFrameWidth; }

  // The inner rows of the averaged frame (AverageFrameAvx2). The sums across of the three source
  // rows around the current one, row y in sums[y % 3]: each source row's are taken once for the
  // three averaged rows they meet (in the first-level cache), and the frame is read and written row
  // after row.
  static void Average(const std::uint8_t* source, std::uint8_t* destination) {
    alignas(64) Across sums[3][kChunks];
    for (int y = 0; y < 2; ++y)
      for (int k = 0; k < kChunks; ++k) sums[y][k] = SumsAcross(Row(source, y), ChunkAt(k));
    for (int y = 1; y < kFrameHeight - 1; ++y) {
      const std::uint8_t* next = Row(source, y + 1);
      const Across* above = sums[(y - 1) % 3];
      const Across* here = sums[y % 3];
      Across* below = sums[(y + 1) % 3];
      for (int k = 0; k < kChunks; ++k) {
        below[k] = SumsAcross(next, ChunkAt(k));
        Lanes::Store(
            Row(destination, y) + ChunkAt(k),
            Lanes::Bytes(Lanes::Add(Lanes::Add(above[k].even, here[k].even), below[k].even),
                         Lanes::Add(Lanes::Add(above[k].odd, here[k].odd), below[k].odd)));
      }
      CopyRowEnds(Row(source, y), Row(destination, y));
    }
  }
};

}  // namespace sim
