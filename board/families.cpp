// Host operations of the image-processing family and the remaining user commands.
#include "families.h"

#include <cstring>

#include "answers.h"
#include "basics.h"
#include "catalogue.h"
#include "hostdisplay.h"

namespace {

int Word(const CommandBlock& block, int k) {
  return static_cast<std::int32_t>(block.word[k]);
}

// A get form (word 1 = 1) whose answer words 2 and 3 go into host variables.
template <int Code>
int GetPair(int* first, int* second) {
  // SendBlock leaves the whole answer in this block, where Send would give back a single word;
  // both variables are written whatever word 0 says.
  CommandBlock block;
  bridge::SendBlock<Family::Vexa, Code>(block, 1);
  *first = Word(block, 2);
  *second = Word(block, 3);
  return Word(block, 0);
}

// The record starts zeroed, so a word the board leaves unwritten reads as 0; k must be 0 to 30.
int Query399(int k) {
  std::int32_t record[31] = {};
  VexaCommand399(record);
  return record[k];
}

}  // namespace

int VexaCommand50Get(int* first, int* second) {
  return GetPair<50>(first, second);
}

int VexaCommand51Get(int* first, int* second) {
  return GetPair<51>(first, second);
}

int VexaCommand115Get(int* first, int* second) {
  return GetPair<115>(first, second);
}

int VexaCommand300(int* v1, int* v2, int* v3, int* v4) {
  CommandBlock block;
  SendVexa300(block);
  *v1 = Word(block, 1);
  *v2 = Word(block, 2);
  *v3 = Word(block, 3);
  *v4 = Word(block, 4);
  return Word(block, 0);
}

int VexaCommand311(int index, int selector, void* answer) {
  CommandBlock block;
  SendVexa311(block, index, selector);
  if (selector == 0) *static_cast<unsigned char*>(answer) = block.word[2] & 0xFF;
  if (selector == 1) *static_cast<int*>(answer) = Word(block, 2);
  return Word(block, 0);
}

int VexaCommand312(int index, int selector, void* data) {
  // Only selector 0 reads through data and only selector 1 writes through it, so other selectors
  // may pass null.
  int byte = selector == 0 ? *static_cast<const unsigned char*>(data) : 0;
  CommandBlock block;
  SendVexa312(block, index, selector, byte);
  if (selector == 1) *static_cast<int*>(data) = Word(block, 2);
  return Word(block, 0);
}

int VexaCommand399Word18() {
  return Query399(18);
}

int VexaCommand399Word19() {
  return Query399(19);
}

int VexaCommand399Word20() {
  return Query399(20);
}

int VexaCommand21Set(int value) {
  return SendVexa21Set(value == 0 ? 1 : 0);
}

int VexaCommand4Set(int v1, int v2) {
  if (AskCurrentInputMode() == -1) return -1;
  return SendVexa4Set(v1, v2);
}

int VexaCommand4Get(int v) {
  if (AskCurrentInputMode() == -1) return -1;
  return SendVexa4Get(v);
}

int BoardCommand566(int value, std::uint8_t byte) {
  // The mask drops the sign as well: an answer of -1 comes out as 255.
  return SendCommand566(value, byte) & 0xFF;
}

int TransferRectangle(int frame, int x0, int y0, int x1, int y1) {
  std::intptr_t source = GetFrameAddress(frame);
  int screenW = GetScreenWidth(), screenH = GetScreenHeight();
  // The corners are inclusive, so x1 may be at most screenW - 1 and a single pixel has x0 equal to
  // x1.
  if (!IsUsableAddress(source) || x0 < 0 || x1 >= screenW || y0 < 0 || y1 >= screenH || x0 > x1 ||
      y0 > y1)
    return -1;
  // The rows are read at the screen's pitch: the last one must lie inside the frame memory.
  if (std::int64_t{y1} * screenW + x1 >= static_cast<std::int64_t>(FrameBytes())) return -1;
  int width = x1 - x0 + 1, height = y1 - y0 + 1;
  // The product is taken in 64 bits, so TakeWorkMemory checks the true size against its limit
  // before narrowing it.
  std::intptr_t block = TakeWorkMemory(std::int64_t{width} * height);
  if (block == 0) return -1;
  auto* rows = reinterpret_cast<std::uint8_t*>(block);
  const auto* in = reinterpret_cast<const std::uint8_t*>(source);
  // The rows are packed without gaps while the source steps by the screen width: with width 640,
  // x0 = 10 and y0 = 2, the first byte read is at 2 * 640 + 10 = 1290.
  for (int r = 0; r < height; ++r)
    std::memcpy(rows + size_t(r) * width, in + size_t(y0 + r) * screenW + x0, size_t(width));
  // Lets an earlier transfer finish before this one is sent.
  WaitForTransfer();
  int sent = VexaCommand223(x0, y0, x1, y1, block);
  // The board may still be reading the block after 223 answers 0, so it is released only once the
  // transfer is over; after any other answer there is no wait.
  if (sent == 0) WaitForTransfer();
  ReturnWorkMemory(block);
  return sent == 0 ? 0 : -1;
}
