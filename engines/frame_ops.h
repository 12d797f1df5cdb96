// Frame arithmetic over whole frame memories (a masked copy, a saturating sum and difference)
// and the 3 x 3 weighted filter over the processing window.
//
// The whole-frame operations treat a frame memory as one run of width x height bytes, in groups
// of 4 (scalar), 8 (MMX) or 8 (AVX2, 32 at a time) bytes; all tiers give the same pixels. Every
// frame address is fetched before the first pixel is touched, so a frame memory without an
// address leaves everything as it was. A destination may be a source: each group is read before
// it is written.
#pragma once

// Every pixel of `destination` becomes the pixel of `source` AND the low 8 bits of `mask`
// (255 copies). Answers 0, or -1 when either frame memory has no address.
int CopyFrameMasked(int source, int destination, unsigned mask);
// min(first + second, 255) into destination. 0, or -1 when any of the three has no address.
int AddFramesSaturated(int first, int second, int destination);
// max(first - second, 0) into destination. 0, or -1 when any of the three has no address.
int SubtractFramesSaturated(int first, int second, int destination);
// For the rows r = y0 .. y1 - 3 and columns x = x0 .. x1 - 3 of the processing window, in that
// order: destination (x, r + 1) = (2 x (row r) + 3 x (row r + 1) + 4 x (row r + 2)) / 32, each
// row term the sum of the source pixels x, x + 1, x + 2. A destination without an address is
// replaced by a new frame memory (AllocFrameMemory; its handle is not passed back). Nothing is
// done when the source has no address (no frame memory is obtained then), when the new frame
// memory cannot be obtained or has no address, or when the window is not inside the frame.
void FilterWindow3x3(int source, int destination);
