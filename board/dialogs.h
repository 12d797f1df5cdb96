// Host operations over the dialog commands: the item record, the handler type, the title cut and
// the ready-made message dialog.
#pragma once

#include <cstddef>
#include <cstdint>

// One item's values while a dialog runs; the records of a dialog form an array indexed by item
// number (item k's record begins 40 x k bytes after the array's start).
struct DialogItemRecord {
  std::int32_t value;       // check box 0 or 1, choice index, number, first number of a pair
  std::int32_t second;      // second number of a pair field
  std::int32_t library[8];  // the library's own
};
static_assert(sizeof(DialogItemRecord) == 40);
static_assert(offsetof(DialogItemRecord, value) == 0);
static_assert(offsetof(DialogItemRecord, second) == 4);

// A handler registered with SetButtonHandler or SetItemHandler. The library calls it from inside
// RunDialog with no arguments and ignores its answer; it reads the current values from the records.
using DialogHandler = int (*)();

// The longest title SetDialogTitle sends, in bytes.
inline constexpr int kDialogTitleBytes = 40;

// Sets the title; a title longer than 40 bytes is cut in the caller's own string (a zero byte at
// byte 40) before it is sent.
int SetDialogTitle(int dialog, char* title);
// The same for a title the caller cannot have written: a longer one is sent cut in a copy.
int SetDialogTitle(int dialog, const char* title);

// A dialog of one label at (9, 9) with the title, at screen position (x, y). Runs it only when
// OpenDialog answers 0 and answers RunDialog's result; -1 when the dialog did not open.
int MessageDialog(int x, int y, const char* title, const char* text);
