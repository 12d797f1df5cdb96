// The edge-pair engine's variants: mean measures and their calibration, band scans with a fixed
// polarity.
#include "edge_variants.h"

#include <algorithm>
#include <cstdlib>

#include "board.h"
#include "edge_scan.h"
#include "line_walk.h"

namespace {

// Samples a scan line either plainly or as the mean of a strip across it, runs the shared edge
// stages over the work area, and reduces the resulting pairs to means, per-pair measures or raw
// positions. The entries check their arguments, run a scan and then read pairCount and the edge
// positions it left in the area, so a result must be taken before the next scan overwrites them.
// The calibration works only on a means record filled earlier and touches no engine state.
EdgePairWorkArea& area = edgePairArea;

std::int32_t Sum(const std::int32_t* column, int n) {
  std::int32_t sum = 0;
  for (int i = 0; i < n; ++i) sum += column[i];
  return sum;
}

bool InFrame(int x, int y) {
  return x >= 0 && x < area.frameWidth && y >= 0 && y < area.frameHeight;
}

// The mean grey value of the band pixels inside the frame, stored as the sample of (x, y); no
// sample when none is inside. Every offset is tested on its own, so a band whose centre lies
// outside the frame reads only pixels inside it. A sample beyond the buffers is dropped (only a
// line with ends outside the frame can reach that far).
void StoreBandSample(int x, int y, const BandOffset* offsets, int m) {
  int sum = 0;
  int count = 0;
  auto add = [&](int px, int py) {
    if (!InFrame(px, py)) return;
    sum += area.pixels[static_cast<std::ptrdiff_t>(py) * area.frameWidth + px];
    ++count;
  };
  add(x, y);
  for (int k = 1; k <= m; ++k) {
    add(x + offsets[k].x, y + offsets[k].y);
    add(x - offsets[k].x, y - offsets[k].y);
  }
  // The divisor is the number of pixels really read, so a strip cut by the frame border is not
  // darkened. With m = 1 and greys 100, 104 and 110 the sample is 314 / 3 = 104; with the last one
  // outside it is 204 / 2 = 102.
  if (count == 0 || area.sampleCount >= area.capacity) return;
  const int n = area.sampleCount;
  area.sampleX[n] = x;
  area.sampleY[n] = y;
  area.samples[n] = sum / count;
  area.sampleCount = n + 1;
}

int SampleBand(int x0, int y0, int x1, int y1, int bandWidth) {
  area.pixels = FramePixels(-1);
  if (!area.pixels) return -999;
  // Offsets beyond the larger frame side never reach a pixel of a line inside the frame.
  const int m = std::clamp((bandWidth - 1) / 2, 0, area.capacity);
  // One entry more than m, because entry 0 is the centre. The block is needed only during the walk
  // and goes back to the board right after it.
  std::intptr_t block = TakeWorkMemory((std::int64_t{m} + 1) * std::int64_t{sizeof(BandOffset)});
  if (!block) return -1;
  auto* offsets = reinterpret_cast<BandOffset*>(block);
  std::int64_t dx = std::int64_t{x1} - x0;
  std::int64_t dy = std::int64_t{y1} - y0;
  // The offsets take int arguments, while the difference of two int coordinates may need 33 bits.
  // Halving keeps the direction, and afterwards -dx fits too.
  FitVector(dx, dy);
  PerpendicularOffsets(static_cast<int>(dy), static_cast<int>(-dx), offsets, m);
  // A centre more than m pixels outside the frame has no band pixel inside it.
  const WalkBounds near{-m, -m, std::int64_t{area.frameWidth} - 1 + m,
                        std::int64_t{area.frameHeight} - 1 + m};
  WalkLineInside(x0, y0, x1, y1, near, [&](int x, int y) { StoreBandSample(x, y, offsets, m); });
  ReturnWorkMemory(block);
  return 0;
}

bool BadBand(int bandWidth, int polarity) {
  // An odd width splits into the centre and equal halves: 5 gives m = 2 on either side.
  return bandWidth <= 0 || bandWidth % 2 == 0 || (polarity != 0 && polarity != 1);
}

}  // namespace

int MeasureMeanEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                         int lineCount, int pixelWidth, int pixelHeight, EdgePairMeans* means) {
  if (int r = CheckEdgePairLine(x0, y0, x1, y1, slopePercent, levelPercent)) return r;
  if (lineCount < 1 || lineCount > 3 || pixelWidth == 0) return -4;
  // No scan can report more pairs than this, so the first one already replaces it.
  int minCount = kMaxEdgePairs;
  int r = ScanParallelLines(x0, y0, x1, y1, slopePercent, levelPercent, lineCount, [&](int s) {
    ComputeMeanPairMeasures(pixelWidth, pixelHeight, &area.scanMeans[s]);
    minCount = std::min(minCount, area.scanMeans[s].count);
  });
  // The means record is written only after every line has succeeded; until then the results stay
  // in scanMeans.
  if (r != 0) return r;
  int pitch = 0;
  int width = 0;
  for (int s = 0; s < lineCount; ++s) {
    pitch += area.scanMeans[s].meanPitch;
    width += area.scanMeans[s].meanWidth;
  }
  means->meanPitch = pitch / lineCount;
  means->meanWidth = width / lineCount;
  means->count = minCount;
  return 0;
}

