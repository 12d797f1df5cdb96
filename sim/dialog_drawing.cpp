// Drawing of the open dialogs onto the monitor picture, later dialogs above earlier ones.
#include <cstdlib>

#include "board_state.h"
#include "monitor.h"
#include "sim_dialogs.h"

namespace sim {
namespace {

// Paints each open dialog back to front, so that later fills and text cover what lies below:
// panel, title bar, items, then the OK and Cancel buttons. The boxes come from LayOutDialog and
// LayOutItem, which the pointer handling also calls, so a box moved there moves on the screen and
// under the pointer together. The board is only read here.
constexpr Rgb kFocus{30, 90, 220}, kOutOfRange{200, 0, 0}, kChosen{255, 255, 255};

// A small filled triangle pointing up or down, centred in the box.
void DrawArrow(Picture& p, const Box& b, bool up) {
  int cx = b.x + b.w / 2, top = b.y + b.h / 2 - 2;
  for (int r = 0; r < 4; ++r) {
    // Up gives rows 1, 3, 5 and 7 pixels wide from the top, down gives 7, 5, 3 and 1.
    int half = up ? r : 3 - r;
    p.Fill(cx - half, top + r, 2 * half + 1, 1, kBlack);
  }
}

void DrawNumber(Picture& p, const Dialog& d, int number, int part, const NumberBox& n) {
  const DialogItem& item = d.items.at(number);
  // Both must match, since the two numbers of a point share one item number.
  bool focused = d.focusItem == number && d.focusPart == part;
  p.Fill(n.field.x, n.field.y, n.field.w, n.field.h, kWhite);
  p.Frame(n.field.x, n.field.y, n.field.w, n.field.h, focused ? kFocus : kPanelDark);
  if (focused) p.Frame(n.field.x + 1, n.field.y + 1, n.field.w - 2, n.field.h - 2, kFocus);
  std::string text = NumberText(d, number, part);
  int typed = std::atoi(text.c_str());
  // The text may be typing that the item did not take as it stands: with a maximum of 100, typing
  // 250 shows 250 in red while ChangeItem stores 100.
  bool outside = typed < item.minimum || typed > item.maximum;
  DrawSjisText(p, n.field.x + 4, n.field.y + 3, text, outside ? kOutOfRange : kBlack);
  DrawPanel(p, n.up.x, n.up.y, n.up.w, n.up.h);
  DrawPanel(p, n.down.x, n.down.y, n.down.w, n.down.h);
  DrawArrow(p, n.up, true);
  DrawArrow(p, n.down, false);
  // A plain number has its captionX at the field itself, so a caption would run into its digits.
  if (item.kind == ItemKind::Point)
    DrawSjisText(p, n.captionX, n.field.y + 3, NumberCaption(item, part), kBlack);
}

void DrawItem(Picture& p, const Dialog& d, int number, const ItemLayout& l) {
  const DialogItem& item = d.items.at(number);
  if (item.kind == ItemKind::Button) DrawPanel(p, l.press.x, l.press.y, l.press.w, l.press.h);
  if (item.kind == ItemKind::CheckBox) {
    p.Fill(l.box.x, l.box.y, l.box.w, l.box.h, kWhite);
    p.Frame(l.box.x, l.box.y, l.box.w, l.box.h, kPanelDark);
    if (item.value) {
      for (int k = 0; k < 8; ++k) {  // a cross of two 2-pixel strokes
        p.Fill(l.box.x + 3 + k, l.box.y + 3 + k, 2, 1, kBlack);
        p.Fill(l.box.x + 9 - k, l.box.y + 3 + k, 2, 1, kBlack);
      }
    }
  }
  DrawSjisText(p, l.labelX, l.labelY, item.label, kBlack);
  for (int part = 0; part < item.Numbers(); ++part) DrawNumber(p, d, number, part, l.numbers[part]);
  // LayOutItem adds one option per choice in the same order, so k indexes both lists; other kinds
  // get no options.
  for (size_t k = 0; k < l.options.size(); ++k) {
    const Box& o = l.options[k];
    bool chosen = static_cast<int>(k) == item.value;
    DrawPanel(p, o.x, o.y, o.w, o.h, chosen);
    if (chosen) p.Fill(o.x + 2, o.y + 2, o.w - 4, o.h - 4, kChosen);
    DrawSjisText(p, o.x + 8, o.y + 3, item.choices[k], kBlack);
  }
}

void DrawButton(Picture& p, const Box& b, std::string_view label) {
  DrawPanel(p, b.x, b.y, b.w, b.h);
  // Centres at 8 pixels a byte: OK in a 64-pixel button starts 24 pixels in, Cancel 8.
  int textX = b.x + (b.w - 8 * static_cast<int>(label.size())) / 2;
  DrawSjisText(p, textX, b.y + 3, label, kBlack);
}

void DrawDialog(Picture& p, const Dialog& d) {
  DialogLayout l = LayOutDialog(d);
  DrawPanel(p, l.frame.x, l.frame.y, l.frame.w, l.frame.h);
  p.Fill(l.titleBar.x, l.titleBar.y, l.titleBar.w, l.titleBar.h, kTitleBar);
  DrawSjisText(p, l.titleBar.x + 6, l.titleBar.y + 2, d.title, kWhite);
  for (const auto& [number, item] : d.items)
    DrawItem(p, d, number, LayOutItem(item, l.clientX, l.clientY));
  DrawButton(p, l.ok, "OK");
  DrawButton(p, l.cancel, "Cancel");
}

}  // namespace

void DrawDialogs(Picture& picture, const Board& board) {
  for (const auto& [handle, dialog] : board.dialogs.dialogs)
    if (dialog.open) DrawDialog(picture, dialog);
}

}  // namespace sim
