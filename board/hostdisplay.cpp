// The host display buffer operations and FreezeVideo's refresh of the host display.
#include "hostdisplay.h"

#include <algorithm>
#include <cstring>

#include "answers.h"
#include "basics.h"
#include "catalogue.h"
#include "startup.h"

namespace {

constexpr int kDisplayBufferAt = 48;  // display record: the buffer address (a host word)

// The display buffer, or null when host display mode is off (a board without the query has
// none) or the board names no usable record or buffer.
std::uint8_t* DisplayBuffer() {
  int hostDisplay = IsHostDisplay();
  if (hostDisplay == 0 || hostDisplay == NotSupported) return nullptr;
  std::intptr_t record = GetDisplayRecord();
  if (!IsUsableAddress(record)) return nullptr;
  std::intptr_t address = 0;
  std::memcpy(&address, reinterpret_cast<const char*>(record) + kDisplayBufferAt, sizeof address);
  return IsUsableAddress(address) ? reinterpret_cast<std::uint8_t*>(address) : nullptr;
}

bool UsableSide(int side) {
  return side >= 1 && side <= kMaxFrameSide;
}

// The frame and screen sizes; a copy runs only when the board answers all four usably.
struct Sizes {
  int frameW = GetFrameWidth(), frameH = GetFrameHeight();
  int screenW = GetScreenWidth(), screenH = GetScreenHeight();
  bool Usable() const {
    return UsableSide(frameW) && UsableSide(frameH) && UsableSide(screenW) && UsableSide(screenH);
  }
};

int ClearWords(std::uint8_t* buffer, int screenW, int screenH) {
  if (!UsableSide(screenW) || !UsableSide(screenH)) return -1;
  int words = screenW * screenH / 4;
  std::memset(buffer, 0, size_t(words) * 4);
  return words;
}

// TransferDisplay of the whole buffer between two waits for the board.
int Show(int kind, int last) {
  std::uint8_t* buffer = DisplayBuffer();
  if (!buffer) return -1;
  WaitForTransfer();
  if (TransferDisplay(kind, reinterpret_cast<std::intptr_t>(buffer), last) != 0) return -1;
  WaitForTransfer();
  return 0;
}

const std::uint32_t* Words(std::intptr_t address) {
  return reinterpret_cast<const std::uint32_t*>(address);
}

// Pixels x0 .. x0 + 32 * count - 1 of a binary row, k = x0 mod 32 bits into the word at `at`:
// each output word joins a word shifted left by k with the next one shifted right by 32 - k. The
// last word of a row takes its low bits from the word after the row's last copied word; where
// that word would lie past the end of the frame memory (`end` words), it counts as 0, so that
// nothing outside the frame memory is read. With the copy's word count that word is always
// inside the row when the frame width is a multiple of 32.
void ShiftWords(const std::uint32_t* in, size_t at, size_t end, int k, int count,
                std::uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    size_t next = at + size_t(i) + 1;
    std::uint32_t low = next < end ? in[next] >> (32 - k) : 0;
    out[i] = in[at + size_t(i)] << k | low;
  }
}

// One sampled row of a reduced copy: source row y goes into buffer row `row`.
struct SampledRow {
  std::intptr_t source;
  std::uint8_t* buffer;
  const Sizes& s;
  int step, y, row;
};

// The reduced copies: the checks, the cleared buffer, the frame memory's address (looked up after
// the clear), then every step-th row of the frame memory while it fits the screen.
template <typename CopyRow>
int Reduce(std::intptr_t (*lookup)(int), int frame, CopyRow copyRow) {
  std::uint8_t* buffer = DisplayBuffer();
  if (!buffer) return -1;
  int step = GetDisplayReduction();
  if (step <= 0) return -1;
  Sizes s;
  if (!s.Usable()) return -1;
  ClearWords(buffer, s.screenW, s.screenH);
  std::intptr_t source = lookup(frame);
  if (!IsUsableAddress(source)) return -1;
  for (int y = 0, row = 0; y < s.frameH && row < s.screenH; y += step, ++row)
    copyRow(SampledRow{source, buffer, s, step, y, row});
  return 0;
}

}  // namespace

void WaitForTransfer() {
  while (IsTransferBusy() != 0) {
  }
}

int FreezeVideo(int snap) {
  int result = SendFreezeVideo(snap);
  if (result == 0 && AskCurrentInputMode() == -1 && snap == 1) RefreshCurrentFrames();
  return result;
}

int RefreshCurrentFrames() {
  int kinds = TheLibraryState().flagWord, result = -1;
  if (kinds & kGrayKind) result = RefreshDisplay(GetCurrentGrayFrame(), kGrayKind, 1);
  if (kinds & kBinaryKind) result = RefreshDisplay(GetCurrentBinaryFrame(), kBinaryKind, 1);
  return result;
}

