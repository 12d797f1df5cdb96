// Host display mode: the display record and buffer, the transfers, and commands 328, 329, 268.
#include "sim_hostdisplay.h"

#include <cstring>

#include "board_state.h"
#include "dispatch.h"

namespace sim {

// Holds the picture that the host draws for the monitor and answers the commands that tell the
// host about it. The host gets the record's address from GetDisplayRecord, finds the buffer's
// address inside it and fills the buffer; Transfer then brings that into the shown picture, while
// TransferRect takes its rows straight from the caller. Both set busyPolls and refuse another
// transfer until PollBusy has counted it down to 0.
const std::uint8_t* HostDisplay::Record() {
  if (!record_) {
    record_ = AllocateFrameBuffer(kDisplayRecordWords * 4);
    auto address = reinterpret_cast<std::intptr_t>(Buffer());
    std::memcpy(record_.get() + kDisplayBufferAt, &address, sizeof address);
  }
  return record_.get();
}

std::uint8_t* HostDisplay::Buffer() {
  if (!buffer_) buffer_ = AllocateFrameBuffer(kDisplayBufferBytes);
  return buffer_.get();
}

std::uint8_t* HostDisplay::Shown() {
  if (shown.empty()) shown.assign(kDisplayBufferBytes, 0);
  return shown.data();
}

bool HostDisplay::Transfer(int kind, const void* from, int level) {
  if (!On() || busyPolls > 0 || from != Buffer() || (kind != 0 && kind != 1)) return false;
  std::uint8_t* picture = Shown();
  if (kind == 0) {
    std::memcpy(picture, Buffer(), kDisplayBufferBytes);
  } else {
    const auto* words = reinterpret_cast<const std::uint32_t*>(Buffer());
    // One bit per pixel, highest bit first: pixel 33 is word 1 shifted right by 30. Clear bits
    // leave the picture as it was, so binary transfers at different levels add up.
    for (size_t i = 0; i < kDisplayBufferBytes; ++i)
      if (words[i / 32] >> (31 - i % 32) & 1) picture[i] = static_cast<std::uint8_t>(level);
  }
  transferred = true;
  busyPolls = kTransferBusyPolls;
  return true;
}

bool HostDisplay::TransferRect(int x0, int y0, int x1, int y1, const std::uint8_t* rows) {
  if (!On() || busyPolls > 0 || x0 < 0 || y0 < 0 || x1 >= kScreenWidth || y1 >= kScreenHeight ||
      x0 > x1 || y0 > y1)
    return false;
  // Both corners belong to the rectangle: x0 = 10 and x1 = 19 give 10 bytes per row.
  size_t width = size_t(x1 - x0 + 1);
  std::uint8_t* picture = Shown();
  for (int y = y0; y <= y1; ++y, rows += width)
    std::memcpy(picture + size_t(y) * kScreenWidth + x0, rows, width);
  transferred = true;
  busyPolls = kTransferBusyPolls;
  return true;
}

// After a transfer sets busyPolls to 2, two polls answer true and the third false.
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
  return Answer(w, reinterpret_cast<std::intptr_t>(b.hostDisplay.Record()));
}

const CommandHandler kHandlers[] = {
    {Cmd::GetDisplayRecord, GetDisplayRecord},
    {Cmd::IsHostDisplay, IsHostDisplay},
    {Cmd::GetDisplayReduction, GetDisplayReduction},
};

}  // namespace

const CommandTable kHostDisplayCommands = kHandlers;

}  // namespace sim
