// The simulated board library: the board behind the six entry points of zk5sys.h, and what its
// hosts (the command line and the tests) use to set it up, operate it and look at it.
//
//   board_state.h  the board record and its rooms: frames and blocks (memory.h), library state
//                  (sim_libstate.h), text screen (textscreen.h), character output and drawn texts
//                  (textout.h), overlay (overlay.h; drawing.cpp, pointlist.cpp), pointer
//                  (pointer.h), toolkit (gui.h, sim_dialogs.h), camera (camera.h), capture
//                  sequences (capture.h), board averaging (imageops.h), run mark (runmark.h), files
//                  (files.h), host display (sim_hostdisplay.h; vexa.cpp), arithmetic services
//                  (arithmetic.cpp), trace (trace.h); dispatch.h lists the rooms (ZK_SIM_ROOMS) and
//                  joins their rows, one per command of the list by name ({Cmd::GetFrameAddress,
//                  ...})
//   camera.h       the camera sources (SetCameraSource: the synthetic mark, image files, folders,
//                  videos and camera devices through media/; SetCameraImage)
//   mark.h         the synthetic register mark (its optics and the keys of a mark source)
//   operator.h     the operator interface (where input comes from)
//   operated_run.h RunOperated: a program run under an operator, ended without unwinding
//   script.h       the operator script
//   monitor.h      the monitor picture and PNG output
//   sim_settings.h board settings (--board NAME=VALUE)
//   json.h         JSON strings and numbers (the trace, the results)
//   sjis.h         Shift-JIS conversions
//   window.h       the window front end (SDL2: the monitor on screen, mouse and keyboard)
#pragma once

#include "board_state.h"
#include "camera.h"
#include "imageops.h"
#include "json.h"
#include "monitor.h"
#include "operated_run.h"
#include "operator.h"
#include "script.h"
#include "sim_settings.h"
#include "sjis.h"
#include "window.h"
#include "zk5sys.h"

namespace sim {

// Replaces the board by a new one with these settings (nothing handed over, nothing allocated
// but frame memory 0 and binary frame memory 0, blank screens, empty trace).
Board& ResetBoard(const BoardSettings& settings);

}  // namespace sim
