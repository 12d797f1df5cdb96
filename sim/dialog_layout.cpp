// Where a dialog and each part of its items lie on the monitor; shared by the drawing and the
// pointer.
#include <algorithm>

#include "memory.h"
#include "sim_dialogs.h"

namespace sim {
namespace {

// Computes boxes from the current state of a dialog and stores none of them. The items are laid
// out twice: LayOutDialog measures them at the origin to size the frame and returns the client
// corner, and callers then pass that corner to LayOutItem for the real positions.
constexpr int kBorder = 2, kTitleHeight = 20, kRowHeight = 22, kSpinWidth = 14;
constexpr int kOkWidth = 64, kGap = 8;

// A single-byte character takes 8 pixels and a double-byte one 16, so counting bytes needs no
// decoding.
int TextWidth(const std::string& sjis) {
  return 8 * static_cast<int>(sjis.size());
}

// Where the fields begin after a label (nothing when there is no label).
int AfterLabel(const DialogItem& item) {
  return item.label.empty() ? item.x : item.x + TextWidth(item.label) + kGap;
}

NumberBox LayOutNumber(int x, int y, int chars) {
  NumberBox n;
  n.captionX = x;
  // Leaves 4 pixels on each side of the digits; three characters give a 32-pixel field.
  n.field = {x, y, 8 * chars + 8, kRowHeight};
  n.up = {n.field.Right(), y, kSpinWidth, kRowHeight / 2};
  n.down = {n.field.Right(), y + kRowHeight / 2, kSpinWidth, kRowHeight / 2};
  return n;
}

}  // namespace

const char* NumberCaption(const DialogItem& item, int part) {
  if (item.mode == 1) return part == 0 ? "X" : "Y";
  return part == 0 ? "W" : "H";
}

ItemLayout LayOutItem(const DialogItem& item, int clientX, int clientY) {
  ItemLayout l;
  int x = clientX + item.x, y = clientY + item.y;
  int fieldsX = clientX + AfterLabel(item);
  l.labelX = x;
  l.labelY = y + 3;
  int right = x + TextWidth(item.label);
  switch (item.kind) {
    case ItemKind::Label:
      l.labelY = y;
      l.area = {x, y, TextWidth(item.label), 16};
      return l;
    case ItemKind::Button:
      l.press = {x, y, TextWidth(item.label) + 16, kRowHeight};
      l.labelX = x + 8;
      right = l.press.Right();
      break;
    case ItemKind::CheckBox:
      l.box = {x, y + 4, 14, 14};
      l.labelX = x + 20;
      // Takes in the label, so a press on the text toggles the box too.
      l.press = {x, y, 20 + TextWidth(item.label), kRowHeight};
      right = l.press.Right();
      break;
    case ItemKind::Number:
      l.numbers[0] = LayOutNumber(fieldsX, y, item.width);
      right = l.numbers[0].up.Right();
      break;
    case ItemKind::Point:
      for (int part = 0; part < 2; ++part) {
        // The 12 pixels hold the one-letter caption. With width 3 and fieldsX 0, the field starts
        // at 12, the arrows at 44 and the second caption at 68.
        l.numbers[part] = LayOutNumber(fieldsX + 12, y, item.width);
        l.numbers[part].captionX = fieldsX;
        fieldsX = l.numbers[part].up.Right() + 10;
      }
      right = l.numbers[1].up.Right();
      break;
    case ItemKind::Choice:
      for (const std::string& choice : item.choices) {
        l.options.push_back({fieldsX, y, TextWidth(choice) + 16, kRowHeight});
        fieldsX = l.options.back().Right() + 4;
      }
      // back() needs a non-empty list; without choices the area ends with the label.
      if (!l.options.empty()) right = l.options.back().Right();
      break;
  }
  l.area = {x, y, right - x, kRowHeight};
  return l;
}

DialogLayout LayOutDialog(const Dialog& d) {
  int contentW = 0, contentH = 0;
  for (const auto& [number, item] : d.items) {
    Box a = LayOutItem(item, 0, 0).area;
    contentW = std::max(contentW, a.Right());
    contentH = std::max(contentH, a.Bottom());
  }
  int buttonsW = 2 * kOkWidth + 3 * kGap;
  // When content and title are narrower, the buttons decide: 2 * 64 + 3 * 8 = 152, or 156 with the
  // borders.
  int w = std::max({contentW + d.marginRight, TextWidth(d.title) + 16, buttonsW}) + 2 * kBorder;
  int h = kBorder + kTitleHeight + contentH + d.marginBottom + kGap + kRowHeight + kGap + kBorder;
  DialogLayout l;
  int x = d.placed ? d.x : (kScreenWidth - w) / 2;
  int y = d.placed ? d.y : (kScreenHeight - h) / 2;
  l.frame = {x, y, w, h};
  l.titleBar = {x + kBorder, y + kBorder, w - 2 * kBorder, kTitleHeight};
  l.clientX = x + kBorder;
  l.clientY = l.titleBar.Bottom();
  int buttonsY = y + h - kBorder - kGap - kRowHeight;
  // Placed from the right edge: in a frame 156 wide, Cancel starts at 82 and OK at 10, 8 pixels
  // inside the border.
  l.cancel = {x + w - kBorder - kGap - kOkWidth, buttonsY, kOkWidth, kRowHeight};
  l.ok = {l.cancel.x - kGap - kOkWidth, buttonsY, kOkWidth, kRowHeight};
  return l;
}

std::string NumberText(const Dialog& d, int item, int part) {
  // Typed text is shown raw, so it can differ from the stored value; once it is empty the stored
  // value shows, which after erasing everything is the minimum.
  if (d.focusItem == item && d.focusPart == part && !d.typed.empty()) return d.typed;
  const DialogItem& it = d.items.at(item);
  return std::to_string(part == 0 ? it.value : it.second);
}

}  // namespace sim
