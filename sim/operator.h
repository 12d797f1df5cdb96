// The operator of the simulated board: where pointer and keyboard input comes from. The board asks
// for one event whenever the application waits for input; front ends (operator script, SDL window,
// batch runner) implement this interface.
//
// A front end drives the application only through this interface: the board pushes what the
// operator can see with every wait (Waiting: the kind, a description, the menu buttons with their
// labels and places, a message box's or dialog's title, the camera's source, truth and delivered
// image, and a view of the monitor and the text screen), and the front end answers with events.
// It reads the outcome of a measurement from the application's run report and gives start
// settings through the application's SetStartSettings (both in app.h), never through the board's,
// the toolkit's or the application's own state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "keys.h"
#include "mark.h"
#include "monitor.h"
#include "sjis.h"

namespace sim {

// What the board is waiting for when it asks the operator.
enum class WaitKind { Pointer, MessageBox, EntryBox, Dialog };

// A menu button on the monitor, as the operator sees it.
struct ShownButton {
  int x = 0, y = 0, width = 0, height = 0;  // top-left corner and size in pixels
  std::string sjis;  // the label's Shift-JIS bytes as drawn, with the spaces the label has
  // The label in UTF-8, converted when asked: an operator that finds its buttons by their bytes
  // (the batch) converts none, and the process needs no Shift-JIS converter.
  std::string Label() const { return SjisToUtf8(sjis); }
  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
};

// The camera as the operator knows it.
struct CameraView {
  std::string source;  // as named (--camera, `camera`, "mark" for the built-in mark)
  MarkTruth truth;     // of the image frame memory 0 received last (known for marks)
  std::shared_ptr<const std::vector<std::uint8_t>> delivered;  // that image (512 x 480), or null
};

// The monitor as the operator sees it: its picture and the text screen's characters. The board
// hands one with every wait; it is valid while the wait lasts (during the call to Next).
class MonitorView {
 public:
  virtual ~MonitorView() = default;
  virtual Picture Render() const = 0;
  // The grey image under the overlay (512 x 480 bytes), or null.
  virtual const std::uint8_t* GrayImage() const = 0;
  // The Shift-JIS bytes of text row `row` from `column` to the row's end; empty outside the
  // screen.
  virtual std::string TextFrom(int column, int row) const = 0;
};

struct Waiting {
  Waiting(WaitKind k = WaitKind::Pointer, std::string w = {}) : kind(k), what(std::move(w)) {}
  WaitKind kind;
  std::string what;   // a short description for messages ("ReadPointer", "message box 'fload_err'")
  std::string title;  // message box and dialog waits: the title shown (UTF-8)
  // Pointer waits: the menu buttons shown, in the order they were drawn (the newest last), and
  // whether the board's own cursor is shown.
  std::vector<ShownButton> buttons;
  bool cursorShown = false;
  CameraView camera;
  const MonitorView* monitor = nullptr;  // null only from a board that shows nothing

  // The newest button shown whose label is `sjis` (Shift-JIS bytes, spaces included), or nullptr.
  const ShownButton* ButtonLabelled(std::string_view sjis) const {
    for (auto b = buttons.rbegin(); b != buttons.rend(); ++b)
      if (b->sjis == sjis) return &*b;
    return nullptr;
  }
};

struct OperatorEvent {
  enum Kind {
    Pointer,    // the pointer state for this poll: x, y, buttons (0, 1, 2)
    Key,        // a named key (keys.h)
    Text,       // text typed, Shift-JIS bytes
    Set,        // dialog: item := text value ("2", "100,50")
    PressItem,  // dialog: operate item
    Ok,         // dialog or message box: confirm
    Cancel,     // dialog: leave without confirming
  };
  Kind kind = Pointer;
  int x = 0, y = 0, buttons = 0;
  int item = 0;
  std::string itemName;  // Set, PressItem: the item by its label (UTF-8); empty: by number
  sim::Key key = sim::Key::Enter;  // Key
  std::string text;                // Text bytes, Set value
  int line = 0;                    // script line, 0 when not from a script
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
