// The pointer and cursor commands.
#include "pointer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "board_state.h"
#include "dispatch.h"

namespace sim {
namespace {

// The answer of a poll at which the operator pressed Escape: the key's code, beside the button
// states 0, 1 and 2. The buttons stay as they were.
constexpr int kEscapeAnswer = 27;

// What the operator sees while the pointer is polled: the menu buttons on the monitor, in the
// order they were drawn (each by a command of its own: no two have the same stamp).
Waiting& PointerWaiting(Board& b) {
  auto& drawn = b.pointer.drawn;
  drawn.clear();
  for (const auto& button : b.gui.buttons) drawn.push_back({button.second.stamp, &button});
  std::sort(drawn.begin(), drawn.end(),
            [](const auto& l, const auto& r) { return l.first < r.first; });
  Waiting& where = b.pointer.polled;
  where.kind = WaitKind::Pointer;
  where.what = "ReadPointer";
  where.title.clear();
  where.buttons.resize(drawn.size());
  for (size_t k = 0; k < drawn.size(); ++k) {
    const auto& [at, button] = *drawn[k].second;
    ShownButton& shown = where.buttons[k];
    shown.x = at.first;
    shown.y = at.second;
    shown.width = ButtonWidth(static_cast<int>(button.label.size()));
    shown.height = kButtonHeight;
    shown.sjis = button.label;
  }
  where.cursorShown = b.pointer.cursorShown;
  return where;
}

// 1006: one poll of the pointer; the operator gives the state for this poll.
std::int32_t ReadPointer(Board& b, Words w) {
  Waiting& where = PointerWaiting(b);
  OperatorEvent e = b.NextEvent(where);
  where.camera = {};  // holds no image beyond the poll
  bool escape = e.kind == OperatorEvent::Key && e.key == Key::Escape;
  if (e.kind != OperatorEvent::Pointer && !escape) {
    b.op->Reject(e, where);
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
    {Cmd::ReadPointer, ReadPointer},
    {Cmd::InitCursor, InitCursor},
    {Cmd::ShowCursor, ShowCursor},
    {Cmd::HideCursor, HideCursor},
    {Cmd::MoveCursor, MoveCursor},
    {Cmd::IsCursorShown, IsCursorShown},
    {Cmd::GetPointerPosition, GetPointerPosition},
    {Cmd::SendCommand153, ResetPointer},
};

}  // namespace

const CommandTable kPointerCommands = kHandlers;

}  // namespace sim
