// Host operations over the video, overlay and file commands: the guarded camera commands, the
// command-269 wait, the saved overlay rectangles, framed text, capture sequences and buffers, and
// the size of an image file. Each answers 0 for success and -1 for failure unless it says
// otherwise.
#pragma once

#include <cstdint>

// Send 260 (261) only when command 216, asked with the library state's input mode, does not
// refuse; otherwise -1 without sending.
int BoardCommand260(int value);
int BoardCommand261(int value);
// Sends 269; when it answers 0, sets image-processing command 10 to 0, asks it until it answers
// 1 or more and waits an empty count to 5000. Answers 269's word 0.
int BoardCommand269(int v1, int v2);
// Sends 367 with 0 sent as -1; answers the entry.
int BoardCommand367(int value);

// The saved overlay rectangles: 50 block addresses, 0 for a free slot.
inline constexpr int kOverlaySaveSlotCount = 50;
extern std::intptr_t OverlaySaveSlots[kOverlaySaveSlotCount];
// Saves the rectangle of the planes into a block in the first free slot (command 361) and clears
// it. Answers the slot, or -1 when no slot is free (nothing changes) or the block was refused
// (the rectangle is cleared all the same).
int SaveOverlayRect(int x0, int y0, int x1, int y1, int planes);
// Puts a saved rectangle back (command 365), releases its block and frees the slot; answers the
// release's result, or -1 for a slot that is out of range or empty (nothing is sent).
int RestoreOverlayRect(int slot);

// Three nested outlines (command 366, one pixel apart, the outermost from x, y to
// x + 16 + 8 x length, y + 24) and the text at x + 8, y + 20 (image-processing command 201).
// -1 and nothing drawn when the outermost outline does not lie on the screen.
int DrawFramedText(int x, int y, const char* text);

// Capture sequences of at most 16 images (kCaptureMax), for the kinds named in the library
// state's flag word (bit 32 grey, bit 1 binary). The address lists handed over with
// image-processing commands 113 and 114 hold host-sized addresses (std::intptr_t).
inline constexpr int kCaptureMax = 16;
// Into frame memories first, first + 1, ... (-1: from the current one of each kind); -1 and
// nothing captured when one of them is missing or the count is not 1 to 16. Answers
// CaptureSequence's word 0.
int CaptureFrameSequence(int first, int count, int mode);
// Into base + k x width x height (grey) and base + k x width x height / 8 (binary), with the lists
// in work memory blocks; -1 when a block is refused or the count is not 1 to 16.
int CaptureAddressSequence(std::intptr_t grayBase, std::intptr_t binaryBase, int count, int mode);
// Checks command 216 (-1 when it refuses), waits until image-processing command 104 answers 0,
// sends CaptureSequence and waits again; answers CaptureSequence's word 0.
int CaptureSequenceWhenIdle(int count, int mode);

// Capture buffers: blocks of frame height x 16 x count bytes handed over with 113 and 114 and
// kept until ReleaseCapture. Both do nothing and answer 0 when command 216 refuses.
int PrepareCapture(std::intptr_t grayList, std::intptr_t binaryList, int count);
int ReleaseCapture();
// PrepareCapture after remembering the library state's input mode; EndCapture releases and sends
// command 202 with the remembered mode and 0.
int BeginCapture(std::intptr_t grayList, std::intptr_t binaryList, int count);
int EndCapture();

// The length of a file (FileOpen "R", FileLength, FileClose); 0 when it cannot be opened, is
// empty, or does not close.
int ImageFileSize(const char* name);
