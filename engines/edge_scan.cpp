// One scan of the edge-pair engine: sampling, slope, peak and extreme marks, edge placement and
// pairing, and the per-pair measures.
#include "edge_scan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "board.h"
#include "line_walk.h"

namespace {

EdgePairWorkArea& area = edgePairArea;

void StorePixel(int x, int y) {
  int n = area.sampleCount;
  area.sampleX[n] = x;
  area.sampleY[n] = y;
  area.samples[n] = area.pixels[static_cast<std::ptrdiff_t>(y) * area.frameWidth + x];
  area.sampleCount = n + 1;
}

// The pixels of a horizontal or vertical line inside the frame, in the order of the walk, without
// the walk: along a (x across, y down) from a0 towards a1 at the other coordinate b.
void SampleStraightLine(int x0, int y0, int x1, int y1) {
  const bool across = y0 == y1;
  const int a0 = across ? x0 : y0, a1 = across ? x1 : y1, b = across ? y0 : x0;
  const int aSize = across ? area.frameWidth : area.frameHeight;
  const int bSize = across ? area.frameHeight : area.frameWidth;
  const int step = a1 < a0 ? -1 : 1;
  const int first = step > 0 ? std::max(a0, 0) : std::min(a0, aSize - 1);
  const int last = step > 0 ? std::min(a1, aSize - 1) : std::max(a1, 0);
  if (b < 0 || b >= bSize || (last - first) * step < 0) return;
  const std::ptrdiff_t stride = across ? step : std::ptrdiff_t{step} * area.frameWidth;
  const std::uint8_t* pixel = area.pixels + (across ? std::ptrdiff_t{b} * area.frameWidth + first
                                                    : std::ptrdiff_t{first} * area.frameWidth + b);
  std::int32_t *xs = area.sampleX, *ys = area.sampleY, *samples = area.samples;
  int n = area.sampleCount;
  for (int a = first;; a += step, pixel += stride, ++n) {
    xs[n] = across ? a : b;
    ys[n] = across ? b : a;
    samples[n] = *pixel;
    if (a == last) break;
  }
  area.sampleCount = n + 1;
}

// An edge of pair i that either opens the pair (step 0) or completes it (step 1). Beyond the
// 512 stored pairs an opening edge is dropped and a completing one fails the scan.
enum class Edge { Rising, Falling };
bool PlaceEdge(Edge kind, int a, int b, int i, int q, int step) {
  if (i >= kMaxEdgePairs) return step == 0;
  if (kind == Edge::Rising)
    LocateRisingEdge(a, b, i, q);
  else
    LocateFallingEdge(a, b, i, q);
  return true;
}

// Edge i at the first crossing of the level from sample a towards b, rising (sign 1: a sample at
// or below the level followed by one at or above it) or falling (sign -1, the other way round),
// moved from its sample by the fraction f (1/16 of a step) along the scan direction. Without a
// crossing the edge stays on sample a.
void PlaceAtCrossing(std::int32_t* xs, std::int32_t* ys, int a, int b, int i, int level, int sign) {
  const std::int32_t* s = area.samples;
  xs[i] = 16 * area.sampleX[a];
  ys[i] = 16 * area.sampleY[a];
  const int target = sign * level;
  for (int k = a; k <= b; ++k) {
    const int here = sign * s[k];
    const int next = sign * s[k + 1];
    if (here <= target && next >= target) {
      const int f = next == here ? 0 : 16 * (target - here) / (next - here);
      xs[i] = 16 * area.sampleX[k] + area.cosine * f / 32768;
      ys[i] = 16 * area.sampleY[k] + area.sine * f / 32768;
      return;
    }
  }
}

// The dark level plus q percent of the amplitude to the bright one.
int LevelBetween(int dark, int bright, int q) {
  return static_cast<int>(dark + std::int64_t{q} * (bright - dark) / 100);
}

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// v squared, where any |v| above 46340 already makes a sum beyond the 32-bit range.
std::int64_t Square(std::int64_t v) {
  v = std::min<std::int64_t>(v < 0 ? -v : v, 46341);
  return v * v;
}

// The flags of a line are few (a peak or an extreme at each edge): the passes that act only at a
// flag look at words of kFlagWord of them and step over the words without one.
constexpr int kFlagWord = 8;
bool NoFlag(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t wa, wb;
  std::memcpy(&wa, a, sizeof wa);
  std::memcpy(&wb, b, sizeof wb);
  return (wa | wb) == 0;
}

}  // namespace

void FitVector(std::int64_t& dx, std::int64_t& dy) {
  while (std::llabs(dx) > std::numeric_limits<std::int32_t>::max() ||
         std::llabs(dy) > std::numeric_limits<std::int32_t>::max()) {
    dx /= 2;
    dy /= 2;
  }
}

