// Host display mode: the monitor shows a display buffer in host memory, which the host fills and
// hands to the board with a transfer.
//   sim_hostdisplay.cpp: IsHostDisplay (328), GetDisplayReduction (329), GetDisplayRecord (268),
//   and
//                        the transfers behind image-processing commands 104 and 223 (vexa.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "memory.h"

namespace sim {

// The display record: 16 32-bit words owned by the board. Byte 48 (word 12) holds the address of
// the display buffer as a host-sized word, so on a 64-bit host it takes words 12 and 13; the other
// words are 0.
inline constexpr int kDisplayRecordWords = 16;
inline constexpr int kDisplayBufferAt = 48;
// The display buffer: screen width x screen height bytes (grey use); the binary use takes its
// first screen width x screen height / 8 bytes (32-bit words, leftmost pixel in the top bit).
inline constexpr size_t kDisplayBufferBytes = size_t{kScreenWidth} * kScreenHeight;
// A transfer stays under way for this many busy polls (104 get) before it is done, so that the
// host's wait loops run.
inline constexpr int kTransferBusyPolls = 2;

// The display buffer and the picture shown are made when first used: a board that never shows
// the host's display does not clear half a megabyte for them.
struct HostDisplay {
  int reduction = 0;  // 0: host display mode is off
  // What the monitor shows once a transfer has been made: grey levels, screen-sized.
  std::vector<std::uint8_t> shown;
  bool transferred = false;  // a transfer has been made (the monitor shows `shown`)
  int busyPolls = 0;         // busy polls left of the transfer under way

  bool On() const { return reduction > 0; }
  // The display record, naming the display buffer.
  const std::uint8_t* Record();
  // The display buffer (zeroed when made).
  std::uint8_t* Buffer();
  // Whether the monitor shows the display buffer instead of the frame memory.
  bool Showing() const { return On() && transferred; }
  // Transfers the whole buffer (it must be the board's own display buffer). Kind 0 shows it as
  // grey levels; kind 1 lays its set bits over the shown picture at `level` (0 to 255). False when
  // the mode is off, a transfer is under way, or the kind or the address is not the board's.
  bool Transfer(int kind, const void* from, int level);
  // Shows a rectangle (inclusive corners) of packed rows of bytes; false when the mode is off, a
  // transfer is under way or the rectangle is not on the screen.
  bool TransferRect(int x0, int y0, int x1, int y1, const std::uint8_t* rows);
  // One busy poll: true while the transfer is still under way.
  bool PollBusy();

 private:
  // The picture shown, made from black when first transferred.
  std::uint8_t* Shown();

  FrameBuffer record_, buffer_;
};

}  // namespace sim
