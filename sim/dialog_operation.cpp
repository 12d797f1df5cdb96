// The operator's side of a running dialog: item values, their records and change handlers, the
// focus and typing, and the operator's actions (pointer, keys, `set`, `press-item`, ok, cancel);
// see sim_dialogs.h for how a running dialog is operated.
#include <algorithm>
#include <charconv>

#include "board_state.h"
#include "dispatch.h"
#include "sim_dialogs.h"
#include "sjis.h"

namespace sim {
namespace {

constexpr int kRecordWords = 10;
constexpr int kPressEvent = 1, kChangeEvent = 4;
constexpr int kConfirmed = 101, kLeft = 102, kGoOn = kDialogGoOn;

using HostHandler = std::int32_t (*)();

Dialog* Find(Board& b, int handle) {
  return FindDialog(b, handle);
}

// ---- Item values, records and handlers ----

void WriteRecord(const Dialog& d, int number) {
  const DialogItem& item = d.items.at(number);
  if (!d.records || !item.HasValue()) return;
  std::int32_t* record = d.records + kRecordWords * number;
  record[0] = item.value;
  if (item.kind == ItemKind::Point) record[1] = item.second;
}

// Calls the handlers of an item and event, in the order registered. The list is copied first: a
// handler may change the dialogs.
void RunHandlers(Board& b, int handle, int item, int event) {
  Dialog* d = Find(b, handle);
  if (!d) return;
  std::vector<std::intptr_t> calls;
  for (const DialogHandlerEntry& h : d->handlers)
    if (h.item == item && h.event == event && h.function) calls.push_back(h.function);
  for (std::intptr_t function : calls) {
    reinterpret_cast<HostHandler>(function)();
    b.Changed();
  }
}

// Gives an item new values, kept within its range; writes its record and runs its change
// handlers when they changed.
void ChangeItem(Board& b, int handle, int number, int value, int second) {
  Dialog* d = Find(b, handle);
  if (!d || !d->items.count(number)) return;
  DialogItem& item = d->items.at(number);
  value = std::clamp(value, item.minimum, item.maximum);
  second = std::clamp(second, item.minimum, item.maximum);
  if (item.kind != ItemKind::Point) second = item.second;
  if (value == item.value && second == item.second) return;
  item.value = value;
  item.second = second;
  WriteRecord(*d, number);
  b.Changed();
  RunHandlers(b, handle, number, kChangeEvent);
}

// Sets one number of a number or point field.
void ChangeNumber(Board& b, int handle, int number, int part, int value) {
  const DialogItem& item = Find(b, handle)->items.at(number);
  ChangeItem(b, handle, number, part == 0 ? value : item.value, part == 1 ? value : item.second);
}

// ---- Focus and typing ----

struct Focus {
  int item, part;
};

std::vector<Focus> Focusable(const Dialog& d) {
  std::vector<Focus> out;
  for (const auto& [number, item] : d.items)
    for (int part = 0; part < item.Numbers(); ++part) out.push_back({number, part});
  return out;
}

void SetFocus(Dialog& d, int item, int part) {
  d.focusItem = item;
  d.focusPart = part;
  d.typed.clear();
}

void FocusNext(Dialog& d) {
  std::vector<Focus> all = Focusable(d);
  if (all.empty()) return;
  size_t next = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].item == d.focusItem && all[i].part == d.focusPart) next = (i + 1) % all.size();
  SetFocus(d, all[next].item, all[next].part);
}

int FocusedValue(const Dialog& d) {
  const DialogItem& item = d.items.at(d.focusItem);
  return d.focusPart == 0 ? item.value : item.second;
}

// Puts the typed digits into the focused number (an empty field holds its minimum).
void TakeTyped(Board& b, int handle, Dialog& d) {
  const DialogItem& item = d.items.at(d.focusItem);
  int value = item.minimum;
  if (!d.typed.empty() && d.typed != "-") {
    std::from_chars(d.typed.data(), d.typed.data() + d.typed.size(), value);
  }
  ChangeNumber(b, handle, d.focusItem, d.focusPart, value);
}

