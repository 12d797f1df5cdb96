// Dialogs of the windowing toolkit: modal dialogs of labels, buttons, check boxes, number fields,
// point fields (two numbers) and choice lists, with OK and Cancel.
//   sim_dialogs.cpp    the commands 1020 to 1079 and the run loop of RunDialog
//   dialog_operation.cpp  the operator's side of a running dialog
//   dialog_layout.cpp  where a dialog and each part of its items lie on the monitor
//   dialog_drawing.cpp DrawDialogs
//
// Layout. Item positions are relative to the dialog's client area, which begins below the title
// bar. PlaceDialog (x, y, right, bottom) puts the dialog's top-left corner at screen (x, y); the
// two layout values are margins in pixels added to the right of and below the farthest item. A
// dialog that was never placed is centred on the screen. The OK and Cancel buttons sit in a row
// at the dialog's bottom right.
//
// Values. A number field keeps its value within [minimum, maximum] at every moment; a point
// field's numbers lie within 0 to 10^digits - 1 (the system gives them no range of their own). A
// point field in mode 1 (start point) captions its numbers X and Y, in mode 0 (size) W and H.
// While a dialog runs, word 0 (and, for a point field, word 1) of the record of every item that
// has a value equals what the operator has set; RunDialog writes them all when it starts.
//
// Events. A handler registered (with 1079 or 1052) for event 1 runs when its button is pressed;
// for event 4 when its item's value changes (a check box toggles, a number, point or choice
// changes value). Other events are kept and never occur. A handler runs from inside RunDialog,
// takes no arguments, and its answer is ignored; it may run a whole nested dialog.
//
// Operating the running dialog (the innermost running dialog receives every event):
//   pointer  a press (the poll where a button goes down) on a button presses it; on a check box
//            toggles it; on a choice option chooses it; on a number field (or one number of a
//            point field) gives it the focus; on a field's up or down control adds or takes 1,
//            10 with the second button (and gives it the focus). OK and Cancel act as a button
//            does: a press on them, released on them, confirms (101) or leaves (102), so the dialog
//            ends with the button up. A press held from before the dialog opened acts on nothing.
//   keys     Tab moves the focus to the next number (a point field has two), wrapping round;
//            Up and Down add or take 1 from the focused number; Backspace takes back the last
//            digit, Delete empties the field (it then holds its minimum); Enter confirms, Escape
//            leaves. Other keys do nothing.
//   type     digits (and '-' first, when the minimum is negative) go into the focused number:
//            the first one after the field took the focus replaces the value, the next ones
//            append up to the field's width. The value takes the typed number kept within the
//            range at once; while typed digits lie outside it they show in red, and the field
//            shows the kept value once the focus leaves. Other characters are ignored.
//   script   `set ITEM VALUE` sets a check box (0, 1), a choice (index), a number (kept within
//            its range) or a point field ("X,Y") as the operator's own change would, handlers
//            included (none run when the value stays the same); `press-item ITEM` presses a
//            button or toggles a check box; `ok` and `cancel` confirm and leave. Anything else
//            does not fit the dialog and is rejected.
// The focus starts on the first number of the dialog.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

struct Picture;
struct Board;
struct OperatorEvent;
struct Waiting;

enum class ItemKind { Label, Button, CheckBox, Number, Point, Choice };

struct DialogItem {
  ItemKind kind = ItemKind::Label;
  int x = 0, y = 0;                  // relative to the client area
  std::string label;                 // Shift-JIS
  int value = 0, second = 0;         // the current values (second: point fields)
  int minimum = 0, maximum = 0;      // range of each number
  int width = 1;                     // characters of each number field
  int mode = 0;                      // point field: 1 start point, 0 size
  std::vector<std::string> choices;  // choice list texts, Shift-JIS

  bool HasValue() const { return kind != ItemKind::Label && kind != ItemKind::Button; }
  int Numbers() const { return kind == ItemKind::Number ? 1 : kind == ItemKind::Point ? 2 : 0; }
};

struct DialogHandlerEntry {
  int item = 0, event = 0;
  std::intptr_t function = 0;  // host function int ()
};

struct Dialog {
  std::string title;                // Shift-JIS
  std::map<int, DialogItem> items;  // by item number
  std::vector<DialogHandlerEntry> handlers;
  bool placed = false;
  int x = 0, y = 0;                       // screen position when placed
  int marginRight = 5, marginBottom = 5;  // PlaceDialog's layout values
  bool open = false, running = false;
  std::int32_t* records = nullptr;    // the running dialog's record array (10 words per item)
  int focusItem = -1, focusPart = 0;  // the focused number; -1: none
  std::string typed;                  // digits typed into the focused number since it took focus
  int pressedEnd = 0;  // OK (101) or Cancel (102) pressed: it acts when released there; 0: none
};

struct Dialogs {
  std::map<int, Dialog> dialogs;  // by handle; later dialogs lie above earlier ones
  int nextHandle = 1;
  int running = 0;  // dialogs whose RunDialog is in progress (nested ones count each)
};

// The dialogs whose RunDialog the operator left by ending the run are no longer running.
void EndRunningDialogs(Board& b);

// Between the commands (sim_dialogs.cpp) and the operator's side of a running dialog
// (dialog_operation.cpp).
Dialog* FindDialog(Board& b, int handle);  // null for an unknown handle
void WriteDialogRecord(const Dialog& d, int number);
void FocusFirst(Dialog& d);  // the first item that takes the focus, if any
void ClearFocus(Dialog& d);
// One event of the operator to the running dialog: kDialogGoOn, or how the dialog ends (101
// confirmed, 102 left).
inline constexpr int kDialogGoOn = 0;
int OnDialogEvent(Board& b, int handle, const OperatorEvent& e, const Waiting& where);

// Geometry (dialog_layout.cpp).
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool Has(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  int Right() const { return x + w; }
  int Bottom() const { return y + h; }
};

struct NumberBox {
  Box field, up, down;
  int captionX = 0;  // point fields: where X / Y or W / H stands
};

struct ItemLayout {
  Box area;   // everything the item covers
  Box press;  // button, check box: where a press acts
  Box box;    // check box square
  int labelX = 0, labelY = 0;
  NumberBox numbers[2];      // DialogItem::Numbers() of them
  std::vector<Box> options;  // choice list options
};

struct DialogLayout {
  Box frame, titleBar, ok, cancel;
  int clientX = 0, clientY = 0;  // screen position of the client area
};

DialogLayout LayOutDialog(const Dialog& dialog);
ItemLayout LayOutItem(const DialogItem& item, int clientX, int clientY);
// The text a number field shows: the typed digits while it has them, else the value.
std::string NumberText(const Dialog& dialog, int item, int part);
// The caption of a point field's number (X, Y, W or H).
const char* NumberCaption(const DialogItem& item, int part);

// Draws the open dialogs onto the monitor picture (called by RenderMonitor).
void DrawDialogs(Picture& picture, const Board& board);

}  // namespace sim
