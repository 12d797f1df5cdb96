// The line-profile search: the single strongest grey-level edge along a line of a grey frame
// memory, refined to a sub-pixel zero crossing of the second difference, in 1/16 pixel. It keeps
// no state between calls.
//
//   rawProfile   0: refine on the profile smoothed with 1, 2, 1; otherwise on the raw samples
//   minContrast  the spread of the considered differences must be at least this
//   frame        frame memory handle; -1 the current grey frame memory
//   edgeKind     0 either sign, 1 rising edges only, any other value falling edges only
//
// Each answers 0 with the edge in edgeX, edgeY, or -1 leaving them untouched (no work block, no
// frame address, an end point outside the frame, a missing array, too little contrast).
#pragma once

#include <cstdint>

// The pixel of one sample, x first.
struct SearchPoint {
  std::int32_t x;
  std::int32_t y;
};

// SearchLineEdgeMode with edgeKind 0.
int SearchLineEdge(int x0, int y0, int x1, int y1, int rawProfile, int minContrast, int frame,
                   int* edgeX, int* edgeY);
// Works in one block of 16 x max(W, H) bytes from the board's memory service, released before it
// returns.
int SearchLineEdgeMode(int x0, int y0, int x1, int y1, int rawProfile, int minContrast, int frame,
                       int edgeKind, int* edgeX, int* edgeY);
// Works in the caller's arrays of max(W, H) entries each and always refines on the local zero
// crossing.
int SearchLineEdgeInto(int x0, int y0, int x1, int y1, int rawProfile, int minContrast, int frame,
                       int edgeKind, int* edgeX, int* edgeY, SearchPoint* positions,
                       std::int32_t* samples, std::int32_t* work);