void TypeDigits(Board& b, int handle, const std::string& text) {
  Dialog* d = Find(b, handle);
  if (!d || d->focusItem < 0) return;
  const DialogItem& item = d->items.at(d->focusItem);
  bool changed = false;
  for (char c : text) {
    bool minus = c == '-' && item.minimum < 0 && d->typed.empty();
    if (!minus && (c < '0' || c > '9')) continue;
    if (static_cast<int>(d->typed.size()) >= item.width) continue;
    d->typed += c;
    changed = true;
  }
  if (changed) TakeTyped(b, handle, *d);
}

void StepFocused(Board& b, int handle, int step) {
  Dialog* d = Find(b, handle);
  if (!d || d->focusItem < 0) return;
  d->typed.clear();
  ChangeNumber(b, handle, d->focusItem, d->focusPart, FocusedValue(*d) + step);
}

void EraseTyped(Board& b, int handle, bool all) {
  Dialog* d = Find(b, handle);
  if (!d || d->focusItem < 0) return;
  if (d->typed.empty()) d->typed = std::to_string(FocusedValue(*d));
  if (all) {
    d->typed.clear();
  } else {
    d->typed.pop_back();
  }
  TakeTyped(b, handle, *d);  // an emptied field shows and holds its minimum
}

// ---- The operator's actions ----

void PressButton(Board& b, int handle, int number) {
  RunHandlers(b, handle, number, kPressEvent);
}

void Toggle(Board& b, int handle, int number) {
  const DialogItem& item = Find(b, handle)->items.at(number);
  ChangeItem(b, handle, number, item.value ? 0 : 1, 0);
}

// The end that a press or release at (px, py) points at: kConfirmed on OK, kLeft on Cancel.
int EndAt(const Dialog& d, int px, int py) {
  DialogLayout dl = LayOutDialog(d);
  if (dl.ok.Has(px, py)) return kConfirmed;
  if (dl.cancel.Has(px, py)) return kLeft;
  return kGoOn;
}

// A release at (px, py): the OK or Cancel pressed before acts when released on itself.
int ReleaseAt(Board& b, int handle, int px, int py) {
  Dialog& d = *Find(b, handle);
  int pressed = d.pressedEnd;
  d.pressedEnd = kGoOn;
  return pressed != kGoOn && EndAt(d, px, py) == pressed ? pressed : kGoOn;
}

// A press at (px, py) with the pointer button given: answers kGoOn (OK and Cancel act on their
// release).
int PressAt(Board& b, int handle, int px, int py, int button) {
  Dialog& d = *Find(b, handle);
  DialogLayout dl = LayOutDialog(d);
  d.pressedEnd = EndAt(d, px, py);
  if (d.pressedEnd != kGoOn) return kGoOn;
  for (auto& [number, item] : d.items) {
    ItemLayout l = LayOutItem(item, dl.clientX, dl.clientY);
    if (item.kind == ItemKind::Button && l.press.Has(px, py)) {
      PressButton(b, handle, number);
      return kGoOn;
    }
    if (item.kind == ItemKind::CheckBox && l.press.Has(px, py)) {
      Toggle(b, handle, number);
      return kGoOn;
    }
    for (size_t k = 0; k < l.options.size(); ++k) {
      if (!l.options[k].Has(px, py)) continue;
      ChangeItem(b, handle, number, static_cast<int>(k), 0);
      return kGoOn;
    }
    for (int part = 0; part < item.Numbers(); ++part) {
      const NumberBox& n = l.numbers[part];
      if (!n.field.Has(px, py) && !n.up.Has(px, py) && !n.down.Has(px, py)) continue;
      SetFocus(d, number, part);
      int step = button == 2 ? 10 : 1;
      if (n.up.Has(px, py)) StepFocused(b, handle, step);
      if (n.down.Has(px, py)) StepFocused(b, handle, -step);
      return kGoOn;
    }
  }
  return kGoOn;
}

int OnKey(Board& b, int handle, Key key) {
  if (key == Key::Enter) return kConfirmed;
  if (key == Key::Escape) return kLeft;
  if (key == Key::Tab) FocusNext(*Find(b, handle));
  if (key == Key::Up) StepFocused(b, handle, 1);
  if (key == Key::Down) StepFocused(b, handle, -1);
  if (key == Key::Backspace || key == Key::Delete) EraseTyped(b, handle, key == Key::Delete);
  return kGoOn;
}

