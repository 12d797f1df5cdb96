// The frame memory names and the plane operations over the frame memories that the current
// window entry names: selecting and finding them, clearing bits, loading from a host buffer and
// binarizing. Each answers -1 (ClearFrameBits: 0) when a frame memory has no address, before any
// pixel is touched.
#pragma once

// "GRAYMEM0.SYS" to "GRAYMEMf.SYS" (selector 0) or "BIN_MEM0.SYS" to "BIN_MEMf.SYS" (otherwise)
// for n = 0 to 15, into a buffer of at least 13 bytes.
void FramePlaneName(int selector, int n, char name[13]);
// Makes the grey and then the binary frame memory named by the current entry current (commands
// 315 and 316); answers 316's answer, or -1 when no binary frame memory matches.
int SelectWindowPlanes();
// The number of the last frame memory (grey for selector 0, otherwise binary) with an address
// whose name equals the current entry's plane name; 0 when none does.
int FindWindowPlane(int selector);
// Clears the bits of the mask's low 8 bits in every pixel of a grey frame memory. Answers the
// number of 32-bit words processed, or 0 when the frame memory has no address.
int ClearFrameBits(int handle, unsigned mask);
// Copies image `image` of a host buffer into a grey (format 32) or binary (format 1) frame memory.
int LoadPlaneFromBuffer(const void* buffer, int image, int format, int handle);
// Sets the bit of every pixel of the rectangle whose grey value is at least the threshold and
// clears the others. The rectangle is the display source rectangle when command 216 refuses the
// input mode of position 28, otherwise the current window's. Bits outside it keep their values.
int BinarizeWindow(int binaryHandle, int grayHandle, int threshold);
