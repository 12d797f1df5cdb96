// Capture sequences: the address lists the program hands over (image-processing commands 113 and
// 114) and CaptureSequence (271), which takes that many camera images in turn into the listed
// places.
//   capture.cpp: 113, 114, 271.
//
// A grey place receives the image's bytes; a binary place its bits (set where the grey level is
// 128 or more; 32-bit words, leftmost pixel in the top bit, as the binary frame memories keep
// them). The board writes only into memory it knows: a frame memory of the kind, or a memory
// block it lent (commands 320 and 322) large enough from the listed address on; any other place
// of a list is passed over.
#pragma once

#include <cstdint>

namespace sim {

inline constexpr int kCaptureListMax = 16;

struct CaptureLists {
  const std::intptr_t* gray = nullptr;    // as handed over with 113 (null: none)
  const std::intptr_t* binary = nullptr;  // with 114
  int grayCount = 0, binaryCount = 0;
  int captured = 0;  // images captured into a known place so far
};

}  // namespace sim
