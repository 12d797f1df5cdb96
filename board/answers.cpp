// Checks on the board's answers used as addresses, sizes and memory blocks.
#include "answers.h"

#include "catalogue.h"
#include "command_block.h"

namespace {

// Whether the board can take blocks back: unknown (-1) until the first request asks it.
int workReturnable = -1;
int listReturnable = -1;

// A release of no block is harmless to a board that has the release command, and answered
// NotSupported by one that has not.
bool CanReturn(int& known, int (*release)(std::intptr_t)) {
  if (known < 0) known = release(0) == NotSupported ? 0 : 1;
  return known == 1;
}

std::intptr_t Take(std::int64_t bytes, int& known, std::intptr_t (*take)(int),
                   int (*release)(std::intptr_t)) {
  if (bytes < 1 || bytes > kMaxWorkMemoryBytes) return 0;
  if (!CanReturn(known, release)) return 0;
  std::intptr_t block = take(static_cast<int>(bytes));
  return IsUsableAddress(block) ? block : 0;
}

}  // namespace

bool IsUsableAddress(std::intptr_t address) {
  return address > 0xFFFF;
}

bool IsPointerState(int state) {
  return (state >= 0 && state <= 2) || state == kPointerEscape;
}

bool IsHandle(int answer) {
  return answer >= 0;
}

bool GetFrameSize(int* width, int* height) {
  int w = GetFrameWidth();
  int h = GetFrameHeight();
  bool usable = w >= 1 && w <= kMaxFrameSide && h >= 1 && h <= kMaxFrameSide;
  *width = usable ? w : 0;
  *height = usable ? h : 0;
  return usable;
}

std::size_t FrameBytes() {
  int w = 0, h = 0;
  GetFrameSize(&w, &h);
  return static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

std::uint8_t* FramePixels(int handle) {
  std::intptr_t address = GetFrameAddress(handle);
  return IsUsableAddress(address) ? reinterpret_cast<std::uint8_t*>(address) : nullptr;
}

std::uint32_t* BinaryFramePixels(int handle) {
  std::intptr_t address = GetBinaryAddress(handle);
  return IsUsableAddress(address) ? reinterpret_cast<std::uint32_t*>(address) : nullptr;
}

std::intptr_t TakeWorkMemory(std::int64_t bytes) {
  return Take(bytes, workReturnable, AllocWorkMemory, FreeWorkMemory);
}

void ReturnWorkMemory(std::intptr_t block) {
  if (block) FreeWorkMemory(block);
}

std::intptr_t TakeListMemory(std::int64_t bytes) {
  return Take(bytes, listReturnable, AllocListMemory, FreeListMemory);
}

void ReturnListMemory(std::intptr_t block) {
  if (block) FreeListMemory(block);
}

void ForgetMemoryProbes() {
  workReturnable = -1;
  listReturnable = -1;
}
