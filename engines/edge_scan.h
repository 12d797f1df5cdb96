// One scan of one line by the edge-pair engine, in the work area of edge_pair.h: sample the
// line, differentiate, mark slope peaks and grey extremes, place edges to 1/16 pixel and pair
// them; and the per-pair measures of the last scan. The engine must be open.
#pragma once

#include <cstdint>

#include "edge_pair.h"

// The whole scan: 0, -3 (engine not open), -5 (more than 512 pairs) or -999 (no frame address).
// The end points may lie outside the frame; pixels outside it are skipped.
int ScanEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent);
// The measures of the pairs of the last scan; pixelWidth must not be 0.
void ComputePairMeasures(int pixelWidth, int pixelHeight, int lengthFactor,
                         EdgePairMeasures* measures);

// The stages, in the order a scan runs them.
// Sets angle, cosine and sine of the line direction with the board's arithmetic services.
void SetScanDirection(int x0, int y0, int x1, int y1);
// sampleCount = 0 and the four flag buffers cleared.
void ResetScan();
// Stores every pixel of the line inside the frame; -999 without a frame address, else 0.
int SampleLine(int x0, int y0, int x1, int y1);
void DifferentiateProfile();
void MarkSlopePeaks(int slopePercent);
void MarkGreyExtrema();
// Pairs by the first extreme of the line: bright bars when it is a darkest sample, dark bars when
// it is a brightest one. 0 or -5.
int PairEdges(int levelPercent);
// Pairs bright bars (polarity 1) or dark bars (0); edges before the first of the wanted kind are
// skipped. 0 or -5.
int PairEdgesByPolarity(int levelPercent, int polarity);
// The edge between darkest sample a and the following brightest b, stored as rising edge i.
void LocateRisingEdge(int a, int b, int i, int levelPercent);
// The edge between brightest sample a and the following darkest b, stored as falling edge i.
void LocateFallingEdge(int a, int b, int i, int levelPercent);

// Length of the vector (dx, dy) in 1/16 pixel of the x axis, dy first scaled by
// pixelHeight / pixelWidth, with the board's square root. Terms are formed in 64 bits and
// saturate at the largest 32-bit value, so extreme aspect factors cannot wrap.
std::int32_t AspectLength(std::int64_t dx, std::int64_t dy, int pixelWidth, int pixelHeight);

// The step across a line, one pixel per axis at most, along (dy, -dx).
struct LineStep {
  int x;
  int y;
};
LineStep PerpendicularStep(int x0, int y0, int x1, int y1);

// Halves a line vector until both parts fit 32 bits; the direction stays.
void FitVector(std::int64_t& dx, std::int64_t& dy);

// Scans lineCount (1 to 3) parallel lines, a step across the line apart: -1, 0, +1 steps from
// the given line for 3, -1 and 0 for 2, the line itself for 1. Calls measure(s) after scan s and
// stops at the first failing scan with its code. The shifted lines are not checked: pixels
// outside the frame are skipped.
template <typename Measure>
int ScanParallelLines(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                      int lineCount, Measure&& measure) {
  const LineStep step = lineCount == 1 ? LineStep{} : PerpendicularStep(x0, y0, x1, y1);
  const int back = lineCount / 2;
  x0 -= back * step.x;
  x1 -= back * step.x;
  y0 -= back * step.y;
  y1 -= back * step.y;
  for (int s = 0; s < lineCount; ++s) {
    if (int r = ScanEdgePairs(x0, y0, x1, y1, slopePercent, levelPercent)) return r;
    measure(s);
    x0 += step.x;
    x1 += step.x;
    y0 += step.y;
    y1 += step.y;
  }
  return 0;
}
