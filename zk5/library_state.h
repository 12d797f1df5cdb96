// The LibraryState record: the block the board library keeps for the program and hands over by
// address (user command 2). Both sides read and write its fields by name; the positions are the
// board library's and are checked here.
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

// The bits of the flag word, and of the `kinds` of the host display and capture operations.
inline constexpr int kBinaryKind = 1;  // the binary frame memory
inline constexpr int kGrayKind = 32;   // the grey frame memory

// The block, positions as the board library lays it out. `reserved` fields belong to the board.
struct LibraryState {
  std::int32_t reserved0;
  std::int32_t slot4, slot8, slot12;  // plain settings
  std::int32_t flagWord;              // the kinds of frame memory in use: kBinaryKind, kGrayKind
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
