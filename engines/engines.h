// The host-side image engines over frame memory, and the library state shared with the board.
//
//   libstate.h       LibraryState, the window table, rectangles, serial ports, setting slots
//   planes.h         frame memory names, SelectWindowPlanes, FindWindowPlane, ClearFrameBits,
//                    LoadPlaneFromBuffer, BinarizeWindow
//   kernel_choice.h  the kernel tiers (scalar, MMX, AVX2) and how tests force them
//   projection.h     ProjectWindow, ProjectionStats
//   frame_ops.h      CopyFrameMasked, AddFramesSaturated, SubtractFramesSaturated, FilterWindow3x3
#pragma once

// Library state, projection and frame arithmetic.
#include "frame_ops.h"
#include "kernel_choice.h"
#include "libstate.h"
#include "planes.h"
#include "projection.h"
