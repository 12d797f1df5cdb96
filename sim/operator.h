// The operator of the simulated board: where pointer and keyboard input comes from. The board asks
// for one event whenever the application waits for input; front ends (operator script, SDL window,
// batch runner) implement this interface.
#pragma once

#include <string>

namespace sim {

// What the board is waiting for when it asks the operator.
enum class WaitKind { Pointer, MessageBox, EntryBox, Dialog };

struct Waiting {
  WaitKind kind = WaitKind::Pointer;
  std::string what;  // a short description for messages ("ReadPointer", "message box 'fload_err'")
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
  std::string text;  // Key name, Text bytes, Set value
  int line = 0;      // script line, 0 when not from a script
};

// Raised by a front end when it ends the run from inside a wait; unwinds to the host.
struct RunEnded {
  int status;
  std::string message;
};

class Operator {
 public:
  virtual ~Operator() = default;
  // The next input event while the board waits as described. May throw RunEnded.
  virtual OperatorEvent Next(const Waiting& where) = 0;
  // Called when the monitor may have changed (a front end with a window redraws).
  virtual void Changed() {}
  // A script reports the event it rejected (for example "ok" while the pointer is polled).
  virtual void Reject(const OperatorEvent& event, const Waiting& where) = 0;
};

}  // namespace sim
