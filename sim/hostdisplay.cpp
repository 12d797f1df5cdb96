// Host display mode: the display record and buffer, the transfers, and commands 328, 329, 268.
#include "hostdisplay.h"

#include <cstring>

#include "board_state.h"
#include "dispatch.h"

namespace sim {

HostDisplay::HostDisplay() {
  // The record holds the address of the buffer itself, the same pointer Transfer later compares
  // with its source. It is copied as bytes, so kDisplayBufferAt need not be aligned.
  auto address = reinterpret_cast<std::intptr_t>(buffer.get());
  std::memcpy(record.get() + kDisplayBufferAt, &address, sizeof address);
}

bool HostDisplay::Transfer(int kind, const void* from, int level) {
  // A refused transfer changes nothing. The source must be the start of the buffer, not a place
  // inside it.
  if (!On() || busyPolls > 0 || from != buffer.get() || (kind != 0 && kind != 1)) return false;
  if (kind == 0) {
    std::memcpy(shown.data(), buffer.get(), kDisplayBufferBytes);
  } else {
    // Kind 1 holds one bit per pixel, the highest bit of each word first: pixel 33 is bit 30 of
    // word 1. Set bits paint the level, and clear bits leave the shown pixel as it was.
    const auto* words = reinterpret_cast<const std::uint32_t*>(buffer.get());
    for (size_t i = 0; i < kDisplayBufferBytes; ++i)
      if (words[i / 32] >> (31 - i % 32) & 1) shown[i] = static_cast<std::uint8_t>(level);
  }
  transferred = true;
  // The next kTransferBusyPolls calls of PollBusy answer true, and both transfers refuse until the
  // count is back at 0.
  busyPolls = kTransferBusyPolls;
  return true;
}

bool HostDisplay::TransferRect(int x0, int y0, int x1, int y1, const std::uint8_t* rows) {
  if (!On() || busyPolls > 0 || x0 < 0 || y0 < 0 || x1 >= kScreenWidth || y1 >= kScreenHeight ||
      x0 > x1 || y0 > y1)
    return false;
  // Both corners are inside the rectangle, so x0 = 10 and x1 = 12 take 3 bytes a row, and the rows
  // follow each other without padding.
  size_t width = size_t(x1 - x0 + 1);
  for (int y = y0; y <= y1; ++y, rows += width)
    std::memcpy(&shown[size_t(y) * kScreenWidth + x0], rows, width);
  transferred = true;
  busyPolls = kTransferBusyPolls;
  return true;
}

bool HostDisplay::PollBusy() {
  if (busyPolls == 0) return false;
  --busyPolls;
  return true;
}

namespace {

std::int32_t IsHostDisplay(Board& b, Words w) {
  return Answer(w, b.hostDisplay.On() ? 1 : 0);
}

// The engines divide drawing positions by the factor, so with the mode off it is 1, never 0.
std::int32_t GetDisplayReduction(Board& b, Words w) {
  return Answer(w, b.hostDisplay.On() ? b.hostDisplay.reduction : 1);
}

std::int32_t GetDisplayRecord(Board& b, Words w) {
  return Answer(w, reinterpret_cast<std::intptr_t>(b.hostDisplay.record.get()));
}

const CommandHandler kHandlers[] = {
    {Cmd::GetDisplayRecord, GetDisplayRecord},
    {Cmd::IsHostDisplay, IsHostDisplay},
    {Cmd::GetDisplayReduction, GetDisplayReduction},
};

}  // namespace

const CommandTable kHostDisplayCommands = kHandlers;

}  // namespace sim