// "2" or "100,50": the one or two numbers of a `set`; false when the text is not that.
bool ParseSetValue(const std::string& text, int count, int values[2]) {
  const char* p = text.data();
  const char* end = p + text.size();
  for (int k = 0; k < count; ++k) {
    while (p < end && *p == ' ') ++p;
    auto [next, ec] = std::from_chars(p, end, values[k]);
    if (ec != std::errc()) return false;
    p = next;
    while (p < end && *p == ' ') ++p;
    if (k + 1 < count) {
      if (p == end || *p != ',') return false;
      ++p;
    }
  }
  return p == end;
}

// `set ITEM VALUE`: false when it does not fit the item.
bool SetItem(Board& b, int handle, int number, const std::string& text) {
  Dialog& d = *Find(b, handle);
  auto it = d.items.find(number);
  if (it == d.items.end() || !it->second.HasValue()) return false;
  const DialogItem& item = it->second;
  int values[2] = {0, 0};
  if (!ParseSetValue(text, item.kind == ItemKind::Point ? 2 : 1, values)) return false;
  if (item.kind == ItemKind::CheckBox && values[0] != 0 && values[0] != 1) return false;
  if (item.kind == ItemKind::Choice && (values[0] < item.minimum || values[0] > item.maximum))
    return false;
  if (d.focusItem == number) d.typed.clear();
  ChangeItem(b, handle, number, values[0], values[1]);
  return true;
}

// `press-item ITEM`: false when the item is neither a button nor a check box.
bool PressItem(Board& b, int handle, int number) {
  Dialog& d = *Find(b, handle);
  auto it = d.items.find(number);
  if (it == d.items.end()) return false;
  if (it->second.kind == ItemKind::Button)
    PressButton(b, handle, number);
  else if (it->second.kind == ItemKind::CheckBox)
    Toggle(b, handle, number);
  else
    return false;
  return true;
}

// The item a `set` or `press-item` names: its number, or the item whose label is the name;
// -1 when none is.
int ItemNumber(const Dialog& d, const OperatorEvent& e) {
  if (e.itemName.empty()) return e.item;
  std::string name = Utf8ToSjis(e.itemName);
  for (const auto& [number, item] : d.items)
    if (TrimSpaces(item.label) == name) return number;
  return -1;
}

}  // namespace

int OnDialogEvent(Board& b, int handle, const OperatorEvent& e, const Waiting& where) {
  switch (e.kind) {
    case OperatorEvent::Pointer: {
      bool press = e.buttons != 0 && b.pointer.buttons == 0;
      bool release = e.buttons == 0 && b.pointer.buttons != 0;
      b.pointer.x = e.x;
      b.pointer.y = e.y;
      b.pointer.buttons = e.buttons;
      b.pointer.cursorX = e.x;
      b.pointer.cursorY = e.y;
      if (release) return ReleaseAt(b, handle, e.x, e.y);
      return press ? PressAt(b, handle, e.x, e.y, e.buttons) : kGoOn;
    }
    case OperatorEvent::Key:
      return OnKey(b, handle, e.key);
    case OperatorEvent::Text:
      TypeDigits(b, handle, e.text);
      return kGoOn;
    case OperatorEvent::Set:
      if (!SetItem(b, handle, ItemNumber(*Find(b, handle), e), e.text)) b.op->Reject(e, where);
      return kGoOn;
    case OperatorEvent::PressItem:
      if (!PressItem(b, handle, ItemNumber(*Find(b, handle), e))) b.op->Reject(e, where);
      return kGoOn;
    case OperatorEvent::Ok:
      return kConfirmed;
    case OperatorEvent::Cancel:
      return kLeft;
  }
  return kGoOn;
}

Dialog* FindDialog(Board& b, int handle) {
  auto it = b.dialogs.dialogs.find(handle);
  return it == b.dialogs.dialogs.end() ? nullptr : &it->second;
}

void FocusFirst(Dialog& d) {
  std::vector<Focus> all = Focusable(d);
  if (all.empty()) {
    SetFocus(d, -1, 0);
  } else {
    SetFocus(d, all[0].item, all[0].part);
  }
}

void WriteDialogRecord(const Dialog& d, int number) {
  WriteRecord(d, number);
}

void ClearFocus(Dialog& d) {
  SetFocus(d, -1, 0);
}

}  // namespace sim