void ComputeMeanPairMeasures(int pixelWidth, int pixelHeight, EdgePairMeans* means) {
  const int n = area.pairCount;
  if (n == 0) {
    means->count = means->meanPitch = means->meanWidth = 0;
    return;
  }
  int wx = std::abs(Sum(area.riseX, n) - Sum(area.fallX, n));
  int wy = std::abs(Sum(area.riseY, n) - Sum(area.fallY, n));
  int px = 0;
  int py = 0;
  // A single pair has no neighbour, so its pitch stays 0 and its sums already are its width; last
  // would be 0 as a divisor.
  if (n > 1) {
    wx /= n;
    wy /= n;
    const int last = n - 1;
    // The distances between neighbouring centres add up to last centre minus first, so the inner
    // pairs cancel out. Rises 0, 100, 200 and falls 40, 140, 240 give (200 + 200) / 2 / 2 = 100,
    // and the width above is |300 - 420| / 3 = 40.
    px = std::abs(((area.riseX[last] - area.riseX[0]) + (area.fallX[last] - area.fallX[0])) / 2 /
                  last);
    py = std::abs(((area.riseY[last] - area.riseY[0]) + (area.fallY[last] - area.fallY[0])) / 2 /
                  last);
  }
  means->meanWidth = AspectLength(wx, wy, pixelWidth, pixelHeight);
  means->meanPitch = AspectLength(px, py, pixelWidth, pixelHeight);
  means->count = n;
}

int CalibrateLengthFactor(EdgePairMeans* means, int referencePitch, int referenceWidth) {
  const std::int64_t p = referencePitch;
  const std::int64_t w = referenceWidth;
  const std::int64_t pitch = means->meanPitch;
  const std::int64_t width = means->meanWidth;
  std::int64_t value = -1;
  if (p != 0 && w != 0) {
    // With both references given, both means must be nonzero, and the two gains are averaged.
    // References 400 and 100 against means 200 and 64 give (512 + 400) / 2 = 456, where 256 is a
    // gain of 1.
    if (pitch != 0 && width != 0) value = (p * 256 / pitch + w * 256 / width) / 2;
  } else if (p != 0) {
    if (pitch != 0) value = p * 256 / pitch;
  } else if (w != 0) {
    if (width != 0) value = w * 256 / width;
  }
  // This also catches a quotient truncated to 0 and a negative reference.
  if (value < 1 || value > 65535) value = -1;
  means->lengthFactor = static_cast<std::int32_t>(value);
  return value == -1 ? -4 : 0;
}

int MeasureBandEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                         int bandWidth, int pixelWidth, int pixelHeight, int lengthFactor,
                         int polarity, EdgePairMeasures* measures) {
  if (int r = CheckEdgePairLine(x0, y0, x1, y1, slopePercent, levelPercent)) return r;
  if (BadBand(bandWidth, polarity) || pixelWidth == 0) return -4;
  int r = ScanBandEdgePairs(x0, y0, x1, y1, slopePercent, levelPercent, bandWidth, polarity);
  // The caller's record is filled only after a successful scan.
  if (r == 0) ComputePairMeasures(pixelWidth, pixelHeight, lengthFactor, measures);
  return r;
}

int MeasureBandMeans(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                     int bandWidth, int pixelWidth, int pixelHeight, int polarity,
                     EdgePairMeans* means) {
  if (int r = CheckEdgePairLine(x0, y0, x1, y1, slopePercent, levelPercent)) return r;
  if (BadBand(bandWidth, polarity) || pixelWidth == 0) return -4;
  int r = ScanBandEdgePairs(x0, y0, x1, y1, slopePercent, levelPercent, bandWidth, polarity);
  if (r == 0) ComputeMeanPairMeasures(pixelWidth, pixelHeight, means);
  return r;
}

int LocateBandEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                        int bandWidth, int polarity, EdgePairResult* result) {
  if (int r = CheckEdgePairLine(x0, y0, x1, y1, slopePercent, levelPercent)) return r;
  if (BadBand(bandWidth, polarity)) return -4;
  int r = ScanBandEdgePairs(x0, y0, x1, y1, slopePercent, levelPercent, bandWidth, polarity);
  CopyEdgePairs(result);
  return r;
}

int ScanBandEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                      int bandWidth, int polarity) {
  if (area.state != kEdgePairOpen) return -3;
  SetScanDirection(x0, y0, x1, y1);
  // Must precede sampling: samples are appended at sampleCount, and the later stages only add
  // marks to the flag buffers, apart from dropping weak slope peaks.
  ResetScan();
  int r = bandWidth == 1 ? SampleLine(x0, y0, x1, y1) : SampleBand(x0, y0, x1, y1, bandWidth);
  if (r != 0) return r;
  DifferentiateProfile();
  MarkSlopePeaks(slopePercent);
  MarkGreyExtrema();
  // The caller's polarity replaces the choice by first extreme, so a leading edge of the other
  // kind is skipped instead of opening a pair.
  return PairEdgesByPolarity(levelPercent, polarity);
}

void PerpendicularOffsets(int a, int b, BandOffset* offsets, int m) {
  const std::int64_t ua = std::llabs(a);
  const std::int64_t ub = std::llabs(b);
  const bool xMajor = ub < ua;
  // The major offset grows by one per step; the minor one follows a line walk.
  const std::int64_t major = xMajor ? ua : ub;
  const std::int64_t minor = xMajor ? ub : ua;
  // Starting at half the major part rounds the minor offset to the nearest pixel. For a = 4, b = 2
  // the steps are (1, 0), (2, 1), (3, 1), (4, 2).
  std::int64_t e = major / 2;
  int other = 0;
  offsets[0] = {0, 0};
  for (int k = 1; k <= m; ++k) {
    e -= minor;
    if (e < 0) {
      e += major;
      ++other;
    }
    offsets[k] = xMajor ? BandOffset{k, other} : BandOffset{other, k};
    // The walk runs on absolute values, so the signs are put back per entry.
    if (a < 0) offsets[k].x = -offsets[k].x;
    if (b < 0) offsets[k].y = -offsets[k].y;
  }
}
