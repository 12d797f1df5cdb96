// The LibraryState block shared with the board library, read and written in place through the
// address that start-up fetched (LibraryStateAddress), and the operations on it: the window
// table, the screen and display source rectangles, the serial ports, the setting slots with their
// checks. The plane operations over the frame memories the entries name are in planes.h.
//
// Every setter answers 0 for success and -1 for a refusal, and a refusal changes nothing, unless
// its comment says otherwise. Setting slots that have no role on the host side are named by their
// byte position in the block (SetStateSlot168 sets the slot at position 168).
#pragma once

#include <cstddef>
#include <cstdint>

// The largest length of the texts kept in the block (window and plane names, the text slots).
inline constexpr int kStateTextMax = 12;
inline constexpr int kWindowCount = 128;

// A rectangle by inclusive corners, as the block keeps it.
struct WindowRect {
  std::int32_t x0, y0, x1, y1;
};

// One entry of the window table.
struct WindowEntry {
  char windowName[16];       // at most 12 characters, zero-terminated
  char grayPlaneName[16];    // name of the window's grey frame memory ("GRAYMEM0.SYS" ...)
  char extraName[16];        // a third text of the same form
  std::int32_t kind;         // 0 to 4
  std::int32_t x0, y0;       // the processing rectangle, corners inclusive
  std::int32_t x1, y1;       //
  char binaryPlaneName[16];  // name of the window's binary frame memory ("BIN_MEM0.SYS" ...)
  std::int32_t carried[6];   // carried unchanged by every operation
};
static_assert(sizeof(WindowEntry) == 108);
static_assert(offsetof(WindowEntry, grayPlaneName) == 16);
static_assert(offsetof(WindowEntry, extraName) == 32);
static_assert(offsetof(WindowEntry, kind) == 48);
static_assert(offsetof(WindowEntry, x0) == 52);
static_assert(offsetof(WindowEntry, y1) == 64);
static_assert(offsetof(WindowEntry, binaryPlaneName) == 68);
static_assert(offsetof(WindowEntry, carried) == 84);

struct SerialConfig {
  std::int32_t baudRate;  // 1200, 1800, 2400, 4800, 9600, 19200, 38400, 57600 or 115200
  std::int32_t dataBits;  // 5 to 8
  std::int32_t parity;    // 0 to 2
  std::int32_t stopBits;  // 0 to 2
  std::int32_t extra;     // any value
};
static_assert(sizeof(SerialConfig) == 20);

// The records held in arrays; the board gives their words their roles.
struct StateRecord268 {
  std::int32_t word[67];  // words 0 to 2 checked: 0 to 6, 0 to 255, 0 to 255
};
struct StateRecord36 {
  std::int32_t word[9];  // word 2: 0 to 7; word 4: 0 to word 3 - 1; word 5: 0 to 3600
};
// Word 1: 1 to 50; word 2: 1, 2, 3, 11, 12 or 13; word 3: 1 to 9; word 4: 0 or more.
struct StateRecord108 {
  std::int32_t word[27];
};
struct StateRecord24 {
  std::int32_t word[6];  // not checked
};

