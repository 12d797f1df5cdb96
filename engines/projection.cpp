// ProjectWindow: the kernels of the chosen tier, the statistics and the waveforms.
#include "projection.h"

#include <algorithm>

#include "board.h"
#include "kernel_choice.h"
#include "libstate.h"
#include "projection_kernels.h"

namespace {

// The tier's kernel for both axes and the statistics that go with it.
struct Kernels {
  void (*project)(const ProjectionFrame& f, std::int32_t* rows, std::int32_t* cols);
  StatisticsFn statistics;
};

// The AVX2 kernel needs a frame of at least one chunk (32 pixels) across and at most 1024; other
// frames take the MMX kernel.
Kernels KernelsFor(KernelTier tier, int width) {
#if defined(ZARNEKTO_AVX2_KERNELS)
  if (tier == KernelTier::Avx2 && width >= kAvx2MinWidth && width <= kAvx2MaxWidth)
    return {ProjectAvx2, StatisticsAvx2};
#endif
#if defined(__MMX__)
  if (tier != KernelTier::Scalar) return {ProjectMmx, Statistics};
#endif
  (void)tier, (void)width;
  return {ProjectScalar, Statistics};
}

// The Y projection's statistics.
void RowStatistics(const ProjectionFrame& f, StatisticsFn statistics, const std::int32_t* rows,
                   ProjectionStats* stats) {
  Extremes e;
  statistics(rows, f.y0, f.y1, f.x1 - f.x0 + 1, e);
  stats->yMaxPos = static_cast<std::int16_t>(e.maxPos);
  stats->yMinPos = static_cast<std::int16_t>(e.minPos);
  stats->yMean = e.mean;
}

// The X projection's statistics.
void ColumnStatistics(const ProjectionFrame& f, StatisticsFn statistics, const std::int32_t* cols,
                      ProjectionStats* stats) {
  Extremes e;
  statistics(cols, f.x0, f.x1, f.y1 - f.y0 + 1, e);
  stats->xMaxPos = static_cast<std::int16_t>(e.maxPos);
  stats->xMinPos = static_cast<std::int16_t>(e.minPos);
  stats->xMean = e.mean;
}

// A point list in a buffer from command 322, drawn with image-processing command 214 and
// released with 323. `point(k)` gives point k of `count`. Answers -1 when the buffer is refused.
template <typename Point>
int DrawPointList(int count, Point point) {
  if (count <= 0) return 0;
  std::intptr_t buffer = TakeListMemory(std::int64_t{4} * count);
  if (!buffer) return -1;
  auto* list = reinterpret_cast<WaveformPoint*>(buffer);
  for (int k = 0; k < count; ++k) list[k] = point(k);
  VexaCommand214(2, count, buffer, 1, -1);
  ReturnListMemory(buffer);
  return 0;
}

WaveformPoint At(int x, int y) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// Where the waveforms go: frame positions divided by the display reduction, the X waveform
// measured up from three pixels above the bottom of `bottom` rows.
struct WaveformLayout {
  int reduction;  // 1 in the ordinary layout
  int bottom;     // the frame height, or the screen height in host display mode
};

WaveformLayout ChooseLayout(int frameHeight) {
  int hostDisplay = IsHostDisplay();
  if (hostDisplay == 0 || hostDisplay == NotSupported) return {1, frameHeight};
  // The board answers 0 (or a refusal) when it keeps no reduction: draw unreduced then.
  return {std::max(1, GetDisplayReduction()), GetScreenHeight()};
}

// The first and last multiple of s within [from, to] (from >= 0), as indices i of i x s.
void ReducedRange(int from, int to, int s, int& first, int& last) {
  first = (from + s - 1) / s;
  last = to / s;
}

// DrawProjectionWaveforms: half the mean grey level of each row (column) of the window.
int DrawProjectionWaveforms(const ProjectionFrame& f, int frameHeight, const std::int32_t* rows,
                            const std::int32_t* cols) {
  WaveformLayout layout = ChooseLayout(frameHeight);
  int s = layout.reduction, w = f.x1 - f.x0 + 1, h = f.y1 - f.y0 + 1, first, last;
  if (rows) {
    ReducedRange(f.y0, f.y1, s, first, last);
    int drawn = DrawPointList(last - first + 1, [&](int k) {
      int i = first + k;
      return At(rows[i * s] / (2 * w), i);
    });
    if (drawn != 0) return -1;
  }
  if (cols) {
    ReducedRange(f.x0, f.x1, s, first, last);
    return DrawPointList(last - first + 1, [&](int k) {
      int i = first + k;
      return At(i, layout.bottom - 3 - cols[i * s] / (2 * h));
    });
  }
  return 0;
}

bool WindowInFrame(const WindowRect& r, int width, int height) {
  return r.x0 >= 0 && r.y0 >= 0 && r.x0 <= r.x1 && r.y0 <= r.y1 && r.x1 < width && r.y1 < height;
}

}  // namespace

// In two passes: the extremes and the total (three independent chains), then the first position
// of each extreme.
void Statistics(const std::int32_t* sums, int first, int last, int pixels, Extremes& e) {
  std::int32_t max = 0, min = 255 * pixels, total = 0;
  for (int k = first; k <= last; ++k) {
    total += sums[k];
    max = std::max(max, sums[k]);
    min = std::min(min, sums[k]);
  }
  e = {first, first, total / (last - first + 1)};
  if (max > 0)
    while (sums[e.maxPos] != max) ++e.maxPos;
  if (min < 255 * pixels)
    while (sums[e.minPos] != min) ++e.minPos;
}

int ProjectWindow(int frameMemory, std::int32_t* yProjection, std::int32_t* xProjection,
                  ProjectionStats* stats, int drawWaveforms) {
  KernelTier tier = ChooseKernelTier();
  if (!yProjection && !xProjection) return -1;
  std::intptr_t address = GetFrameAddress(frameMemory);
  if (!IsUsableAddress(address)) return -1;
  int width = 0, height = 0;
  if (!GetFrameSize(&width, &height)) return -1;
  WindowRect r;
  if (GetWindowRectRecord(&r) != 0 || !WindowInFrame(r, width, height)) return -1;
  ProjectionFrame f{reinterpret_cast<const std::uint8_t*>(address), width, r.x0, r.y0, r.x1, r.y1};
  Kernels kernels = KernelsFor(tier, width);
  kernels.project(f, yProjection, xProjection);
  if (yProjection) RowStatistics(f, kernels.statistics, yProjection, stats);
  if (xProjection) ColumnStatistics(f, kernels.statistics, xProjection, stats);
  if (drawWaveforms == 0) return 0;
  return DrawProjectionWaveforms(f, height, yProjection, xProjection);
}
