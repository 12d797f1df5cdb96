// The board's 3 x 3 averaging (456) in the tiers the build and the processor offer: rows of
// scalar words or of SSE2 vectors, or strips of AVX2 or AVX-512 vectors. Every tier gives the same
// bytes; the widest one the processor offers runs unless a tier is set (the tests run each).
//   imageops.cpp: the command, the scalar and SSE2 rows and the choice; averaging_strips.h: the
//                 strips' loop, for a vector width; imageops_avx2.cpp, imageops_avx512.cpp: the
//                 AVX2 and the AVX-512 frame.
#pragma once

#include <cstdint>

#include "memory.h"

namespace sim {

// A 3 x 3 sum is at most 9 x 255 = 2295; for sums up to that, the high half of sum x 7282
// (65538 / 9) is exactly sum / 9 truncated: the excess sum x 2 / 9 / 65536 stays below 1/9.
inline constexpr std::uint16_t kNinth = 7282;

enum class KernelTier { Scalar, Sse2, Avx2, Avx512 };

// Sets the tier the averaging runs from now on; a tier the build or the processor lacks falls
// back to the next narrower one. Answers the tier that runs.
KernelTier SetAveragingTier(KernelTier wanted);
// Back to the widest tier offered; answers it.
KernelTier AutoAveragingTier();

// The first and the last pixel of a row, copied as they are (the border of the averaged frame).
inline void CopyRowEnds(const std::uint8_t* source, std::uint8_t* destination) {
  destination[0] = source[0];
  destination[kFrameWidth - 1] = source[kFrameWidth - 1];
}

// The averaged frame's inner rows (1 to height - 2; the caller copies the first and the last)
// from a source frame that is not the destination: the averages in columns 1 to width - 2 and
// the row's ends copied, each row's while its lines are in the first-level cache (written before
// or after, each of the row's ends waited for a line of the destination).
// x86 builds only; the processor must offer AVX2, or AVX-512BW.
void AverageFrameAvx2(const std::uint8_t* source, std::uint8_t* destination);
void AverageFrameAvx512(const std::uint8_t* source, std::uint8_t* destination);

}  // namespace sim
