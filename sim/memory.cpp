// Frame memories, screen size and tracked memory blocks.
#include "memory.h"

#include <cstdlib>
#include <cstring>

#include "board_state.h"
#include "dispatch.h"

namespace sim {

void AlignedFree::operator()(void* p) const {
  std::free(p);
}

FrameBuffer AllocateFrameBuffer(size_t bytes) {
  size_t rounded = (bytes + 63) / 64 * 64;
  auto* p = static_cast<std::uint8_t*>(std::aligned_alloc(64, rounded));
  std::memset(p, 0, rounded);
  return FrameBuffer(p);
}

std::uint8_t* FrameStore::Gray(int handle) const {
  if (handle == -1) handle = currentGray;
  if (handle < 0 || handle >= kFrameCount) return nullptr;
  if (handle == 0) Receive();
  return gray[handle].get();
}

void FrameStore::ReceiveIncoming() const {
  std::memcpy(gray[0].get(), incoming_->data(), kGrayBytes);
  incoming_.reset();
}

std::uint32_t* FrameStore::Binary(int handle) const {
  if (handle == -1) handle = currentBinary;
  if (handle < 0 || handle >= kFrameCount) return nullptr;
  return reinterpret_cast<std::uint32_t*>(binary[handle].get());
}

namespace {

std::intptr_t Address(const void* p) {
  return reinterpret_cast<std::intptr_t>(p);
}

std::int32_t GetFrameAddress(Board& b, Words w) {
  return Answer(w, Address(b.frames.Gray(Int(w, 1))));
}

std::int32_t GetBinaryAddress(Board& b, Words w) {
  return Answer(w, Address(b.frames.Binary(Int(w, 1))));
}

std::int32_t AllocFrameMemory(Board& b, Words w) {
  if (b.frames.handedOut >= b.settings.frameMemories) return Answer(w, -1);
  for (int n = 1; n < kFrameCount; ++n) {
    if (!b.frames.gray[n]) {
      b.frames.gray[n] = AllocateFrameBuffer(kGrayBytes);
      b.frames.binary[n] = AllocateFrameBuffer(kBinaryBytes);
      ++b.frames.handedOut;
      return Answer(w, n);
    }
  }
  return Answer(w, -1);
}

std::int32_t FreeFrameMemory(Board& b, Words w) {
  int n = Int(w, 1);
  if (n < 1 || n >= kFrameCount || !b.frames.gray[n]) return Answer(w, -1);
  b.frames.gray[n].reset();
  b.frames.binary[n].reset();
  --b.frames.handedOut;
  if (b.frames.currentGray == n) b.frames.currentGray = 0;
  if (b.frames.currentBinary == n) b.frames.currentBinary = 0;
  return Answer(w, 0);
}

std::int32_t GetCurrentGrayFrame(Board& b, Words w) {
  return Answer(w, b.frames.currentGray);
}
std::int32_t GetCurrentBinaryFrame(Board& b, Words w) {
  return Answer(w, b.frames.currentBinary);
}

// 315 and 316: make a grey or binary frame memory the current one; -1 when it does not exist.
std::int32_t SelectGrayFrame(Board& b, Words w) {
  int n = Int(w, 1);
  if (n < 0 || n >= kFrameCount || !b.frames.gray[n]) return Answer(w, -1);
  b.frames.currentGray = n;
  return Answer(w, 0);
}

std::int32_t SelectBinaryFrame(Board& b, Words w) {
  int n = Int(w, 1);
  if (n < 0 || n >= kFrameCount || !b.frames.binary[n]) return Answer(w, -1);
  b.frames.currentBinary = n;
  return Answer(w, 0);
}

std::int32_t FrameWidth(Board&, Words w) {
  return Answer(w, kFrameWidth);
}
std::int32_t FrameHeight(Board&, Words w) {
  return Answer(w, kFrameHeight);
}
std::int32_t ScreenWidth(Board&, Words w) {
  return Answer(w, kScreenWidth);
}
std::int32_t ScreenHeight(Board&, Words w) {
  return Answer(w, kScreenHeight);
}

// 320 and 322: a block of at least the count from the host's memory service, tracked.
std::int32_t AllocBlock(Board& b, Words w) {
  BlockStore& s = b.blocks;
  int request = ++s.requests;
  // A count the board's 32-bit word cannot hold, or a negative one, is refused, and so is one
  // beyond what the board's memory could ever give.
  std::intptr_t count = w[1];
  bool absurd = count < 0 || count > kLargestBlock;
  bool refused = absurd || (s.failAfter >= 0 && request > s.failAfter) || request == s.failAt;
  void* p = nullptr;
  if (!refused)
    p = b.services.allocate ? b.services.allocate(static_cast<std::uint32_t>(count ? count : 1))
                            : std::malloc(static_cast<size_t>(count ? count : 1));
  if (!p) {
    ++s.refused;
    return Answer(w, 0);
  }
  s.live[reinterpret_cast<std::uintptr_t>(p)] = static_cast<size_t>(count);
  ++s.handedOut;
  return Answer(w, Address(p));
}

// 321 and 323: returns a block; an address that was not handed out is counted and ignored.
std::int32_t FreeBlock(Board& b, Words w) {
  auto it = b.blocks.live.find(static_cast<std::uintptr_t>(w[1]));
  if (it == b.blocks.live.end()) {
    if (w[1] != 0) ++b.blocks.badReleases;
    return Answer(w, -1);
  }
  void* p = reinterpret_cast<void*>(it->first);
  if (b.services.release)
    b.services.release(p);
  else
    std::free(p);
  b.blocks.live.erase(it);
  ++b.blocks.returned;
  return Answer(w, 0);
}

std::int32_t ClearBinaryFrame(Board& b, Words w) {
  std::uint32_t* p = b.frames.Binary(Int(w, 1));
  if (!p) return Answer(w, -1);
  std::memset(p, 0, kBinaryBytes);
  b.Changed();
  return Answer(w, 0);
}

std::int32_t ClearGrayFrame(Board& b, Words w) {
  std::uint8_t* p = b.frames.Gray(Int(w, 1));
  if (!p) return Answer(w, -1);
  std::memset(p, 0, kGrayBytes);
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::GetFrameAddress, GetFrameAddress},
    {Cmd::GetBinaryAddress, GetBinaryAddress},
    {Cmd::AllocFrameMemory, AllocFrameMemory},
    {Cmd::FreeFrameMemory, FreeFrameMemory},
    {Cmd::GetCurrentGrayFrame, GetCurrentGrayFrame},
    {Cmd::GetCurrentBinaryFrame, GetCurrentBinaryFrame},
    {Cmd::SelectGrayFrame, SelectGrayFrame},
    {Cmd::SelectBinaryFrame, SelectBinaryFrame},
    {Cmd::GetFrameWidth, FrameWidth},
    {Cmd::GetFrameHeight, FrameHeight},
    {Cmd::AllocWorkMemory, AllocBlock},
    {Cmd::FreeWorkMemory, FreeBlock},
    {Cmd::AllocListMemory, AllocBlock},
    {Cmd::FreeListMemory, FreeBlock},
    {Cmd::BoardCommand326, ScreenWidth},
    {Cmd::BoardCommand327, ScreenHeight},
    {Cmd::ClearBinaryFrame, ClearBinaryFrame},
    {Cmd::ClearGrayFrame, ClearGrayFrame},
};

}  // namespace

const CommandTable kMemoryCommands = kHandlers;

}  // namespace sim
