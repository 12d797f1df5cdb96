// Host operations over the video, overlay drawing and file commands.
#include "video.h"

#include <cstring>

#include "answers.h"
#include "basics.h"
#include "catalogue.h"
#include "hostdisplay.h"
#include "startup.h"

// Turns requests for camera input, overlay drawing, captures and file lengths into board commands.
// The two captures that build address lists do so for the kinds in the flag word and share one
// sender, which hands the lists over before it captures. Two pieces of state outlive a call: the
// overlay slots, where a nonzero entry owns a block until it is restored, and the capture buffers,
// filled by PrepareCapture and emptied by ReleaseCapture. StartBoardSystem has to run first, since
// the flag word and input mode are read through the library state address it stores.
std::intptr_t OverlaySaveSlots[kOverlaySaveSlotCount];

namespace {

bool InputModeRefused() {
  return AskCurrentInputMode() == -1;
}

// An outline of four lines with command 366.
void OutlineRect(int x0, int y0, int x1, int y1) {
  BoardCommand366(x0, y0, x1, y0, -1);
  BoardCommand366(x1, y0, x1, y1, -1);
  BoardCommand366(x1, y1, x0, y1, -1);
  BoardCommand366(x0, y1, x0, y0, -1);
}

// The address lists of a capture sequence, one per kind.
struct CaptureLists {
  std::intptr_t gray[kCaptureMax] = {};
  std::intptr_t binary[kCaptureMax] = {};
};

// Hands the lists of the kinds in the flag word over (113, 114) and captures.
int SendCaptureSequence(const std::intptr_t* gray, const std::intptr_t* binary, int count,
                        int mode) {
  // Read again here, so the flag word must still name the kinds the caller built its lists for; a
  // list left out by the caller is null or holds zeros.
  int kinds = TheLibraryState().flagWord;
  if (kinds & kGrayKind) VexaCommand113(0, reinterpret_cast<std::intptr_t>(gray), 0, count);
  if (kinds & kBinaryKind) VexaCommand114(0, reinterpret_cast<std::intptr_t>(binary), 0, count);
  return CaptureSequence(count, mode);
}

// The blocks of PrepareCapture and the input mode of BeginCapture, kept until they are released.
struct CaptureBuffers {
  std::intptr_t gray = 0, binary = 0;
  int inputMode = 0;
};
CaptureBuffers captureBuffers;

// Releases a kept block, if there is one.
void ReleaseKept(std::intptr_t& block) {
  ReturnWorkMemory(block);
  // Zeroed so that a second release does not pass on the address of a block already given back.
  block = 0;
}

}  // namespace

int BoardCommand260(int value) {
  return InputModeRefused() ? -1 : SendCommand260(value);
}

int BoardCommand261(int value) {
  return InputModeRefused() ? -1 : SendCommand261(value);
}

int BoardCommand269(int v1, int v2) {
  int result = SendCommand269(v1, v2);
  if (result != 0) return result;
  // Reset before the polling, or a value left from earlier could end the wait at once.
  VexaCommand10Set(0);
  while (VexaCommand10Get() < 1) {
  }
  // volatile keeps the compiler from dropping the empty loop.
  volatile int count = 0;
  while (count < 5000) count = count + 1;
  return result;
}

int BoardCommand367(int value) {
  return SendCommand367(value == 0 ? -1 : value);
}

int SaveOverlayRect(int x0, int y0, int x1, int y1, int planes) {
  int slot = 0;
  while (slot < kOverlaySaveSlotCount && OverlaySaveSlots[slot] != 0) ++slot;
  if (slot == kOverlaySaveSlotCount) return -1;
  int result = -1;
  // Widened to 64 bits before subtracting, so that far-apart corners cannot overflow an int.
  std::int64_t width = std::int64_t{x1} - x0 + 1, height = std::int64_t{y1} - y0 + 1;
  // One bit per pixel, with a spare byte for the partial one: 20 pixels by 10 rows take (20 / 8 +
  // 1) x 10 + 20 = 50 bytes.
  std::intptr_t block = TakeWorkMemory((width / 8 + 1) * height + 20);
  // A refused block stores 0, which leaves the slot free.
  OverlaySaveSlots[slot] = block;
  if (block != 0) {
    BoardCommand361(x0, y0, x1, y1, planes, block);
    result = slot;
  }
  // Must follow command 361, which would otherwise save the cleared rectangle.
  FillRect(x0, y0, x1, y1, planes, 0);
  return result;
}

int RestoreOverlayRect(int slot) {
  if (slot < 0 || slot >= kOverlaySaveSlotCount || OverlaySaveSlots[slot] == 0) return -1;
  BoardCommand365(OverlaySaveSlots[slot]);
  int result = FreeWorkMemory(OverlaySaveSlots[slot]);
  // The slot is freed whatever the release answered.
  OverlaySaveSlots[slot] = 0;
  return result;
}

