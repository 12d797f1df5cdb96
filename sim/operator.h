// The operator of the simulated board: where pointer and keyboard input comes from. The board asks
// for one event whenever the application waits for input; front ends (operator script, SDL window,
// batch runner) implement this interface.
//
// A front end drives the application only through this interface: it learns what the board waits
// for from Waiting (the kind, a description, the menu buttons on the monitor) and answers with
// events. It reads the outcome of a measurement from the application's run report and gives start
// settings through the application's SetStartSettings (both in app.h), never through the
// toolkit's or the application's own state.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sim {

// What the board is waiting for when it asks the operator.
enum class WaitKind { Pointer, MessageBox, EntryBox, Dialog };

// A menu button on the monitor, as the operator sees it.
struct ShownButton {
  int x = 0, y = 0, width = 0, height = 0;  // top-left corner and size in pixels
  std::string label;                        // UTF-8
};

struct Waiting {
  Waiting(WaitKind k = WaitKind::Pointer, std::string w = {}) : kind(k), what(std::move(w)) {}
  WaitKind kind;
  std::string what;  // a short description for messages ("ReadPointer", "message box 'fload_err'")
  std::vector<ShownButton> buttons;  // pointer waits: the menu buttons shown, by position
  // The button shown with its top-left corner at (x, y), or nullptr.
  const ShownButton* ButtonAt(int x, int y) const {
    for (const ShownButton& b : buttons)
      if (b.x == x && b.y == y) return &b;
    return nullptr;
  }
};

struct OperatorEvent {
  enum Kind {
    Pointer,  // the pointer state for this poll: x, y, buttons (0, 1, 2)
    Key,   // a named key (Enter, Escape, Backspace, Delete, Tab, Left, Right, Up, Down, Home, End)
    Text,  // text typed, Shift-JIS bytes
    Set,   // dialog: item := text value ("2", "100,50")
    PressItem,  // dialog: operate item
    Ok,         // dialog or message box: confirm
    Cancel,     // dialog: leave without confirming
  };
  Kind kind = Pointer;
  int x = 0, y = 0, buttons = 0;
  int item = 0;
  std::string itemName;  // Set, PressItem: the item by its label (UTF-8); empty: by number
  std::string text;      // Key name, Text bytes, Set value
  int line = 0;          // script line, 0 when not from a script
};

// Raised by a front end inside its own Next when it ends the run from inside a wait. The front
// end runs the program with RunOperated (operated_run.h), which catches it on the front end's
// thread: it never crosses the board's entry points or the system's code, and the program is
// left parked in its wait.
struct RunEnded {
  int status;
  std::string message;
};

class Operator {
 public:
  virtual ~Operator() = default;
  // The next input event while the board waits as described. Throwing RunEnded ends the run.
  virtual OperatorEvent Next(const Waiting& where) = 0;
  // Called when the monitor may have changed (a front end with a window redraws).
  virtual void Changed() {}
  // A script reports the event it rejected (for example "ok" while the pointer is polled).
  virtual void Reject(const OperatorEvent& event, const Waiting& where) = 0;
  // False for an operator that never throws RunEnded: RunOperated then asks it on the program's
  // own thread, with no hand-over at each wait.
  virtual bool MayEndRun() const { return true; }
};

}  // namespace sim