void SetScanDirection(int x0, int y0, int x1, int y1) {
  std::int64_t dx = std::int64_t{x1} - x0;
  std::int64_t dy = std::int64_t{y1} - y0;
  FitVector(dx, dy);
  area.angle = BoardAngle(static_cast<int>(dx), static_cast<int>(dy));
  area.cosine = BoardCosine(area.angle);
  area.sine = BoardSine(area.angle);
}

void ResetScan() {
  area.sampleCount = 0;
  for (std::uint8_t* flags : {area.risePeak, area.fallPeak, area.greyMax, area.greyMin})
    if (flags) std::memset(flags, 0, static_cast<size_t>(area.capacity));
}

int ScanEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent) {
  if (area.state != kEdgePairOpen) return -3;
  SetScanDirection(x0, y0, x1, y1);
  ResetScan();
  if (SampleLine(x0, y0, x1, y1) == -999) return -999;
  DifferentiateProfile();
  MarkSlopePeaks(slopePercent);
  MarkGreyExtrema();
  return PairEdges(levelPercent);
}

int SampleLine(int x0, int y0, int x1, int y1) {
  area.pixels = FramePixels(-1);
  if (!area.pixels) return -999;
  // Only the pixels inside the frame are sampled, so the walk is clipped to it.
  if (x0 == x1 || y0 == y1)
    SampleStraightLine(x0, y0, x1, y1);
  else
    WalkLineInside(x0, y0, x1, y1, {0, 0, area.frameWidth - 1, area.frameHeight - 1}, StorePixel);
  return 0;
}

void DifferentiateProfile() {
  const std::int32_t* s = area.samples;
  for (int i = 1; i < area.sampleCount - 1; ++i) area.slope[i] = s[i + 1] - s[i - 1];
}

// The scan's loops read the work area through local pointers: a store into a flag buffer (bytes)
// could otherwise change any field of the area, and each field would be read again every step.
void MarkSlopePeaks(int p) {
  const int n = area.sampleCount;
  const std::int32_t* d = area.slope;
  std::uint8_t *risePeak = area.risePeak, *fallPeak = area.fallPeak;
  bool riseArmed = false;
  bool fallArmed = false;
  int maxRise = -256;
  int minFall = 256;
  for (int i = 2; i < n - 2; ++i) {
    int v = d[i];
    if (v > 0) {
      if (v > d[i - 1]) riseArmed = true;
      if (riseArmed && v > d[i + 1]) {
        risePeak[i] = 255;
        riseArmed = false;
        maxRise = std::max(maxRise, v);
      }
    } else if (v < 0) {
      if (v < d[i - 1]) fallArmed = true;
      if (fallArmed && v < d[i + 1]) {
        fallPeak[i] = 255;
        fallArmed = false;
        minFall = std::min(minFall, v);
      }
    }
  }
  const int riseLimit = static_cast<int>(std::int64_t{p} * maxRise / 100);
  const int fallLimit = static_cast<int>(std::int64_t{p} * minFall / 100);
  for (int word = 2; word < n - 2; word += kFlagWord) {
    const int end = std::min(word + kFlagWord, n - 2);
    if (end - word == kFlagWord && NoFlag(risePeak + word, fallPeak + word)) continue;
    for (int i = word; i < end; ++i) {
      if (risePeak[i] == 255 && d[i] < riseLimit) risePeak[i] = 0;
      if (fallPeak[i] == 255 && d[i] > fallLimit) fallPeak[i] = 0;
    }
  }
}

// After a rising peak only the maximum is followed (lo = -1 cannot be undercut), after a
// falling one only the minimum (hi = 256 cannot be exceeded), before the first peak both.
void MarkGreyExtrema() {
  const int n = area.sampleCount;
  const std::int32_t* samples = area.samples;
  const std::uint8_t *risePeak = area.risePeak, *fallPeak = area.fallPeak;
  std::uint8_t *greyMax = area.greyMax, *greyMin = area.greyMin;
  int hi = -1;
  int lo = 256;
  int hiPos = 1;
  int loPos = 1;
  for (int i = 1; i < n - 1; ++i) {
    if (risePeak[i] == 255) {
      greyMin[loPos] = 255;
      hi = -1;
      lo = -1;
    } else if (fallPeak[i] == 255) {
      greyMax[hiPos] = 255;
      hi = 256;
      lo = 256;
    }
    int v = samples[i];
    if (v > hi) {
      hi = v;
      hiPos = i;
    }
    if (v < lo) {
      lo = v;
      loPos = i;
    }
  }
  if (lo == -1)
    greyMax[hiPos] = 255;
  else if (hi == 256)
    greyMin[loPos] = 255;
}

