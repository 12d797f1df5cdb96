// The board's windowing toolkit outside dialogs: menu buttons, message boxes and text-entry boxes.
//   gui.cpp: GetLanguage (1), GetButtonSize (1061), DrawMenuButton (1065), ShowMessage (1071),
//            InputText (1073); the modal loops that ask the operator for input.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace sim {

inline constexpr int kButtonHeight = 22;
inline int ButtonWidth(int labelBytes) {
  return 8 * labelBytes + 15;
}

struct MenuButton {
  std::string label;        // Shift-JIS
  int state = 1;            // 1 normal, 2 pressed
  std::uint32_t stamp = 0;  // paint stamp of its drawing: buttons are painted in drawing order
};

struct MessageBox {
  int x = 0, y = 0;
  std::string title, message;  // Shift-JIS
  // Geometry on the monitor (the box and its OK button).
  int width() const;
  int height() const { return 74; }
  int okX() const { return x + width() / 2 - 24; }
  int okY() const { return y + 44; }
};

struct EntryBox {
  int x = 0, y = 0;
  int maxBytes = 0;
  std::string text;  // Shift-JIS, being edited
  size_t caret = 0;  // byte position
  int width() const { return 8 * maxBytes + 24 + 64; }
  int height() const { return 30; }
  int okX() const { return x + 8 * maxBytes + 24; }
};

struct Gui {
  std::map<std::pair<int, int>, MenuButton> buttons;  // by top-left corner
  std::uint32_t stamp = 0;                            // paint stamp of the command drawing now
  std::optional<MessageBox> message;                  // shown while ShowMessage waits
  std::optional<EntryBox> entry;                      // shown while InputText waits
};

}  // namespace sim