std::intptr_t GetDisplayBufferAddress() {
  std::uint8_t* buffer = DisplayBuffer();
  return buffer ? reinterpret_cast<std::intptr_t>(buffer) : -1;
}

int ClearDisplayBuffer() {
  std::uint8_t* buffer = DisplayBuffer();
  return buffer ? ClearWords(buffer, GetScreenWidth(), GetScreenHeight()) : -1;
}

int ShowGrayDisplay() {
  return Show(0, 0);
}

int ShowBinaryDisplay() {
  return Show(1, 255);
}

int CopyGrayToDisplay(int frame, int x0, int y0, int, int) {
  std::uint8_t* buffer = DisplayBuffer();
  if (!buffer || x0 < 0 || y0 < 0) return -1;
  std::intptr_t source = GetFrameAddress(frame);
  if (!IsUsableAddress(source)) return -1;
  Sizes s;
  if (!s.Usable()) return -1;
  int columns = std::min(x0 + s.screenW, s.frameW) - x0;
  int rows = std::min(y0 + s.screenH, s.frameH) - y0;
  const auto* in = reinterpret_cast<const std::uint8_t*>(source) + size_t(y0) * s.frameW + x0;
  for (int r = 0; r < rows && columns > 0; ++r)
    std::memcpy(buffer + size_t(r) * s.screenW, in + size_t(r) * s.frameW, size_t(columns));
  return 0;
}

int CopyBinaryToDisplay(int frame, int x0, int y0, int, int) {
  std::uint8_t* buffer = DisplayBuffer();
  if (!buffer || x0 < 0 || y0 < 0) return -1;
  std::intptr_t source = GetBinaryAddress(frame);
  if (!IsUsableAddress(source)) return -1;
  Sizes s;
  if (!s.Usable()) return -1;
  int inPitch = s.frameW / 32, outPitch = s.screenW / 32;
  int count = std::min(s.screenW, s.frameW - x0) / 32;
  int rows = std::min(s.screenH, s.frameH - y0);
  size_t end = size_t(inPitch) * s.frameH;
  const std::uint32_t* in = Words(source);
  auto* out = reinterpret_cast<std::uint32_t*>(buffer);
  int k = x0 % 32;
  for (int r = 0; r < rows && count > 0; ++r) {
    size_t at = size_t(y0 + r) * inPitch + x0 / 32;
    std::uint32_t* row = out + size_t(r) * outPitch;
    if (k == 0) {
      std::memcpy(row, in + at, size_t(count) * 4);
    } else {
      ShiftWords(in, at, end, k, count, row);
    }
  }
  return 0;
}

int ReduceGrayToDisplay(int frame) {
  return Reduce(GetFrameAddress, frame, [](const SampledRow& r) {
    const auto* line = reinterpret_cast<const std::uint8_t*>(r.source) + size_t(r.y) * r.s.frameW;
    std::uint8_t* out = r.buffer + size_t(r.row) * r.s.screenW;
    for (int x = 0, column = 0; x < r.s.frameW && column < r.s.screenW; x += r.step)
      out[column++] = line[x];
  });
}

int ReduceBinaryToDisplay(int frame) {
  return Reduce(GetBinaryAddress, frame, [](const SampledRow& r) {
    int inPitch = r.s.frameW / 32, outPitch = r.s.screenW / 32;
    const std::uint32_t* line = Words(r.source) + size_t(r.y) * inPitch;
    auto* out = reinterpret_cast<std::uint32_t*>(r.buffer) + size_t(r.row) * outPitch;
    for (int x = 0, bit = 0; x < r.s.frameW && bit < outPitch * 32; x += r.step, ++bit)
      if (line[x / 32] >> (31 - x % 32) & 1) out[bit / 32] |= 0x80000000u >> (bit % 32);
  });
}

int RefreshDisplayWindow(int kinds, int show, int frame, int x0, int y0, int x1, int y1) {
  int result = -1;
  if (kinds & kGrayKind) {
    result = CopyGrayToDisplay(frame, x0, y0, x1, y1);
    if (result == 0 && show == 1) result = ShowGrayDisplay();
  }
  if (kinds & kBinaryKind) {
    result = CopyBinaryToDisplay(frame, x0, y0, x1, y1);
    if (result == 0 && show == 1) result = ShowBinaryDisplay();
  }
  return result;
}

int RefreshDisplay(int frame, int kinds, int reduced) {
  if (reduced == 0) {
    const WindowRect& source = TheLibraryState().displaySourceRect;
    return RefreshDisplayWindow(kinds, 1, frame, source.x0, source.y0, source.x1, source.y1);
  }
  int result = -1;
  if (kinds & kGrayKind) {
    ReduceGrayToDisplay(frame);
    result = ShowGrayDisplay();
  }
  if (kinds & kBinaryKind) {
    ReduceBinaryToDisplay(frame);
    result = ShowBinaryDisplay();
  }
  return result;
}
