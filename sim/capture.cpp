// Capture sequences into listed frame memories and memory blocks.
#include "capture.h"

#include <algorithm>
#include <cstring>

#include "board_state.h"
#include "dispatch.h"

namespace sim {
namespace {

// Whether [address, address + bytes) is a frame memory of the kind or inside a lent block.
bool Known(const Board& b, std::intptr_t address, size_t bytes, bool binary) {
  for (int n = 0; n < kFrameCount; ++n) {
    const void* frame = binary ? static_cast<const void*>(b.frames.Binary(n))
                               : static_cast<const void*>(b.frames.Gray(n));
    if (frame && reinterpret_cast<std::intptr_t>(frame) == address) return true;
  }
  auto at = static_cast<std::uintptr_t>(address);
  auto it = b.blocks.live.upper_bound(at);
  if (it == b.blocks.live.begin()) return false;
  --it;
  return at + bytes <= it->first + it->second;
}

// The image's bits: set where the grey level is 128 or more.
void PackBits(const std::uint8_t* grey, std::uint32_t* words) {
  for (size_t i = 0; i < kGrayBytes / 32; ++i) {
    std::uint32_t w = 0;
    for (int bit = 0; bit < 32; ++bit)
      if (grey[32 * i + bit] >= 128) w |= 0x80000000u >> bit;
    words[i] = w;
  }
}

// 113 and 114: the list of places of one kind (word 2) and its length (word 4).
std::int32_t TakeList(Words w, const std::intptr_t*& list, int& count) {
  list = Ptr<const std::intptr_t>(w, 2);
  count = std::clamp(Int(w, 4), 0, kCaptureListMax);
  return Answer(w, 0);
}

std::int32_t GrayList(Board& b, Words w) {
  return TakeList(w, b.capture.gray, b.capture.grayCount);
}

std::int32_t BinaryList(Board& b, Words w) {
  return TakeList(w, b.capture.binary, b.capture.binaryCount);
}

// 271: count camera images in turn, each into the k-th place of each list handed over.
std::int32_t CaptureSequence(Board& b, Words w) {
  int count = std::clamp(Int(w, 1), 0, kCaptureListMax);
  CaptureLists& c = b.capture;
  for (int k = 0; k < count; ++k) {
    CameraImage image = b.camera.NextImage();
    ++b.camera.snaps;
    std::intptr_t grey = c.gray && k < c.grayCount ? c.gray[k] : 0;
    std::intptr_t binary = c.binary && k < c.binaryCount ? c.binary[k] : 0;
    if (grey && Known(b, grey, kGrayBytes, false)) {
      std::memcpy(reinterpret_cast<void*>(grey), image->data(), kGrayBytes);
      ++c.captured;
    }
    if (binary && Known(b, binary, kBinaryBytes, true)) {
      PackBits(image->data(), reinterpret_cast<std::uint32_t*>(binary));
      ++c.captured;
    }
  }
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::VexaCommand113, GrayList},
    {Cmd::VexaCommand114, BinaryList},
    {Cmd::CaptureSequence, CaptureSequence},
};

}  // namespace

const CommandTable kCaptureCommands = kHandlers;

}  // namespace sim
