// The dialog commands (1020 to 1079) and the run loop of RunDialog, which hands each of the
// operator's events to the running dialog (dialog_operation.cpp).
#include "sim_dialogs.h"

#include <algorithm>

#include "board_state.h"
#include "dispatch.h"
#include "sjis.h"

namespace sim {
namespace {

Dialog* Find(Board& b, int handle) {
  return FindDialog(b, handle);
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
    ClearFocus(d);
  }

 private:
  Board& b_;
  int handle_;
};

// 1051: runs the open dialog of word 1 over the record array of word 2 until the operator
// confirms (101) or leaves (102); -1 when it cannot run.
std::int32_t RunDialog(Board& b, Words w) {
  int handle = Int(w, 1);
  Dialog* d = Find(b, handle);
  bool nested = b.dialogs.running > 0;
  if (!d || !d->open || d->running || b.settings.runDialogFails ||
      (nested && b.settings.nestedRunFails))
    return Answer(w, -1);
  int result = kDialogGoOn;
  {
    RunningScope running(b, handle, *d, Ptr<std::int32_t>(w, 2));
    for (const auto& [number, item] : d->items) WriteDialogRecord(*d, number);
    FocusFirst(*d);
    b.Changed();
    Waiting where{WaitKind::Dialog, "dialog '" + SjisToUtf8(d->title) + "'"};
    where.title = SjisToUtf8(d->title);
    while (result == kDialogGoOn) {
      result = OnDialogEvent(b, handle, b.NextEvent(where), where);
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
    ClearFocus(d);
  }
  b.dialogs.running = 0;
}

}  // namespace sim
