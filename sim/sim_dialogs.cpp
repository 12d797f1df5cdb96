// The dialog commands and the run loop of RunDialog: the operator's input, the item records and
// the handlers (see sim_dialogs.h for how a running dialog is operated).
#include "sim_dialogs.h"

#include <algorithm>
#include <charconv>

#include "board_state.h"
#include "dispatch.h"
#include "sjis.h"

namespace sim {
namespace {

constexpr int kRecordWords = 10;
constexpr int kPressEvent = 1, kChangeEvent = 4;
constexpr int kConfirmed = 101, kLeft = 102, kGoOn = 0;

using HostHandler = std::int32_t (*)();

Dialog* Find(Board& b, int handle) {
  auto it = b.dialogs.dialogs.find(handle);
  return it == b.dialogs.dialogs.end() ? nullptr : &it->second;
}

std::string Text(Words w, int k) {
  const char* text = Ptr<const char>(w, k);
  return text ? text : "";
}

int Digits(int value) {
  return static_cast<int>(std::to_string(value).size());
}

int PowerOfTen(int digits) {
  int p = 1;
  for (int i = 0; i < std::clamp(digits, 1, 9); ++i) p *= 10;
  return p;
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

int OnEvent(Board& b, int handle, const OperatorEvent& e, const Waiting& where) {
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

// ---- Commands ----

std::int32_t CreateDialog(Board& b, Words w) {
  int handle = b.dialogs.nextHandle++;
  b.dialogs.dialogs[handle] = Dialog{};
  return Answer(w, handle);
}

std::int32_t DeleteDialog(Board& b, Words w) {
  Dialog* d = Find(b, Int(w, 1));
  if (!d || d->running) return Answer(w, -1);
  bool shown = d->open;
  b.dialogs.dialogs.erase(Int(w, 1));
  if (shown) b.Changed();
  return Answer(w, 0);
}

DialogItem Item(ItemKind kind) {
  DialogItem item;
  item.kind = kind;
  return item;
}

// Adds an item to the dialog of word 1, numbered by the item word; -1 for an unknown dialog, a
// negative item number or one already used.
std::int32_t AddItem(Board& b, Words w, int itemWord, DialogItem item) {
  Dialog* d = Find(b, Int(w, 1));
  int number = Int(w, itemWord);
  if (!d || number < 0 || d->items.count(number)) return Answer(w, -1);
  item.x = Int(w, 2);
  item.y = Int(w, 3);
  item.label = Text(w, 4);
  item.value = std::clamp(item.value, item.minimum, item.maximum);
  item.second = std::clamp(item.second, item.minimum, item.maximum);
  d->items[number] = item;
  if (d->open) b.Changed();
  return Answer(w, 0);
}

std::int32_t AddLabel(Board& b, Words w) {
  return AddItem(b, w, 5, Item(ItemKind::Label));
}

std::int32_t AddButton(Board& b, Words w) {
  return AddItem(b, w, 5, Item(ItemKind::Button));
}

std::int32_t AddCheckBox(Board& b, Words w) {
  DialogItem item = Item(ItemKind::CheckBox);
  item.value = Int(w, 5) ? 1 : 0;
  item.maximum = 1;
  return AddItem(b, w, 6, item);
}

std::int32_t AddNumber(Board& b, Words w) {
  DialogItem item = Item(ItemKind::Number);
  item.value = Int(w, 5);
  item.minimum = Int(w, 6);
  item.maximum = Int(w, 7);
  if (item.minimum > item.maximum) return Answer(w, -1);
  item.width = std::max(Digits(item.minimum), Digits(item.maximum));
  return AddItem(b, w, 8, item);
}

std::int32_t AddPointField(Board& b, Words w) {
  DialogItem item = Item(ItemKind::Point);
  item.value = Int(w, 5);
  item.second = Int(w, 6);
  item.width = std::clamp(Int(w, 7), 1, 9);
  item.maximum = PowerOfTen(item.width) - 1;
  item.mode = Int(w, 8);
  return AddItem(b, w, 9, item);
}

std::int32_t AddChoice(Board& b, Words w) {
  DialogItem item = Item(ItemKind::Choice);
  item.value = Int(w, 5);
  int count = std::clamp(Int(w, 6), 0, 64);
  const char* const* table = Ptr<const char* const>(w, 7);
  for (int k = 0; table && k < count; ++k) item.choices.push_back(table[k] ? table[k] : "");
  if (item.choices.empty()) return Answer(w, -1);
  item.maximum = static_cast<int>(item.choices.size()) - 1;
  return AddItem(b, w, 8, item);
}

// Applies a change to the dialog of word 1 and answers 0; -1 for an unknown dialog.
template <typename Change>
std::int32_t ChangeDialog(Board& b, Words w, Change change) {
  Dialog* d = Find(b, Int(w, 1));
  if (!d) return Answer(w, -1);
  change(*d);
  b.Changed();
  return Answer(w, 0);
}

std::int32_t SetTitle(Board& b, Words w) {
  return ChangeDialog(b, w, [w](Dialog& d) { d.title = Text(w, 2); });
}

std::int32_t Open(Board& b, Words w) {
  return ChangeDialog(b, w, [](Dialog& d) { d.open = true; });
}

std::int32_t Close(Board& b, Words w) {
  return ChangeDialog(b, w, [](Dialog& d) { d.open = false; });
}

std::int32_t Place(Board& b, Words w) {
  return ChangeDialog(b, w, [w](Dialog& d) {
    d.placed = true;
    d.x = Int(w, 2);
    d.y = Int(w, 3);
    d.marginRight = std::max(0, Int(w, 4));
    d.marginBottom = std::max(0, Int(w, 5));
  });
}

// 1052 and 1079: dialog, item, event, host function.
std::int32_t SetHandler(Board& b, Words w) {
  return ChangeDialog(b, w, [w](Dialog& d) { d.handlers.push_back({Int(w, 2), Int(w, 3), w[4]}); });
}

// Marks a dialog as running for the length of one RunDialog (EndRunningDialogs ends it when the
// operator ends the whole run from inside it).
class RunningScope {
 public:
  RunningScope(Board& b, int handle, Dialog& d, std::int32_t* records) : b_(b), handle_(handle) {
    d.running = true;
    d.records = records;
    ++b.dialogs.running;
  }
  ~RunningScope() {
    --b_.dialogs.running;
    Dialog& d = *Find(b_, handle_);  // a running dialog cannot be deleted
    d.running = false;
    d.records = nullptr;
    SetFocus(d, -1, 0);
  }

 private:
  Board& b_;
  int handle_;
};

void FocusFirst(Dialog& d) {
  std::vector<Focus> all = Focusable(d);
  if (all.empty()) {
    SetFocus(d, -1, 0);
  } else {
    SetFocus(d, all[0].item, all[0].part);
  }
}

// 1051: runs the open dialog of word 1 over the record array of word 2 until the operator
// confirms (101) or leaves (102); -1 when it cannot run.
std::int32_t RunDialog(Board& b, Words w) {
  int handle = Int(w, 1);
  Dialog* d = Find(b, handle);
  bool nested = b.dialogs.running > 0;
  if (!d || !d->open || d->running || b.settings.runDialogFails ||
      (nested && b.settings.nestedRunFails))
    return Answer(w, -1);
  int result = kGoOn;
  {
    RunningScope running(b, handle, *d, Ptr<std::int32_t>(w, 2));
    for (const auto& [number, item] : d->items) WriteRecord(*d, number);
    FocusFirst(*d);
    b.Changed();
    Waiting where{WaitKind::Dialog, "dialog '" + SjisToUtf8(d->title) + "'"};
    where.title = SjisToUtf8(d->title);
    while (result == kGoOn) {
      result = OnEvent(b, handle, b.NextEvent(where), where);
      b.Changed();
    }
  }
  b.Changed();
  return Answer(w, result);
}

const CommandHandler kHandlers[] = {
    {Cmd::CreateDialog, CreateDialog},
    {Cmd::DeleteDialog, DeleteDialog},
    {Cmd::AddDialogLabel, AddLabel},
    {Cmd::AddDialogButton, AddButton},
    {Cmd::AddDialogCheckBox, AddCheckBox},
    {Cmd::AddDialogNumber, AddNumber},
    {Cmd::AddDialogPointField, AddPointField},
    {Cmd::AddDialogChoice, AddChoice},
    {Cmd::SendDialogTitle, SetTitle},
    {Cmd::OpenDialog, Open},
    {Cmd::CloseDialog, Close},
    {Cmd::RunDialog, RunDialog},
    {Cmd::SetItemHandler, SetHandler},
    {Cmd::PlaceDialog, Place},
    {Cmd::SetButtonHandler, SetHandler},
};

}  // namespace

const CommandTable kDialogCommands = kHandlers;

void EndRunningDialogs(Board& b) {
  for (auto& [handle, d] : b.dialogs.dialogs) {
    if (!d.running) continue;
    d.running = false;
    d.records = nullptr;
    SetFocus(d, -1, 0);
  }
  b.dialogs.running = 0;
}

}  // namespace sim
