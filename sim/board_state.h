// The simulated board: one record of all its rooms, and the one board of the process.
#pragma once

#include <functional>

#include "camera.h"
#include "capture.h"
#include "files.h"
#include "gui.h"
#include "memory.h"
#include "operator.h"
#include "overlay.h"
#include "pointer.h"
#include "runmark.h"
#include "sim_dialogs.h"
#include "sim_hostdisplay.h"
#include "sim_libstate.h"
#include "sim_settings.h"
#include "textout.h"
#include "textscreen.h"
#include "trace.h"
#include "zk5sys.h"

namespace sim {

// The host services handed over at start-up.
struct HostServices {
  AllocateBlockFn allocate = nullptr;
  ResizeBlockFn resize = nullptr;
  ReleaseBlockFn release = nullptr;
  OpenStreamFn open = nullptr;
  CloseStreamFn close = nullptr;
  LookupEnvironmentFn lookup = nullptr;
  ExitProgramFn exit = nullptr;
  WriteStreamFn write = nullptr;
  ReadStreamFn read = nullptr;
  SeekStreamFn seek = nullptr;
  TellStreamFn tell = nullptr;
};

struct Board {
  BoardSettings settings;
  Trace trace;
  HostServices services;
  int handOvers = 0;     // DLL_Initialize2 calls
  int initCalls = 0;     // DLL_InitSystem calls
  int finishCalls = 0;   // DLL_FinishSystem calls
  int finishStatus = 0;  // what DLL_FinishSystem was given

  FrameStore frames;
  BlockStore blocks;
  LibraryStateBlock state;
  TextScreen text;
  TextOutput textOutput;
  Overlay overlay;
  Pointer pointer;
  Gui gui;
  Dialogs dialogs;
  Camera camera;
  CaptureLists capture;
  FileStore files;
  HostDisplay hostDisplay;
  RunMark runMark;

  // Drawing order: every command takes the next paint stamp, which the rooms that paint (overlay,
  // text screen, buttons) record, so the monitor paints what overlaps in the order it was drawn.
  std::uint32_t paintClock = 0;
  void NextPaintStamp() { overlay.stamp = text.stamp = gui.stamp = ++paintClock; }

  Operator* op = nullptr;             // where input comes from; null: none (a wait ends the run)
  std::function<void(int)> onFinish;  // called by DLL_FinishSystem with the status

  // Asks the operator for the next event, with what the board shows added to the wait (the
  // camera, the monitor); without an operator the run ends (status 4).
  OperatorEvent NextEvent(Waiting& where);
  void Changed() {
    if (op) op->Changed();
  }
};

// The monitor and the text screen of a board, as a front end looks at them (NextEvent hands one
// with every wait).
class BoardMonitor : public MonitorView {
 public:
  explicit BoardMonitor(const Board& b) : b_(b) {}
  Picture Render() const override;
  const std::uint8_t* GrayImage() const override;
  std::string TextFrom(int column, int row) const override;

 private:
  const Board& b_;
};

// The one board of the process, made at its first use. Inline, as every command asks for it.
extern Board* theBoard;  // null until the first use or ResetBoard
Board& MakeFirstBoard();
inline Board& TheBoard() {
  return theBoard ? *theBoard : MakeFirstBoard();
}

}  // namespace sim
