// Host operations over the screen, pointer and frame memory basics.
#include "basics.h"

#include <cstring>

#include "answers.h"
#include "board_texts.h"
#include "catalogue.h"
#include "startup.h"

int GetScreenWidth() {
  int width = BoardCommand326();
  return width == NotSupported ? GetFrameWidth() : width;
}

int GetScreenHeight() {
  int height = BoardCommand327();
  return height == NotSupported ? GetFrameHeight() : height;
}

int FillScreen(int planes, int value) {
  int width = GetScreenWidth();
  int height = GetScreenHeight();
  // FillRect takes the last column and row, not a size: a 640 x 480 screen is filled from (0, 0)
  // to (639, 479).
  return FillRect(0, 0, width - 1, height - 1, planes, value);
}

int ClearPlanes(int planes) {
  // The clears run in turn and the last one sent gives the answer: with planes 33 all three run
  // and ClearGrayFrame's result is returned.
  int result = FillScreen(planes, 0);
  if (planes & 1) result = ClearBinaryFrame(-1);
  if (planes & 32) result = ClearGrayFrame(-1);
  return result;
}

namespace {

// What the system's last poll of the pointer answered, and where the pointer was then.
int buttonsAtLastPoll = 0;
int xAtLastPoll = 0, yAtLastPoll = 0;
constexpr int kDragDistance = 3;  // pixels a press moves before its release is a drag's end

}  // namespace

// Takes over the button and position of the last poll, so a press still down from an earlier wait
// is recognised as held over.
PointerWait::PointerWait(bool dragEnds)
    : heldButton_(buttonsAtLastPoll),
      dragEnds_(dragEnds),
      startX_(xAtLastPoll),
      startY_(yAtLastPoll) {}

int PointerWait::Poll(int* x, int* y) {
  int state = ReadPointer(x, y);
  endedDrag_ = false;
  // An unreadable answer or Escape goes straight back and leaves the remembered button and
  // position alone, so a held-over press stays held over.
  if (!IsPointerState(state) || state == kPointerEscape) return state;
  buttonsAtLastPoll = state;
  xAtLastPoll = *x;
  yAtLastPoll = *y;
  if (heldButton_ == 0) return state;
  // While the held-over press is down the caller sees no button, even if the state changes from 1
  // to 2.
  if (state != 0) return 0;
  int held = heldButton_;
  heldButton_ = 0;
  // Either axis alone is enough: from (100, 100), a release at (103, 100) is a drag, one at (102,
  // 102) is not.
  bool dragged = *x - startX_ >= kDragDistance || startX_ - *x >= kDragDistance ||
                 *y - startY_ >= kDragDistance || startY_ - *y >= kDragDistance;
  endedDrag_ = dragEnds_ && dragged;
  // The state is 0 at this poll, so the button held at the start stands in for it, once only,
  // since heldButton_ is now 0.
  return endedDrag_ ? held : 0;
}

void NotePointerReleased() {
  buttonsAtLastPoll = 0;
}

int ConfirmButton(int x, int y, const char* label) {
  int px = 0, py = 0;
  GetPointerPosition(&px, &py);
  int screenW = GetScreenWidth(), screenH = GetScreenHeight();
  bool wasHidden = IsCursorShown() == 0;
  if (wasHidden) ShowCursor(px, py);
  int w = 0, h = 0;
  // A board that answers no button size has no button to click: as one that does not fit.
  bool sized = GetButtonSize(static_cast<int>(std::strlen(label)), &w, &h) != NotSupported;
  if (!sized || w < 1 || h < 1 || x < 0 || x > screenW - w || y < 0 || y > screenH - h) {
    if (wasHidden) HideCursor();
    return -1;
  }
  DrawMenuButton(x, y, label, 1);
  int lastX = 0, lastY = 0, state = 0;
  PointerWait wait;
  // The first poll moves the cursor even when the pointer is at (0, 0), which lastX and lastY
  // already hold.
  for (bool first = true;; first = false) {
    state = wait.Poll(&px, &py);
    if (!IsPointerState(state)) break;  // a pointer that cannot be read ends the wait
    if (first || px != lastX || py != lastY) {
      MoveCursor(px, py);
      lastX = px;
      lastY = py;
    }
    // Escape passes the check above but is neither 1 nor 2, so the wait goes on.
    if ((state == 1 || state == 2) && x <= px && px <= x + w && y <= py && py <= y + h) break;
  }
  bool clicked = IsPointerState(state);
  if (clicked) DrawMenuButton(x, y, label, 2);
  DrawMenuButton(x, y, label, 0);
  if (wasHidden) HideCursor();
  return clicked ? state : -1;
}

int ShowErrorMessage(int x, int y, const char* message) {
  const char* title = GetLanguage() == 0 ? kErrorTitleEnglish : kErrorTitleJapanese;
  return ShowMessage(x, y, title, message);
}

int BoardCommand153(int value) {
  int shownBefore = IsCursorShown();
  int result = SendCommand153(value);
  // When the cursor had to be put back, the answer is that of ShowCursor or HideCursor, not of
  // command 153.
  if (IsCursorShown() != shownBefore) result = shownBefore ? ShowCursor(0, 0) : HideCursor();
  return result;
}

int AskCurrentInputMode() {
  return AskInputMode(TheLibraryState().inputMode);
}

int BoardCommand212(int value) {
  if (AskCurrentInputMode() == -1) return -1;
  return SendCommand212(value);
}
