// Host operations over the basic commands: screen size with its fallback, plane clearing, the
// confirm button, the error message, and the guarded and cursor-keeping sends.
#pragma once

// The screen size: command 326 (327); when the library answers NotSupported, the frame width
// (height) from command 317 (318).
int GetScreenWidth();
int GetScreenHeight();

// FillRect over the whole screen.
int FillScreen(int planes, int value);
// Clears the overlay planes of the mask, then the current binary (bit 1) and grey (bit 32)
// frame memories.
int ClearPlanes(int planes);

// One wait for the pointer (a menu, a confirm button, a phase of a figure tool). A wait acts only
// on a press that begins after it started: a press still held from an earlier wait, which a
// person's click of a tenth of a second is, reads as no button until it is released. Across
// waits the system remembers whether the button was down at its last poll.
class PointerWait {
 public:
  // dragEnds: the release of the held-over press after the pointer moved with it (a drag) is
  // taken as a click of that button where it was released.
  explicit PointerWait(bool dragEnds = false);
  // One ReadPointer; answers its button state as this wait sees it.
  int Poll(int* x, int* y);
  // The last poll was the release that ended a drag.
  bool EndedDrag() const { return endedDrag_; }

 private:
  int heldButton_;  // the button of a press from before this wait, still down; 0: none
  bool dragEnds_;
  bool endedDrag_ = false;
  int startX_, startY_;  // where the held-over press was when the wait before saw it last
};
// The board's own modal waits (dialogs, message and entry boxes) end with the button up: the
// next wait may act on the first press it sees.
void NotePointerReleased();

// Shows a button, waits until the operator clicks inside it (bounds inclusive) with a press that
// begins during the wait, and removes it. Answers the button state of the click (1 or 2), or -1
// when the button does not fit the screen (or the board answers no button size) or the pointer
// cannot be read (ReadPointer answers no button state).
int ConfirmButton(int x, int y, const char* label);
// ShowMessage with the title "Error" or "エラー" by the language.
int ShowErrorMessage(int x, int y, const char* message);
// Sends 153 and keeps the cursor shown or hidden as it was.
int BoardCommand153(int value);
// Sends 212 only when command 216, asked with the library state's input mode, does not refuse.
int BoardCommand212(int value);
// Command 216 asked with the input mode kept in the library state (position 28).
int AskCurrentInputMode();