// The first edge of the line decides the kind of bar: it is always of the wanted kind, so
// pairing with the polarity it implies skips nothing.
int PairEdges(int q) {
  for (int i = 1; i < area.sampleCount - 1; ++i) {
    if (area.greyMin[i] == 255) return PairEdgesByPolarity(q, 1);
    if (area.greyMax[i] == 255) return PairEdgesByPolarity(q, 0);
  }
  area.pairCount = 0;
  return 0;
}

int PairEdgesByPolarity(int q, int polarity) {
  const int riseStep = polarity == 1 ? 0 : 1;
  const int fallStep = polarity == 1 ? 1 : 0;
  int lastMin = 0;
  int lastMax = 0;
  int pairIndex = 0;
  bool placed = false;
  const int n = area.sampleCount;
  const std::uint8_t *greyMin = area.greyMin, *greyMax = area.greyMax;
  for (int word = 1; word < n - 1; word += kFlagWord) {
    const int end = std::min(word + kFlagWord, n - 1);
    if (end - word == kFlagWord && NoFlag(greyMin + word, greyMax + word)) continue;
    for (int i = word; i < end; ++i) {
      const bool atMin = greyMin[i] == 255;
      if (!atMin && greyMax[i] != 255) continue;
      // A darkest sample ends a falling edge from the last brightest one, and the other way round.
      const int from = atMin ? lastMax : lastMin;
      const int firstOfPolarity = atMin ? 0 : 1;
      if (from != 0 && (placed || polarity == firstOfPolarity)) {
        const int step = atMin ? fallStep : riseStep;
        if (!PlaceEdge(atMin ? Edge::Falling : Edge::Rising, from, i, pairIndex, q, step)) {
          area.pairCount = kMaxEdgePairs;
          return -5;
        }
        pairIndex += step;
        placed = true;
      }
      (atMin ? lastMin : lastMax) = i;
    }
  }
  area.pairCount = pairIndex;
  return 0;
}

void LocateRisingEdge(int a, int b, int i, int q) {
  const std::int32_t* s = area.samples;
  PlaceAtCrossing(area.riseX, area.riseY, a, b, i, LevelBetween(s[a], s[b], q), 1);
}

// The level is again the dark level plus q percent of the amplitude.
void LocateFallingEdge(int a, int b, int i, int q) {
  const std::int32_t* s = area.samples;
  PlaceAtCrossing(area.fallX, area.fallY, a, b, i, LevelBetween(s[b], s[a], q), -1);
}

std::int32_t AspectLength(std::int64_t dx, std::int64_t dy, int pixelWidth, int pixelHeight) {
  std::int64_t ey = std::int64_t{pixelHeight} * dy / pixelWidth;
  return BoardSquareRoot(ClampToInt32(Square(dx) + Square(ey)));
}

void ComputePairMeasures(int pixelWidth, int pixelHeight, int lengthFactor, EdgePairMeasures* m) {
  const int n = area.pairCount;
  m->count = n;
  auto scaled = [&](std::int64_t dx, std::int64_t dy) {
    std::int64_t length = AspectLength(dx, dy, pixelWidth, pixelHeight);
    return ClampToInt32(lengthFactor * length / 256);
  };
  for (int i = 0; i < n; ++i) {
    const std::int32_t* rx = area.riseX;
    const std::int32_t* ry = area.riseY;
    const std::int32_t* fx = area.fallX;
    const std::int32_t* fy = area.fallY;
    m->width[i] = scaled(std::abs(rx[i] - fx[i]), std::abs(ry[i] - fy[i]));
    if (i == 0) {
      m->pitch[0] = 0;
    } else {
      // The sums are halved before the absolute value is taken.
      int px = std::abs(((rx[i] - rx[i - 1]) + (fx[i] - fx[i - 1])) / 2);
      int py = std::abs(((ry[i] - ry[i - 1]) + (fy[i] - fy[i - 1])) / 2);
      m->pitch[i] = scaled(px, py);
    }
    m->centreX[i] = (rx[i] + fx[i]) / 2;
    m->centreY[i] = (ry[i] + fy[i]) / 2;
  }
}

LineStep PerpendicularStep(int x0, int y0, int x1, int y1) {
  std::int64_t dx = std::int64_t{x1} - x0;
  std::int64_t dy = std::int64_t{y1} - y0;
  LineStep step{};
  if (!(3 * dy * dy < dx * dx)) step.x = dy > 0 ? 1 : -1;
  if (!(3 * dx * dx < dy * dy)) step.y = dx > 0 ? -1 : 1;
  return step;
}
