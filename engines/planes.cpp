// The frame memory names and the plane operations.
#include "planes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board.h"
#include "libstate.h"

namespace {

constexpr int kPlaneCount = 16;  // grey and binary frame memories 0 to 15

bool NameIs(const char (&field)[16], int selector, int n) {
  char name[13];
  FramePlaneName(selector, n, name);
  return std::strncmp(field, name, sizeof field) == 0;
}

std::intptr_t PlaneAddress(int selector, int n) {
  return selector == 0 ? GetFrameAddress(n) : GetBinaryAddress(n);
}

const char (&PlaneNameOf(const WindowEntry& entry, int selector))[16] {
  return selector == 0 ? entry.grayPlaneName : entry.binaryPlaneName;
}

// The number of the first (or last) frame memory of the kind with an address whose name is the
// entry's plane name; -1 when none is.
int MatchPlane(const WindowEntry& entry, int selector, bool last) {
  int found = -1;
  for (int n = 0; n < kPlaneCount; ++n) {
    if (!IsUsableAddress(PlaneAddress(selector, n)) ||
        !NameIs(PlaneNameOf(entry, selector), selector, n))
      continue;
    found = n;
    if (!last) break;
  }
  return found;
}

// One row of BinarizeWindow, word by word: the first word from bit x0 mod 32 on, the last up to
// bit x1 mod 32, the words between completely. Bit 31 - (x mod 32) is pixel x.
void BinarizeRow(const std::uint8_t* gray, std::uint32_t* words, int x0, int x1, int threshold) {
  for (int q = x0 / 32; q <= x1 / 32; ++q) {
    int from = std::max(x0, 32 * q), to = std::min(x1, 32 * q + 31);
    std::uint32_t mask = 0, bits = 0;
    for (int x = from; x <= to; ++x) {
      std::uint32_t bit = 1u << (31 - x % 32);
      mask |= bit;
      if (gray[x] >= threshold) bits |= bit;
    }
    words[q] = (words[q] & ~mask) | bits;
  }
}

// The rectangle BinarizeWindow works on; false when it does not lie inside the frame.
bool BinarizeRect(int width, int height, WindowRect& r) {
  if (AskCurrentInputMode() == -1) {
    GetDisplaySourceRect(&r.x0, &r.y0, &r.x1, &r.y1);
  } else if (GetWindowRectRecord(&r) != 0) {
    return false;
  }
  return r.x0 >= 0 && r.y0 >= 0 && r.x0 <= r.x1 && r.y0 <= r.y1 && r.x1 < width && r.y1 < height;
}

}  // namespace

void FramePlaneName(int selector, int n, char name[13]) {
  std::snprintf(name, 13, selector == 0 ? "GRAYMEM%x.SYS" : "BIN_MEM%x.SYS", n & 15);
}

int SelectWindowPlanes() {
  WindowEntry entry;
  if (FetchWindowEntry(GetCurrentWindow(), &entry) != 0) return -1;
  int gray = MatchPlane(entry, 0, false);
  if (gray >= 0) SelectGrayFrame(gray);
  int binary = MatchPlane(entry, 1, false);
  return binary >= 0 ? SelectBinaryFrame(binary) : -1;
}

int FindWindowPlane(int selector) {
  WindowEntry entry;
  if (FetchWindowEntry(GetCurrentWindow(), &entry) != 0) return 0;
  return std::max(0, MatchPlane(entry, selector == 0 ? 0 : 1, true));
}

int ClearFrameBits(int handle, unsigned mask) {
  auto* frame = reinterpret_cast<std::uint32_t*>(FramePixels(handle));
  if (!frame) return 0;
  int words = static_cast<int>(FrameBytes() / 4);
  std::uint32_t keep = ~((mask & 0xFFu) * 0x01010101u);
  for (int k = 0; k < words; ++k) frame[k] &= keep;
  return words;
}

int LoadPlaneFromBuffer(const void* buffer, int image, int format, int handle) {
  if (format != 32 && format != 1) return -1;
  std::intptr_t frame = format == 32 ? GetFrameAddress(handle) : GetBinaryAddress(handle);
  if (!IsUsableAddress(frame)) return -1;
  size_t pixels = FrameBytes();
  if (pixels == 0) return -1;
  size_t imageBytes = format == 32 ? pixels : pixels / 8;
  size_t words = format == 32 ? pixels / 4 : pixels / 32;
  const auto* from = static_cast<const std::uint8_t*>(buffer) + size_t(image) * imageBytes;
  std::memcpy(reinterpret_cast<void*>(frame), from, words * 4);
  return 0;
}

int BinarizeWindow(int binaryHandle, int grayHandle, int threshold) {
  const std::uint8_t* gray = FramePixels(grayHandle);
  std::uint32_t* binary = BinaryFramePixels(binaryHandle);
  if (!gray || !binary) return -1;
  int width = 0, height = 0;
  if (!GetFrameSize(&width, &height)) return -1;
  WindowRect r;
  if (!BinarizeRect(width, height, r)) return -1;
  // Binary rows take width / 32 words, so every row starts on a word.
  for (int y = r.y0; y <= r.y1; ++y)
    BinarizeRow(gray + size_t(y) * width, binary + size_t(y) * width / 32, r.x0, r.x1, threshold);
  return 0;
}
