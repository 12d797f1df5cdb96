// The projection kernels of each tier (inside engines/ only). Every kernel writes the row sums of
// the window into rows[y0..y1] and its column sums into cols[x0..x1] (a null array skips the
// axis), touches no other entry, and gives exactly the sums of the scalar kernels.
#pragma once

#include <cstdint>

struct ProjectionFrame {
  const std::uint8_t* pixels;  // the frame address; pixel (x, y) at y * width + x
  int width;                   // also the row pitch; a multiple of 8
  int x0, y0, x1, y1;          // the window, inside the frame, x0 <= x1, y0 <= y1
};

// The statistics of one axis: the first positions of its largest and smallest sums, and the
// mean of its sums.
struct Extremes {
  int maxPos, minPos;
  std::int32_t mean;
};
// The statistics of sums[first..last], each a sum of `pixels` pixels, in ascending order: max
// starts at 0 and min at 255 x pixels; only a strictly larger (smaller) sum moves them, so ties
// keep the earliest position. The mean truncates toward zero. Every form gives the same. (Into
// `e`: GCC returns the three values through memory in a way that stalls their reading.)
using StatisticsFn = void (*)(const std::int32_t* sums, int first, int last, int pixels,
                              Extremes& e);
// The plain form, for every tier.
void Statistics(const std::int32_t* sums, int first, int last, int pixels, Extremes& e);

// 32-bit words: rows word by word from the row start, columns walked down one by one.
void ProjectScalar(const ProjectionFrame& f, std::int32_t* rows, std::int32_t* cols);
#if defined(__MMX__)
// 64-bit groups counted from the row start, masked at the window's edges; columns in 16-bit
// lanes flushed to 32 bits every 256 rows.
void ProjectMmx(const ProjectionFrame& f, std::int32_t* rows, std::int32_t* cols);
#endif
#if defined(ZARNEKTO_AVX2_KERNELS)
// 256-bit chunks, both axes in one pass over the frame. Needs a width of 32 to 1024.
inline constexpr int kAvx2MinWidth = 32, kAvx2MaxWidth = 1024;
void ProjectAvx2(const ProjectionFrame& f, std::int32_t* rows, std::int32_t* cols);
// Eight sums per step, for 8 to 1024 sums of 0 to 255 x pixels each, as the kernels give them
// (other counts take the plain form).
void StatisticsAvx2(const std::int32_t* sums, int first, int last, int pixels, Extremes& e);
#endif
