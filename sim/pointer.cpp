// The pointer and cursor commands.
#include "pointer.h"

#include "board_state.h"
#include "dispatch.h"

namespace sim {
namespace {

// The answer of a poll at which the operator pressed Escape: the key's code, beside the button
// states 0, 1 and 2. The buttons stay as they were.
constexpr int kEscapeAnswer = 27;

// 1006: one poll of the pointer; the operator gives the state for this poll.
std::int32_t ReadPointer(Board& b, Words w) {
  OperatorEvent e = b.NextEvent({WaitKind::Pointer, "ReadPointer"});
  bool escape = e.kind == OperatorEvent::Key && e.text == "Escape";
  if (e.kind != OperatorEvent::Pointer && !escape) {
    b.op->Reject(e, {WaitKind::Pointer, "ReadPointer"});
  } else if (!escape) {
    b.pointer.x = e.x;
    b.pointer.y = e.y;
    b.pointer.buttons = e.buttons;
  }
  if (int* x = Ptr<int>(w, 1)) *x = b.pointer.x;
  if (int* y = Ptr<int>(w, 2)) *y = b.pointer.y;
  return Answer(w, escape ? kEscapeAnswer : b.pointer.buttons);
}

std::int32_t GetPointerPosition(Board& b, Words w) {
  if (int* x = Ptr<int>(w, 1)) *x = b.pointer.x;
  if (int* y = Ptr<int>(w, 2)) *y = b.pointer.y;
  return Answer(w, 0);
}

std::int32_t InitCursor(Board& b, Words w) {
  b.pointer.cursorInitialised = true;
  return Answer(w, 0);
}

std::int32_t ShowCursor(Board& b, Words w) {
  b.pointer.cursorShown = true;
  b.pointer.cursorX = Int(w, 1);
  b.pointer.cursorY = Int(w, 2);
  b.Changed();
  return Answer(w, 0);
}

std::int32_t HideCursor(Board& b, Words w) {
  b.pointer.cursorShown = false;
  b.Changed();
  return Answer(w, 0);
}

std::int32_t MoveCursor(Board& b, Words w) {
  b.pointer.cursorX = Int(w, 1);
  b.pointer.cursorY = Int(w, 2);
  ++b.pointer.moves;
  b.Changed();
  return Answer(w, 0);
}

std::int32_t IsCursorShown(Board& b, Words w) {
  return Answer(w, b.pointer.cursorShown ? 1 : 0);
}

// 153: resets the pointer hardware; the cursor is hidden afterwards whatever it was.
std::int32_t ResetPointer(Board& b, Words w) {
  b.pointer.cursorShown = false;
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Family::User, 1006, ReadPointer},        {Family::User, 1010, InitCursor},
    {Family::User, 1011, ShowCursor},         {Family::User, 1012, HideCursor},
    {Family::User, 1013, MoveCursor},         {Family::User, 1015, IsCursorShown},
    {Family::User, 1074, GetPointerPosition}, {Family::User, 153, ResetPointer},
};

}  // namespace

const CommandTable kPointerCommands = kHandlers;

}  // namespace sim
