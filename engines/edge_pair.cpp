// The edge-pair engine's work area, its lifetime, the two measuring entries and the edge marks.
#include "edge_pair.h"

#include <algorithm>
#include <array>

#include "board.h"
#include "edge_scan.h"

EdgePairWorkArea edgePairArea;

namespace {

EdgePairWorkArea& area = edgePairArea;

using BufferBlocks = std::array<std::intptr_t, kEdgePairBuffers>;

// The buffers in their order: samples, slope, sampleX, sampleY, the four flag buffers.
BufferBlocks HeldBuffers() {
  auto a = [](const void* p) { return reinterpret_cast<std::intptr_t>(p); };
  return {a(area.samples),  a(area.slope),    a(area.sampleX), a(area.sampleY),
          a(area.risePeak), a(area.fallPeak), a(area.greyMax), a(area.greyMin)};
}

void SetBuffers(const BufferBlocks& b) {
  auto words = [](std::intptr_t p) { return reinterpret_cast<std::int32_t*>(p); };
  auto bytes = [](std::intptr_t p) { return reinterpret_cast<std::uint8_t*>(p); };
  area.samples = words(b[0]);
  area.slope = words(b[1]);
  area.sampleX = words(b[2]);
  area.sampleY = words(b[3]);
  area.risePeak = bytes(b[4]);
  area.fallPeak = bytes(b[5]);
  area.greyMax = bytes(b[6]);
  area.greyMin = bytes(b[7]);
}

void ReleaseBuffers(const BufferBlocks& blocks) {
  for (std::intptr_t block : blocks) ReturnWorkMemory(block);
  SetBuffers({});
}

bool InFrame(int x, int y) {
  return x >= 0 && x < area.frameWidth && y >= 0 && y < area.frameHeight;
}

}  // namespace

int OpenEdgePairEngine() {
  // An open without the close before it would otherwise lose the buffers it still holds.
  ReleaseBuffers(HeldBuffers());
  // Without a usable frame size the engine stays closed: no buffer is asked for.
  if (!GetFrameSize(&area.frameWidth, &area.frameHeight)) return -1;
  area.capacity = std::max(area.frameWidth, area.frameHeight);
  BufferBlocks blocks{};
  for (std::intptr_t& block : blocks) block = TakeWorkMemory(std::int64_t{area.capacity} * 4);
  if (std::find(blocks.begin(), blocks.end(), 0) != blocks.end()) {
    ReleaseBuffers(blocks);
    return -1;
  }
  SetBuffers(blocks);
  area.state = kEdgePairOpen;
  ResetScan();
  return 0;
}

void CloseEdgePairEngine() {
  ReleaseBuffers(HeldBuffers());
  area.state = kEdgePairClosed;
}

int CheckEdgePairLine(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent) {
  if (!InFrame(x0, y0) || !InFrame(x1, y1)) return -2;
  if (x0 == x1 && y0 == y1) return -2;
  if (area.state != kEdgePairOpen) return -3;
  if (slopePercent < 0 || slopePercent > 100) return -4;
  if (levelPercent < 0 || levelPercent > 100) return -4;
  return 0;
}

int MeasureEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                     int lineCount, int pixelWidth, int pixelHeight, int lengthFactor,
                     EdgePairMeasures* measures) {
  if (int r = CheckEdgePairLine(x0, y0, x1, y1, slopePercent, levelPercent)) return r;
  if (lineCount < 1 || lineCount > 3) return -4;
  // A zero pixel width would divide by zero in every length.
  if (pixelWidth == 0) return -4;
  int minCount = kMaxEdgePairs;
  int r = ScanParallelLines(x0, y0, x1, y1, slopePercent, levelPercent, lineCount, [&](int s) {
    ComputePairMeasures(pixelWidth, pixelHeight, lengthFactor, &area.scanMeasures[s]);
    minCount = std::min(minCount, area.scanMeasures[s].count);
  });
  if (r != 0) return r;
  // Pairs are matched by index only; each mean truncates toward zero.
  for (int i = 0; i < minCount; ++i) {
    using Column = std::int32_t(EdgePairMeasures::*)[kMaxEdgePairs];
    auto mean = [&](Column column) {
      std::int64_t sum = 0;
      for (int s = 0; s < lineCount; ++s) sum += (area.scanMeasures[s].*column)[i];
      return static_cast<std::int32_t>(sum / lineCount);
    };
    measures->pitch[i] = mean(&EdgePairMeasures::pitch);
    measures->width[i] = mean(&EdgePairMeasures::width);
    measures->centreX[i] = mean(&EdgePairMeasures::centreX);
    measures->centreY[i] = mean(&EdgePairMeasures::centreY);
  }
  measures->count = minCount;
  return 0;
}

void CopyEdgePairs(EdgePairResult* result) {
  const int n = std::clamp(area.pairCount, 0, kMaxEdgePairs);
  result->count = n;
  std::copy_n(area.riseX, n, result->riseX);
  std::copy_n(area.riseY, n, result->riseY);
  std::copy_n(area.fallX, n, result->fallX);
  std::copy_n(area.fallY, n, result->fallY);
}

int LocateEdgePairs(int x0, int y0, int x1, int y1, int slopePercent, int levelPercent,
                    EdgePairResult* result) {
  // The line may reach outside the frame (only the pixels inside are sampled); the thresholds
  // must be percentages.
  if (slopePercent < 0 || slopePercent > 100 || levelPercent < 0 || levelPercent > 100) return -4;
  int r = ScanEdgePairs(x0, y0, x1, y1, slopePercent, levelPercent);
  CopyEdgePairs(result);
  return r;
}

void DrawEdgeCross(int x, int y) {
  DrawLine(x - 2, y, x + 2, y);
  DrawLine(x, y - 2, x, y + 2);
}

void DrawEdgePairMarks() {
  // A board that answers no factor (or nonsense) draws at full size.
  const int d = 16 * std::max(GetDisplayReduction(), 1);
  for (int i = 0; i < area.pairCount; ++i) {
    DrawEdgeCross(area.riseX[i] / d, area.riseY[i] / d);
    DrawEdgeCross(area.fallX[i] / d, area.fallY[i] / d);
  }
}
