// Further entries of the edge-pair engine over the same work area: mean measures of one to three
// parallel lines and their length calibration, and band scans (each sample the mean of a strip
// of pixels across the line) with a fixed polarity (1: bright bars, 0: dark bars).
//
// Codes as in edge_pair.h; band entries also answer -4 for an even or non-positive band width or
// a polarity other than 0 and 1, and -1 when the board refuses the offset block.
#pragma once

#include "edge_pair.h"

int MeasureMeanEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                         int lineCount, int pixelWidth, int pixelHeight, EdgePairMeans* means);
// Mean width and pitch of the pairs of the last scan, with aspect correction and no length gain.
void ComputeMeanPairMeasures(int pixelWidth, int pixelHeight, EdgePairMeans* means);
// The gain in 1/256 that maps the measured means onto the reference lengths (either may be 0:
// not given). Writes means->lengthFactor (-1 when there is none) and answers 0 or -4.
int CalibrateLengthFactor(EdgePairMeans* means, int referencePitch, int referenceWidth);

int MeasureBandEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                         int bandWidth, int pixelWidth, int pixelHeight, int lengthFactor,
                         int polarity, EdgePairMeasures* measures);
int MeasureBandMeans(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                     int bandWidth, int pixelWidth, int pixelHeight, int polarity,
                     EdgePairMeans* means);
// Copies the pairs into the result whatever the scan answers, as LocateEdgePairs does.
int LocateBandEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                        int bandWidth, int polarity, EdgePairResult* result);

// One band scan: 0, -1, -3, -5 or -999. Band width 1 samples exactly as the plain scan.
int ScanBandEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                      int bandWidth, int polarity);

// The pixel steps of a walk of k = 1 to m steps across a line, along (a, b) = (dy, -dx);
// offsets[0] is the centre (0, 0).
struct BandOffset {
  int x;
  int y;
};
void PerpendicularOffsets(int a, int b, BandOffset* offsets, int m);