// The block, positions as the board library lays it out. `reserved` fields belong to the board.
struct LibraryState {
  std::int32_t reserved0;
  std::int32_t slot4, slot8, slot12;  // plain settings
  std::int32_t flagWord;              // bit 1: the binary frame memory, bit 32: the grey one
  std::int32_t reserved20[2];
  std::int32_t inputMode;      // 0 to 7, 10, 11
  std::int32_t modePairs[18];  // positions 32 to 100: adjustment and level of modes 0 to 7
  std::int32_t slot104;        // plain setting
  std::int32_t slot108;        // small code
  std::int32_t slot112;        // code
  std::int32_t slot116;        // code, copied into slot180 when 0 to 62
  std::int32_t serialPort;     // current serial port, 0 or 1
  SerialConfig serial[2];      // port 0 first
  std::int32_t reserved164;
  std::int32_t slot168, slot172;  // 8 to 63
  std::int32_t slot176;           // 2 to 63
  std::int32_t slot180;           // 0 to 63
  std::int32_t reserved184[3];
  std::int32_t slot196;  // switch, 0 or 1
  std::int32_t reserved200[5];
  StateRecord268 records220[4];  // indexed by a window entry's kind
  std::int32_t currentWindow;    // 0 to 127
  WindowEntry windows[kWindowCount];
  std::int32_t slot15120;  // plain setting
  std::int32_t reserved15124;
  char text15128[20];      // at most 12 characters and the terminating zero
  std::int32_t slot15148;  // plain setting
  char text15152[16];      // at most 12 characters
  std::int32_t reserved15168[5];
  std::int32_t slot15188;  // plain setting
  std::int32_t reserved15192[4];
  std::int32_t slot15208;  // plain setting
  std::int32_t reserved15212;
  std::int32_t slot15216, slot15220;  // counts, 1 to 16
  std::int32_t slot15224;             // read-only
  std::int32_t reserved15228;
  std::int32_t slot15232;  // index, 0 to 15
  StateRecord36 records15236[16];
  char char15812;  // one character
  char reserved15813[7];
  std::int32_t slot15820;  // index, 0 to 127
  std::int32_t slot15824;  // 0 or more
  StateRecord108 records15828[128];
  std::uint32_t slot29652;  // 200 to 32000
  std::uint32_t slot29656;  // 500 to 32000
  std::uint32_t slot29660;  // 8000 to 32000000
  StateRecord24 records29664[128];
  std::int32_t reserved32736[2];
  WindowRect screenRect;          // inside the screen
  WindowRect displaySourceRect;   // inside the frame
  std::int32_t hostModePairs[4];  // adjustment and level of input modes 10 and 11
};
static_assert(offsetof(LibraryState, slot4) == 4);
static_assert(offsetof(LibraryState, flagWord) == 16);
static_assert(offsetof(LibraryState, inputMode) == 28);
static_assert(offsetof(LibraryState, modePairs) == 32);
static_assert(offsetof(LibraryState, slot104) == 104);
static_assert(offsetof(LibraryState, slot108) == 108);
static_assert(offsetof(LibraryState, slot116) == 116);
static_assert(offsetof(LibraryState, serialPort) == 120);
static_assert(offsetof(LibraryState, serial) == 124);
static_assert(offsetof(LibraryState, slot168) == 168);
static_assert(offsetof(LibraryState, slot180) == 180);
static_assert(offsetof(LibraryState, slot196) == 196);
static_assert(offsetof(LibraryState, records220) == 220);
static_assert(offsetof(LibraryState, currentWindow) == 1292);
static_assert(offsetof(LibraryState, windows) == 1296);
static_assert(offsetof(LibraryState, slot15120) == 15120);
static_assert(offsetof(LibraryState, text15128) == 15128);
static_assert(offsetof(LibraryState, slot15148) == 15148);
static_assert(offsetof(LibraryState, text15152) == 15152);
static_assert(offsetof(LibraryState, slot15188) == 15188);
static_assert(offsetof(LibraryState, slot15208) == 15208);
static_assert(offsetof(LibraryState, slot15216) == 15216);
static_assert(offsetof(LibraryState, slot15224) == 15224);
static_assert(offsetof(LibraryState, slot15232) == 15232);
static_assert(offsetof(LibraryState, records15236) == 15236);
static_assert(offsetof(LibraryState, char15812) == 15812);
static_assert(offsetof(LibraryState, slot15820) == 15820);
static_assert(offsetof(LibraryState, slot15824) == 15824);
static_assert(offsetof(LibraryState, records15828) == 15828);
static_assert(offsetof(LibraryState, slot29652) == 29652);
static_assert(offsetof(LibraryState, slot29660) == 29660);
static_assert(offsetof(LibraryState, records29664) == 29664);
static_assert(offsetof(LibraryState, screenRect) == 32744);
static_assert(offsetof(LibraryState, displaySourceRect) == 32760);
static_assert(offsetof(LibraryState, hostModePairs) == 32776);
static_assert(sizeof(LibraryState) == 32792);

// The block itself (the board library owns it).
LibraryState& TheLibraryState();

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
