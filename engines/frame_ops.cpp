// The whole-frame operations by the chosen tier, and the 3 x 3 window filter.
#include "frame_ops.h"

#include <cstddef>
#include <cstdint>

#include "board.h"
#include "frame_kernels.h"
#include "kernel_choice.h"
#include "libstate.h"

namespace {

// The pixels at a board's answer, or null when it is no usable address.
std::uint8_t* Pixels(std::intptr_t address) {
  return IsUsableAddress(address) ? reinterpret_cast<std::uint8_t*>(address) : nullptr;
}

// The kernels of one tier and its group size.
struct FrameKernels {
  // Must equal the bytes a kernel advances per group, since callers divide the frame's byte count
  // by it: 640 x 480 = 307200 bytes are 76800 scalar groups or 38400 groups of 8.
  size_t groupBytes;
  void (*copyMasked)(const std::uint8_t*, std::uint8_t*, size_t, unsigned);
  void (*add)(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, size_t);
  void (*subtract)(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, size_t);
};

FrameKernels KernelsFor(KernelTier tier) {
#if defined(ZARNEKTO_AVX2_KERNELS)
  if (tier == KernelTier::Avx2) return {8, CopyMaskedAvx2, AddSaturatedAvx2, SubtractSaturatedAvx2};
#endif
#if defined(__MMX__)
  // Tested against Scalar rather than for Mmx, so an Avx2 request in a build without those kernels
  // still gets the MMX ones.
  if (tier != KernelTier::Scalar) return {8, CopyMaskedMmx, AddSaturatedMmx, SubtractSaturatedMmx};
#endif
  (void)tier;
  return {4, CopyMaskedScalar, AddSaturatedScalar, SubtractSaturatedScalar};
}

using CombineKernel = void (*)(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, size_t);

// The sum and the difference: the three addresses in order, the first missing one refuses.
int CombineFrames(int first, int second, int destination, CombineKernel FrameKernels::*kernel) {
  FrameKernels k = KernelsFor(ChooseKernelTier());
  std::uint8_t* a = Pixels(GetFrameAddress(first));
  if (!a) return -1;
  std::uint8_t* b = Pixels(GetFrameAddress(second));
  if (!b) return -1;
  std::uint8_t* d = Pixels(GetFrameAddress(destination));
  if (!d) return -1;
  size_t bytes = FrameBytes();
  if (bytes == 0) return -1;
  (k.*kernel)(a, b, d, bytes / k.groupBytes);
  return 0;
}

// The frame memory the filter writes: the destination, or a new one when it has none.
std::uint8_t* FilterDestination(int destination) {
  if (std::uint8_t* d = Pixels(GetFrameAddress(destination))) return d;
  int fresh = AllocFrameMemory();
  if (fresh < 0) return nullptr;
  return Pixels(GetFrameAddress(fresh));
}

}  // namespace

int CopyFrameMasked(int source, int destination, unsigned mask) {
  FrameKernels k = KernelsFor(ChooseKernelTier());
  std::uint8_t* s = Pixels(GetFrameAddress(source));
  if (!s) return -1;
  std::uint8_t* d = Pixels(GetFrameAddress(destination));
  if (!d) return -1;
  size_t bytes = FrameBytes();
  if (bytes == 0) return -1;
  // The kernels take exactly 255 as the plain copy, so higher bits must go first: 0x1FF becomes
  // 255 and copies.
  k.copyMasked(s, d, bytes / k.groupBytes, mask & 0xFF);
  return 0;
}

int AddFramesSaturated(int first, int second, int destination) {
  return CombineFrames(first, second, destination, &FrameKernels::add);
}

int SubtractFramesSaturated(int first, int second, int destination) {
  return CombineFrames(first, second, destination, &FrameKernels::subtract);
}

void FilterWindow3x3(int source, int destination) {
  WindowRect r;
  if (GetWindowRectRecord(&r) != 0) return;
  int width = 0, height = 0;
  if (!GetFrameSize(&width, &height)) return;
  // x1 and y1 are inclusive, so a value equal to the frame size is already outside.
  if (r.x0 < 0 || r.y0 < 0 || r.x1 >= width || r.y1 >= height) return;
  const std::uint8_t* s = Pixels(GetFrameAddress(source));
  if (!s) return;
  // Comes after the source check because it may obtain a frame memory, which a missing source
  // would leave unused.
  std::uint8_t* d = FilterDestination(destination);
  if (!d) return;
  auto at = [width](int x, int y) { return static_cast<std::ptrdiff_t>(y) * width + x; };
  // With y0 = 0 and y1 = 9, y runs from 0 to 6: rows 0 to 8 are read and rows 1 to 7 written. A
  // window of fewer than four rows or columns writes nothing.
  for (int y = r.y0; y <= r.y1 - 3; ++y) {
    for (int x = r.x0; x <= r.x1 - 3; ++x) {
      int top = s[at(x, y)] + s[at(x + 1, y)] + s[at(x + 2, y)];
      int middle = s[at(x, y + 1)] + s[at(x + 1, y + 1)] + s[at(x + 2, y + 1)];
      int bottom = s[at(x, y + 2)] + s[at(x + 1, y + 2)] + s[at(x + 2, y + 2)];
      // The weights add up to 27 over the nine samples, so all at 255 give 6885 >> 5 = 215 and no
      // clamp is needed. The result lands in the left column of the block; when source and
      // destination are the same memory, the next row reads it back as its top row.
      d[at(x, y + 1)] = static_cast<std::uint8_t>((2 * top + 3 * middle + 4 * bottom) >> 5);
    }
  }
}
