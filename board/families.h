// Host operations of the image-processing family and the remaining user commands: the get forms
// that answer into host variables, the selector forms of 311 and 312, the queries over the record
// of 399, the forms that change or guard a value on the way, and the rectangle transfer.
#pragma once

#include <cstdint>

// Get forms (word 1 = 1) of 50, 51 and 115: words 2 and 3 of the answer into *first and *second.
// Answer word 0.
int VexaCommand50Get(int* first, int* second);
int VexaCommand51Get(int* first, int* second);
int VexaCommand115Get(int* first, int* second);
// 300: words 1 to 4 of the answer into the four variables. Answers word 0.
int VexaCommand300(int* v1, int* v2, int* v3, int* v4);

// 311 (index, selector). Selector 0 stores the low byte of answer word 2 into the unsigned char
// at `answer`, selector 1 answer word 2 into the int at `answer`; selectors 2 and 3 store nothing
// (`answer` may be null). Answers word 0.
int VexaCommand311(int index, int selector, void* answer);
// 312 (index, selector, byte). Selector 0 sends the unsigned char at `data` in word 3 (0 for the
// other selectors); selector 1 stores answer word 2 into the int at `data`. Answers word 0.
int VexaCommand312(int index, int selector, void* data);

// 399 with a record of 31 words of its own; each answers one word of the record as the board
// left it (0 where the board wrote nothing).
int VexaCommand399Word18();
int VexaCommand399Word19();
int VexaCommand399Word20();

// 21 set: the value is sent as 1 when it is 0 and as 0 otherwise. Answers the entry's value.
int VexaCommand21Set(int value);
// 4 set and get, sent only when command 216, asked with the library state's input mode, does not
// refuse (-1); otherwise -1 and nothing is sent.
int VexaCommand4Set(int v1, int v2);
int VexaCommand4Get(int v);
// 566 (value, byte): answers the low byte of word 0.
int BoardCommand566(int value, std::uint8_t byte);

// Hands the rectangle (inclusive corners) of a grey frame memory to the board with command 223:
// the rows are packed into a work memory block, sent between two waits for the board's transfer
// and the block is released. Answers 0 when 223 answered 0; -1 when it did not, when the frame
// memory has no address, a corner lies off the screen, the corners are the wrong way round or
// the block is refused.
int TransferRectangle(int frame, int x0, int y0, int x1, int y1);
