// The host-side image engines over frame memory, and the library state shared with the board.
//
//   libstate.h       LibraryState, the window table, rectangles, serial ports, setting slots
//   planes.h         frame memory names, SelectWindowPlanes, FindWindowPlane, ClearFrameBits,
//                    LoadPlaneFromBuffer, BinarizeWindow
//   kernel_choice.h  the kernel tiers (scalar, MMX, AVX2) and how tests force them
//   projection.h     ProjectWindow, ProjectionStats, ProjectionMeans
//   frame_ops.h      CopyFrameMasked, AddFramesSaturated, SubtractFramesSaturated, FilterWindow3x3
//   edge_pair.h      the edge-pair engine: work area, records, MeasureEdgePairs, LocateEdgePairs
//   edge_scan.h      one scan of the edge-pair engine and its per-pair measures
//   edge_variants.h  mean measures, calibration and band scans of the edge-pair engine
//   line_search.h    the line-profile search (SearchLineEdge)
//   precise_edges.h  the precise edge locator (LocatePreciseEdges): one pair placed again in
//                    floating point against its local background
//   bar_fit.h        the least-squares fit of a blurred bar to a profile (FitBlurredBar), and
//                    the deviation of its centre (BarCentreDeviation)
//   bar_search.h     the bar search (FindBar): the one bar of a profile found on the profile
#pragma once

// Library state, projection and frame arithmetic.
#include "frame_ops.h"
#include "kernel_choice.h"
#include "libstate.h"
#include "planes.h"
#include "projection.h"

// Edge-pair engine and line-profile search.
#include "bar_fit.h"
#include "bar_search.h"
#include "edge_pair.h"
#include "edge_scan.h"
#include "edge_variants.h"
#include "line_search.h"
#include "precise_edges.h"
