// The operations on the LibraryState block (its record is in zk5/library_state.h), read and
// written in place through the address that start-up fetched (LibraryStateAddress): the window
// table, the screen and display source rectangles, the serial ports, the setting slots with their
// checks. The plane operations over the frame memories the entries name are in planes.h.
//
// Every setter answers 0 for success and -1 for a refusal, and a refusal changes nothing, unless
// its comment says otherwise. Setting slots that have no role on the host side are named by their
// byte position in the block (SetStateSlot168 sets the slot at position 168).
#pragma once

#include <cstdint>

#include "board.h"

// --- Window table -------------------------------------------------------------------------------

int SetCurrentWindow(int number);  // 0 to 127
int GetCurrentWindow();
// Copies a valid entry into the table (checks: number, the four names, kind, then the rectangle
// x0 >= 0, y0 >= 0, x0 < x1, y0 < y1, x1 < frame width, y1 < frame height).
int StoreWindowEntry(int number, const WindowEntry* entry);
int FetchWindowEntry(int number, WindowEntry* entry);
// The current entry's processing rectangle, checked as StoreWindowEntry checks it.
int SetWindowRect(int x0, int y0, int x1, int y1);
int GetWindowRect(int* x0, int* y0, int* x1, int* y1);
int SetWindowRectRecord(const WindowRect* rect);
int GetWindowRectRecord(WindowRect* rect);
// Field setters of the current entry: the entry is fetched, the field replaced and the entry
// stored again. A text of more than 12 characters is refused.
int SetWindowName(const char* name);
int SetWindowExtraName(const char* name);
int SetWindowPlaneName(int selector, const char* name);  // selector 0 grey, otherwise binary
int SetWindowKind(int kind);
// The text getters answer the text inside a copy of the current entry that each getter keeps for
// itself; its next call overwrites the copy.
const char* GetWindowName();
const char* GetWindowExtraName();
const char* GetWindowPlaneName(int selector);
int GetWindowKind();  // -1 when the current window number is out of range

// --- Rectangles ---------------------------------------------------------------------------------

int SetScreenRect(int x0, int y0, int x1, int y1);  // 0 <= x0 < x1 < screen width, likewise y
int GetScreenRect(int* x0, int* y0, int* x1, int* y1);
int SetDisplaySourceRect(int x0, int y0, int x1, int y1);  // inside the frame, as the screen rect
int GetDisplaySourceRect(int* x0, int* y0, int* x1, int* y1);

// --- Serial ports -------------------------------------------------------------------------------

int SetSerialPort(int port);  // 0 or 1
int GetSerialPort();
int StoreSerialConfig(int port, const SerialConfig* config);  // the whole record is checked
int FetchSerialConfig(int port, SerialConfig* config);
// Fields of the current port's record: fetched, one field replaced, stored with the full check.
// The getters answer -1 when the current port number is out of range.
int SetBaudRate(int value);
int GetBaudRate();
int SetDataBits(int value);
int GetDataBits();
int SetParity(int value);
int GetParity();
int SetStopBits(int value);
int GetStopBits();
int SetSerialExtra(int value);
int GetSerialExtra();

// --- Setting slots ------------------------------------------------------------------------------

// Slots without a check: the setter stores and answers its argument.
int SetStateSlot4(int value);
int GetStateSlot4();
int SetStateSlot8(int value);
int GetStateSlot8();
int SetStateSlot12(int value);
int GetStateSlot12();
int SetFlagWord(int value);  // position 16
int GetFlagWord();
int SetStateSlot104(int value);
int GetStateSlot104();
int SetStateSlot15188(int value);
int GetStateSlot15188();
int SetStateSlot15208(int value);
int GetStateSlot15208();
// Slots without a check whose setter answers 0.
int SetStateSlot15120(int value);
int GetStateSlot15120();
int SetStateSlot15148(int value);
int GetStateSlot15148();

// Checked slots (range in the comment).
int SetInputMode(int mode);  // position 28: 0 to 7, 10, 11
int GetInputMode();
int SetStateSlot168(int value);  // 8 to 63
int GetStateSlot168();
int SetStateSlot172(int value);  // 8 to 63
int GetStateSlot172();
int SetStateSlot176(int value);  // 2 to 63
int GetStateSlot176();
int SetStateSlot180(int value);  // 0 to 63
int GetStateSlot180();
int SetStateSlot196(int value);  // 0 or 1
int GetStateSlot196();
int SetStateSlot15216(int value);  // 1 to 16
int GetStateSlot15216();
int SetStateSlot15220(int value);  // 1 to 16
int GetStateSlot15220();
int SetStateSlot15232(int value);  // 0 to 15
int GetStateSlot15232();
int SetStateSlot15820(int value);  // 0 to 127
int GetStateSlot15820();
int SetStateSlot15824(int value);  // 0 or more
int GetStateSlot15824();
int SetStateSlot29652(unsigned value);  // 200 to 32000
unsigned GetStateSlot29652();
int SetStateSlot29656(unsigned value);  // 500 to 32000
unsigned GetStateSlot29656();
int SetStateSlot29660(unsigned value);  // 8000 to 32000000
unsigned GetStateSlot29660();

// Position 108: either setter stores only a value in its range, and both answer their argument.
int SetStateSlot108(int value);          // 0 to 2
int SetStateSlot108Extended(int value);  // 0 to 3
int GetStateSlot108();
// Positions 112 and 116: 0 to 62, 100, 101, 102, 110 or 111; a refused value stores -1 in the
// slot. SetStateSlot116 also writes a value of 0 to 62 to position 180.
int SetStateSlot112(int value);
int GetStateSlot112();
int SetStateSlot116(int value);
int GetStateSlot116();
// Position 15224 is read-only: its setter always answers -1.
int SetStateSlot15224(int value);
int GetStateSlot15224();

// The adjustment (-127 to 127) and level (0 to 255) of the input mode held in position 28.
// A mode whose pair would lie outside the block is refused (the getters answer 0).
int SetInputAdjustment(int value);
int GetInputAdjustment();
int SetInputLevel(int value);
int GetInputLevel();

// Text slots: at most 12 characters; the getters answer the text inside the block.
int SetStateText15128(const char* text);
const char* GetStateText15128();
int SetStateText15152(const char* text);
const char* GetStateText15152();
// Position 15812 keeps the first character of the text it is given (answers 0).
int SetStateChar15812(const char* text);
const char* GetStateChar15812();

// Records held in arrays, stored and fetched whole by index; the store checks the index and then
// the words its record type lists.
int StoreStateRecord220(int index, const StateRecord268* record);  // index 0 to 3
int FetchStateRecord220(int index, StateRecord268* record);
int StoreStateRecord15236(int index, const StateRecord36* record);  // index 0 to 15
int FetchStateRecord15236(int index, StateRecord36* record);
int StoreStateRecord15828(int index, const StateRecord108* record);  // index 0 to 127
int FetchStateRecord15828(int index, StateRecord108* record);
int StoreStateRecord29664(int index, const StateRecord24* record);  // index 0 to 127
int FetchStateRecord29664(int index, StateRecord24* record);
// Words 0 to 2 of the 268-byte record whose index is the current window entry's kind. There are
// four such records: for kind 4 (or any kind outside 0 to 3) both answer -1 and nothing is read
// or written.
int SetKindRecordWords(int word0, int word1, int word2);
int GetKindRecordWords(int* word0, int* word1, int* word2);
