// The host display buffer: in host display mode the monitor's picture comes from a buffer in host
// memory, which these operations fill from grey or binary frame memories and hand to the board.
// FreezeVideo refreshes it after each snapshot.
//
// Every operation answers -1 and writes nothing when host display mode is off, when the
// reduction factor is 0 or when the frame memory has no address (the reduced copies clear the
// buffer before they look up the frame memory). Otherwise they answer 0 unless said.
#pragma once

#include <cstdint>

// Sends 255 with the snap flag. After a snapshot (snap 1, answer 0) for which command 216 refuses
// the library state's input mode, the host display is refreshed from the current frame memories
// (RefreshCurrentFrames). Answers word 0 of 255.
int FreezeVideo(int snap);
// For each kind named in the library state's flag word (32 grey, then 1 binary), the reduced
// RefreshDisplay of the current frame memory of that kind. Answers the last result, -1 when the
// flag word names neither kind.
int RefreshCurrentFrames();

// Polls IsTransferBusy until it answers 0.
void WaitForTransfer();

// The display buffer's address (from word 12 of the display record), or -1.
std::intptr_t GetDisplayBufferAddress();
// Writes 0 into (screen width x screen height) / 4 words; answers the number of words written.
int ClearDisplayBuffer();
// Wait until no transfer is under way, transfer the buffer as grey (binary), wait again.
int ShowGrayDisplay();
int ShowBinaryDisplay();
// Copy the screen-sized area of the frame memory whose top left is x0, y0 one to one into the
// buffer (x1, y1 are not used). A start outside the frame memory (negative) answers -1.
int CopyGrayToDisplay(int frame, int x0, int y0, int x1, int y1);
int CopyBinaryToDisplay(int frame, int x0, int y0, int x1, int y1);
// Clear the buffer and copy every s-th pixel of every s-th row of the whole frame memory, s the
// reduction factor; what does not fit on the screen is left out.
int ReduceGrayToDisplay(int frame);
int ReduceBinaryToDisplay(int frame);
// Copies (and, with show 1, shows) the grey kind (bit value 32 of kinds), then the binary kind
// (bit value 1). Answers the last result, -1 when kinds names neither.
int RefreshDisplayWindow(int kinds, int show, int frame, int x0, int y0, int x1, int y1);
// With reduced 0, RefreshDisplayWindow (kinds, 1, frame, the library state's display source
// rectangle); otherwise for each kind the reduced copy followed by its show, whatever the copy
// answered. Answers the last result, -1 when kinds names neither.
int RefreshDisplay(int frame, int kinds, int reduced);
