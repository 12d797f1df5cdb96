// The projection engine: the processing window of a grey frame memory projected onto Y (one sum
// per row) and X (one sum per column), with where each projection peaks and dips and its mean.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

struct ProjectionStats {
  std::int16_t yMaxPos;  // row with the largest row sum (the earliest on ties)
  std::int16_t yMinPos;  // row with the smallest row sum (the earliest on ties)
  std::int16_t xMaxPos;  // column with the largest column sum (the leftmost on ties)
  std::int16_t xMinPos;  // column with the smallest column sum (the leftmost on ties)
  std::int32_t yMean;    // total of the row sums / H, truncated
  std::int32_t xMean;    // total of the column sums / W, truncated
};
static_assert(sizeof(ProjectionStats) == 16);
static_assert(offsetof(ProjectionStats, xMinPos) == 6);
static_assert(offsetof(ProjectionStats, yMean) == 8);
static_assert(offsetof(ProjectionStats, xMean) == 12);

// One point of a waveform point list, in screen coordinates.
struct WaveformPoint {
  std::int16_t x;
  std::int16_t y;
};
static_assert(sizeof(WaveformPoint) == 4);

// Projects the current processing window of grey frame memory `frameMemory`. The arrays are
// indexed by absolute row (yProjection) and column (xProjection); only the entries of the window
// are written, and a null array skips its axis (its three statistics keep their values).
// Nonzero `drawWaveforms` draws both projections as point lists on the overlay (image-processing
// command 214), each in a buffer from command 322 released with 323:
//   ordinary layout: the Y waveform is (yProjection[y] / (2 W), y) for y0 <= y <= y1, the X
//   waveform (x, frame height - 3 - xProjection[x] / (2 H)) for x0 <= x <= x1;
//   host display mode (command 328 answers nonzero), every tier alike: with the reduction s of
//   command 329 (taken as 1 when it is below 1) and the screen height Hd, the same waveforms at
//   display positions: (yProjection[i s] / (2 W), i) for the rows i s of the window, and
//   (i, Hd - 3 - xProjection[i s] / (2 H)) for its columns i s. Only entries that the call wrote
//   are read; a waveform without a point is not drawn.
// Answers 0; -1 when both arrays are null, when the frame memory has no address, when the window
// does not lie inside the frame, or when a waveform buffer is refused (the projections and
// statistics are complete then, and a Y waveform already drawn stays).
int ProjectWindow(int frameMemory, std::int32_t* yProjection, std::int32_t* xProjection,
                  ProjectionStats* stats, int drawWaveforms);

// The means of n projection sums of `count` pixels each, two quotients at a time (each lane
// divides as a double does, and the pairs take half the time of single divisions, which wait for
// each other): as doubles, or as integers truncated as the integer division truncates them (a
// quotient of 32-bit integers that is not whole lies at least 1 / count from every whole number,
// far beyond a double's rounding).
template <typename Mean>
void ProjectionMeans(const std::int32_t* sums, int n, int count, Mean* means) {
  static_assert(std::is_same_v<Mean, double> || std::is_same_v<Mean, std::int32_t>);
  using Pair = double __attribute__((vector_size(16)));
  const Pair divisor = {double(count), double(count)};
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const Pair q = Pair{double(sums[i]), double(sums[i + 1])} / divisor;
    if constexpr (std::is_same_v<Mean, double>) {
      std::memcpy(means + i, &q, sizeof q);
    } else {
      means[i] = static_cast<std::int32_t>(q[0]);
      means[i + 1] = static_cast<std::int32_t>(q[1]);
    }
  }
  for (; i < n; ++i) means[i] = static_cast<Mean>(double(sums[i]) / count);
}
