// The edge-pair engine: its one work area, the result records, and the entries that measure pairs
// of opposite grey-level edges along a scan line of the current grey frame memory.
//
//   OpenEdgePairEngine    takes the eight buffers from the board's memory service; 0 or -1
//   CloseEdgePairEngine   returns them (pair positions survive)
//   MeasureEdgePairs      1 to 3 parallel scans, measures averaged by pair index
//   LocateEdgePairs       one scan of exactly the given line, raw edge positions
//   DrawEdgePairMarks     a cross on both edges of every pair of the last scan
//
// Codes: 0 success (also without pairs), -1 a buffer refused, -2 a line end outside the frame or
// start equal to end, -3 engine not open, -4 a threshold, line count or pixel width out of range
// (LocateEdgePairs checks only its thresholds, and leaves the result untouched when it refuses),
// -5 more than 512 pairs, -999 no frame address. Positions are in 1/16 pixel. The engine keeps
// its state in one global record and is not re-entrant.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kMaxEdgePairs = 512;

// The edge positions of one scan, 1/16 pixel (filled by LocateEdgePairs).
struct EdgePairResult {
  std::int32_t count;                 // pairs, 0 to 512
  std::int32_t riseX[kMaxEdgePairs];  // rising edge of pair i
  std::int32_t riseY[kMaxEdgePairs];
  std::int32_t fallX[kMaxEdgePairs];  // falling edge of pair i
  std::int32_t fallY[kMaxEdgePairs];
};

// The measures of the pairs of a scan, 1/16 pixel of the x axis (filled by MeasureEdgePairs).
struct EdgePairMeasures {
  std::int32_t count;                   // pairs, 0 to 512
  std::int32_t pitch[kMaxEdgePairs];    // centre of pair i - 1 to centre of pair i; 0 for pair 0
  std::int32_t width[kMaxEdgePairs];    // rising to falling edge of pair i
  std::int32_t centreX[kMaxEdgePairs];  // mid-point of the two edges
  std::int32_t centreY[kMaxEdgePairs];
};

static_assert(sizeof(EdgePairResult) == 4 + 4 * 4 * kMaxEdgePairs);
static_assert(offsetof(EdgePairResult, riseX) == 4);
static_assert(offsetof(EdgePairResult, riseY) == 4 + 4 * kMaxEdgePairs);
static_assert(offsetof(EdgePairResult, fallX) == 4 + 8 * kMaxEdgePairs);
static_assert(offsetof(EdgePairResult, fallY) == 4 + 12 * kMaxEdgePairs);
static_assert(sizeof(EdgePairMeasures) == sizeof(EdgePairResult));
static_assert(offsetof(EdgePairMeasures, pitch) == 4);
static_assert(offsetof(EdgePairMeasures, width) == 4 + 4 * kMaxEdgePairs);
static_assert(offsetof(EdgePairMeasures, centreX) == 4 + 8 * kMaxEdgePairs);
static_assert(offsetof(EdgePairMeasures, centreY) == 4 + 12 * kMaxEdgePairs);

// The mean measures of one line (the variants in edge_variants.h).
struct EdgePairMeans {
  std::int32_t count;         // pairs (several lines: the smallest count)
  std::int32_t meanPitch;     // mean distance of neighbouring pair centres
  std::int32_t meanWidth;     // mean distance of the two edges of a pair
  std::int32_t lengthFactor;  // written by CalibrateLengthFactor only: gain in 1/256, or -1
};

static_assert(sizeof(EdgePairMeans) == 16);

inline constexpr std::uint32_t kEdgePairOpen = 0x4F504F4B;    // "OPOK"
inline constexpr std::uint32_t kEdgePairClosed = 0x434C4F4B;  // "CLOK"
inline constexpr int kEdgePairBuffers = 8;

// The engine's state. Every buffer holds `capacity` entries: max(frameWidth, frameHeight), so that
// a line of the larger side fits even in a frame taller than wide.
struct EdgePairWorkArea {
  std::uint32_t state = 0;  // kEdgePairOpen while open, kEdgePairClosed after a close
  int frameWidth = 0;       // W at the last open; also the row pitch of frame memory
  int frameHeight = 0;      // H at the last open
  int capacity = 0;         // entries of every buffer

  std::int32_t* samples = nullptr;  // grey value of each sample
  std::int32_t* slope = nullptr;    // central difference, entries 1 to n - 2
  std::int32_t* sampleX = nullptr;  // pixel of each sample
  std::int32_t* sampleY = nullptr;
  std::uint8_t* risePeak = nullptr;  // 255 where a kept positive slope peak lies
  std::uint8_t* fallPeak = nullptr;  // 255 where a kept negative slope peak lies
  std::uint8_t* greyMax = nullptr;   // 255 at the brightest sample between rise and fall
  std::uint8_t* greyMin = nullptr;   // 255 at the darkest sample between fall and rise

  int sampleCount = 0;  // samples of the current scan
  int angle = 0;        // direction of the scan line, board angle unit
  int cosine = 0;       // of the direction, 32768 for 1
  int sine = 0;
  const std::uint8_t* pixels = nullptr;  // first pixel of the frame memory scanned

  int pairCount = 0;  // complete pairs of the last scan, 0 to 512
  std::int32_t riseX[kMaxEdgePairs] = {};
  std::int32_t riseY[kMaxEdgePairs] = {};
  std::int32_t fallX[kMaxEdgePairs] = {};
  std::int32_t fallY[kMaxEdgePairs] = {};

  EdgePairMeasures scanMeasures[3] = {};  // per parallel line of MeasureEdgePairs
  EdgePairMeans scanMeans[3] = {};        // per parallel line of MeasureMeanEdgePairs
};

extern EdgePairWorkArea edgePairArea;

int OpenEdgePairEngine();
void CloseEdgePairEngine();
int MeasureEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                     int lineCount, int pixelWidth, int pixelHeight, int lengthFactor,
                     EdgePairMeasures* measures);
int LocateEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                    EdgePairResult* result);
void DrawEdgePairMarks();
// The cross of one edge: (x - 2, y)-(x + 2, y), then (x, y - 2)-(x, y + 2).
void DrawEdgeCross(int x, int y);

// The checks every measuring entry makes first, in their order: -2, -3, -4 (the percentages), 0.
int CheckEdgePairLine(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent);
// Copies pairCount and the pair positions of the last scan into a result record.
void CopyEdgePairs(EdgePairResult* result);
