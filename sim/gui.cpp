// Menu buttons, message boxes and text-entry boxes of the windowing toolkit.
#include "gui.h"

#include <algorithm>
#include <cstring>

#include "board_state.h"
#include "dispatch.h"
#include "sjis.h"

namespace sim {

int MessageBox::width() const {
  size_t bytes = std::max(title.size(), message.size());
  return std::max<int>(8 * static_cast<int>(bytes) + 24, 120);
}

namespace {

bool Inside(int px, int py, int x, int y, int w, int h) {
  return px >= x && px < x + w && py >= y && py < y + h;
}

std::int32_t GetLanguage(Board& b, Words w) {
  return Answer(w, b.settings.language);
}

// 1061: the size of the button DrawMenuButton draws for a label of that many bytes.
std::int32_t GetButtonSize(Board&, Words w) {
  if (int* width = Ptr<int>(w, 2)) *width = ButtonWidth(Int(w, 1));
  if (int* height = Ptr<int>(w, 3)) *height = kButtonHeight;
  return Answer(w, 0);
}

// 1065: state 1 draws the button, 2 draws it pressed, 0 removes it.
std::int32_t DrawMenuButton(Board& b, Words w) {
  std::pair<int, int> at{Int(w, 1), Int(w, 2)};
  int state = Int(w, 4);
  const char* label = Ptr<const char>(w, 3);
  if (state == 0) {
    b.gui.buttons.erase(at);
  } else {
    std::string sjis = label ? label : "";
    b.gui.buttons[at] = MenuButton{sjis, state, b.gui.stamp};
    b.overlay.KeepStamps(at.second, at.second + kButtonHeight - 1);
  }
  b.Changed();
  return Answer(w, 0);
}

// A box's OK button as a person uses it: a press on it (one that begins while the box is shown),
// released on it, acts; so the box ends with the button up.
struct OkButton {
  bool pressed = false;
  // Takes one pointer event into the board's pointer; true when it completes a click on the box.
  bool Click(Board& b, const OperatorEvent& e, int x, int y, int w, int h) {
    bool press = e.buttons != 0 && b.pointer.buttons == 0;
    bool release = e.buttons == 0 && b.pointer.buttons != 0;
    b.pointer.x = e.x;
    b.pointer.y = e.y;
    b.pointer.buttons = e.buttons;
    bool on = Inside(e.x, e.y, x, y, w, h);
    if (press) pressed = on;
    if (!release) return false;
    bool clicked = pressed && on;
    pressed = false;
    return clicked;
  }
};

// 1071: a modal message box; the operator dismisses it with its OK button, Enter or "ok".
// Answers 1.
std::int32_t ShowMessage(Board& b, Words w) {
  const char* title = Ptr<const char>(w, 3);
  const char* message = Ptr<const char>(w, 4);
  b.gui.message = MessageBox{Int(w, 1), Int(w, 2), title ? title : "", message ? message : ""};
  b.Changed();
  Waiting where{WaitKind::MessageBox, "message box '" + SjisToUtf8(b.gui.message->title) + "'"};
  where.title = SjisToUtf8(b.gui.message->title);
  OkButton ok;
  for (;;) {
    OperatorEvent e = b.NextEvent(where);
    const MessageBox& box = *b.gui.message;
    if (e.kind == OperatorEvent::Ok) break;
    if (e.kind == OperatorEvent::Key && e.key == Key::Enter) break;
    if (e.kind == OperatorEvent::Pointer) {
      if (ok.Click(b, e, box.okX(), box.okY(), 48, 22)) break;
      continue;
    }
    if (e.kind != OperatorEvent::Key) b.op->Reject(e, where);
  }
  b.gui.message.reset();
  b.Changed();
  return Answer(w, 1);
}

size_t PreviousCharStart(const std::string& s, size_t caret) {
  size_t i = 0, last = 0;
  while (i < caret) {
    last = i;
    i += IsSjisLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  }
  return last;
}

size_t NextCharEnd(const std::string& s, size_t caret) {
  if (caret >= s.size()) return caret;
  return caret + (IsSjisLead(static_cast<unsigned char>(s[caret])) && caret + 1 < s.size() ? 2 : 1);
}

// Applies one editing key to the entry box; true when the key ends the entry (`confirmed` says
// how).
bool EditEntry(EntryBox& e, Key key, bool& confirmed) {
  if (key == Key::Enter || key == Key::Escape) {
    confirmed = key == Key::Enter;
    return true;
  }
  if (key == Key::Backspace && e.caret > 0) {
    size_t from = PreviousCharStart(e.text, e.caret);
    e.text.erase(from, e.caret - from);
    e.caret = from;
  } else if (key == Key::Delete && e.caret < e.text.size()) {
    e.text.erase(e.caret, NextCharEnd(e.text, e.caret) - e.caret);
  } else if (key == Key::Left && e.caret > 0) {
    e.caret = PreviousCharStart(e.text, e.caret);
  } else if (key == Key::Right) {
    e.caret = NextCharEnd(e.text, e.caret);
  } else if (key == Key::Home) {
    e.caret = 0;
  } else if (key == Key::End) {
    e.caret = e.text.size();
  }
  return false;
}

// Inserts typed Shift-JIS text at the caret, whole characters only, up to the box's limit.
void TypeIntoEntry(EntryBox& e, const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = IsSjisLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (e.text.size() + n > static_cast<size_t>(e.maxBytes)) break;
    e.text.insert(e.caret, text, i, n);
    e.caret += n;
    i += n;
  }
}

// 1073: edits the zero-terminated text in the caller's buffer, at most the given bytes. Enter (or
// "ok", or the box's OK button) writes it back and answers its length; Escape answers -1 and
// leaves the buffer as it was.
std::int32_t InputText(Board& b, Words w) {
  char* buffer = Ptr<char>(w, 4);
  int maxBytes = std::max(0, Int(w, 3));
  if (!buffer) return Answer(w, -1);
  std::string start(buffer, strnlen(buffer, maxBytes));
  b.gui.entry = EntryBox{Int(w, 1), Int(w, 2), maxBytes, start, start.size()};
  b.Changed();
  Waiting where{WaitKind::EntryBox, "text entry at (" + std::to_string(Int(w, 1)) + ", " +
                                        std::to_string(Int(w, 2)) + ")"};
  bool confirmed = false;
  OkButton ok;
  for (;;) {
    OperatorEvent e = b.NextEvent(where);
    EntryBox& box = *b.gui.entry;
    if (e.kind == OperatorEvent::Ok) {
      confirmed = true;
      break;
    }
    if (e.kind == OperatorEvent::Cancel) break;
    if (e.kind == OperatorEvent::Key && EditEntry(box, e.key, confirmed)) break;
    if (e.kind == OperatorEvent::Text) TypeIntoEntry(box, e.text);
    if (e.kind == OperatorEvent::Pointer && ok.Click(b, e, box.okX(), box.y + 4, 56, 22)) {
      confirmed = true;
      break;
    }
    if (e.kind == OperatorEvent::Set || e.kind == OperatorEvent::PressItem) b.op->Reject(e, where);
    b.Changed();
  }
  std::string result = b.gui.entry->text;
  b.gui.entry.reset();
  b.Changed();
  if (!confirmed) return Answer(w, -1);
  std::memcpy(buffer, result.c_str(), result.size() + 1);
  return Answer(w, static_cast<std::intptr_t>(result.size()));
}

const CommandHandler kHandlers[] = {
    {Cmd::GetLanguage, GetLanguage},       {Cmd::GetButtonSize, GetButtonSize},
    {Cmd::DrawMenuButton, DrawMenuButton}, {Cmd::ShowMessage, ShowMessage},
    {Cmd::InputText, InputText},
};

}  // namespace

const CommandTable kGuiCommands = kHandlers;

}  // namespace sim