int DrawFramedText(int x, int y, const char* text) {
  // Allows 8 pixels a character: "ABCD" at 10, 20 gives the corner 58, 44.
  int x1 = x + 16 + 8 * static_cast<int>(std::strlen(text)), y1 = y + 24;
  if (x < 0 || y < 0 || x1 > GetScreenWidth() - 1 || y1 > GetScreenHeight() - 1) return -1;
  for (int inset = 0; inset < 3; ++inset) OutlineRect(x + inset, y + inset, x1 - inset, y1 - inset);
  return VexaCommand201(1, 16, 1, 0, 0, x + 8, y + 20, text);
}

int CaptureFrameSequence(int first, int count, int mode) {
  if (count < 1 || count > kCaptureMax) return -1;
  int kinds = TheLibraryState().flagWord;
  // With -1 the two kinds may start at different numbers; otherwise both start at first.
  int gray = first == -1 ? GetCurrentGrayFrame() : first;
  int binary = first == -1 ? GetCurrentBinaryFrame() : first;
  CaptureLists lists;
  for (int k = 0; k < count; ++k) {
    if (kinds & kGrayKind) lists.gray[k] = GetFrameAddress(gray + k);
    if (kinds & kBinaryKind) lists.binary[k] = GetBinaryAddress(binary + k);
    if (((kinds & kGrayKind) && !IsUsableAddress(lists.gray[k])) ||
        ((kinds & kBinaryKind) && !IsUsableAddress(lists.binary[k])))
      return -1;
  }
  return SendCaptureSequence(lists.gray, lists.binary, count, mode);
}

int CaptureAddressSequence(std::intptr_t grayBase, std::intptr_t binaryBase, int count, int mode) {
  if (count < 1 || count > kCaptureMax) return -1;
  int kinds = TheLibraryState().flagWord;
  int bytes = count * static_cast<int>(sizeof(std::intptr_t));
  std::intptr_t grayList = (kinds & kGrayKind) ? TakeWorkMemory(bytes) : 0;
  std::intptr_t binaryList = (kinds & kBinaryKind) ? TakeWorkMemory(bytes) : 0;
  int result = -1;
  // A list of 0 is a failure only for a kind the flag word names. When one list is refused, the
  // other is still released below.
  if (((kinds & kGrayKind) == 0 || grayList != 0) &&
      ((kinds & kBinaryKind) == 0 || binaryList != 0)) {
    std::intptr_t frameBytes = std::intptr_t{GetFrameWidth()} * GetFrameHeight();
    auto* gray = reinterpret_cast<std::intptr_t*>(grayList);
    auto* binary = reinterpret_cast<std::intptr_t*>(binaryList);
    for (int k = 0; k < count; ++k) {
      if (gray) gray[k] = grayBase + k * frameBytes;
      // Multiplied before dividing: for 512 x 480 frames, image 2 starts 491520 / 8 = 61440 bytes
      // after the base.
      if (binary) binary[k] = binaryBase + k * frameBytes / 8;
    }
    result = SendCaptureSequence(gray, binary, count, mode);
  }
  ReleaseKept(grayList);
  ReleaseKept(binaryList);
  return result;
}

int CaptureSequenceWhenIdle(int count, int mode) {
  if (InputModeRefused()) return -1;
  WaitForTransfer();
  int result = CaptureSequence(count, mode);
  WaitForTransfer();
  return result;
}

int PrepareCapture(std::intptr_t grayList, std::intptr_t binaryList, int count) {
  if (InputModeRefused()) return 0;
  WaitForTransfer();
  int kinds = TheLibraryState().flagWord;
  std::int64_t bytes = std::int64_t{GetFrameHeight()} * 16 * count;
  if (kinds & kGrayKind) {
    captureBuffers.gray = TakeWorkMemory(bytes);
    if (captureBuffers.gray == 0) return -1;
    VexaCommand113(0, grayList, captureBuffers.gray, count);
  }
  if (kinds & kBinaryKind) {
    captureBuffers.binary = TakeWorkMemory(bytes);
    // A grey block taken above stays kept and handed over after this failure, until
    // ReleaseCapture.
    if (captureBuffers.binary == 0) return -1;
    VexaCommand114(0, binaryList, captureBuffers.binary, count);
  }
  return 0;
}

int ReleaseCapture() {
  if (InputModeRefused()) return 0;
  ReleaseKept(captureBuffers.gray);
  ReleaseKept(captureBuffers.binary);
  return 0;
}

int BeginCapture(std::intptr_t grayList, std::intptr_t binaryList, int count) {
  // Remembered before PrepareCapture can refuse, so EndCapture has this call's mode to send in
  // either case.
  captureBuffers.inputMode = TheLibraryState().inputMode;
  return PrepareCapture(grayList, binaryList, count);
}

int EndCapture() {
  ReleaseCapture();
  return BoardCommand202(captureBuffers.inputMode, 0);
}

int ImageFileSize(const char* name) {
  int file = FileOpen(name, "R");
  if (file == 0) return 0;
  int length = FileLength(file);
  // Closed before the length is judged, so an empty file does not stay open.
  int closed = FileClose(file);
  return length != 0 && closed == 0 ? length : 0;
}
