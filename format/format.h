// The formatter and the numeric fields: the system's own format language into a buffer or onto the
// board's text screen, its two number conversions, and numbers drawn in place on the monitor.
//
//   format.h     FormatString, PrintScreen, FixedText, ExpText (engine.cpp, sinks.cpp, numbers.cpp)
//   fields.h     DrawThreeDigits, DrawSignedThreeDigits, DrawIntegerField, DrawNumberField
//
// The language resembles printf but is not printf. A directive is
//   %[-][#][+][0][width][.precision][l|h]conversion
// with the flags only in that order, each at most once; a flag out of order is taken as the
// conversion character and emitted as plain text (%0+5d emits "+5d"). Width and precision may be
// "*". The settled differences: a precision cuts every text, integers and characters included
// (%.2d of 123 is "12"); %f always writes the point (%.0f of 3 is "3."); with "-" and "0" the fill
// on the right is zeros (%-05d of 42 is "42000"); "#" emits its "0", "0x" or "0X" before the field,
// not inside it; "+" never marks 0 in an integer; "h" cuts non-negative (and unsigned) values to
// 16 bits but prints a negative one in full; %e of a magnitude below 1 keeps a leading 0
// (0.5 is "0.500000e+00"); %g keeps the fixed form unless it is longer than the precision plus 7
// characters. Rounding adds half a unit of the last place to the magnitude and cuts (12.35 with
// %.1f is "12.4").
//
// The variable arguments are C varargs, read in order, one per directive, plus one int before the
// value for each "*":
//   d D u U o O x X c C   an int (a char, short or unsigned promotes to it); "l" changes nothing,
//                         so pass an int, never a long
//   s S                   a const char* to a zero-terminated text
//   f F e E g G           a double (a float promotes to it)
//   width or precision *  an int; a negative precision acts as none, a negative width as no fill
//
// The engine keeps its state in one static record and is not reentrant. The caller's limits: the
// buffer of FormatString holds every emitted character and the terminator; a %f value's integer
// part fits in a signed 32-bit integer (larger ones come out as asterisks, "*.******"); a
// directive's text fits the 80-byte conversion area, so the engine uses at most precision 67 for %f
// and 71 for %e whatever the format asks.
#pragma once

#include "fields.h"

// Sign modes of the number conversions.
inline constexpr int kUnsigned = 0;    // integers only: the value is printed unsigned
inline constexpr int kSigned = 1;      // "-" for a value below 0
inline constexpr int kSignedPlus = 2;  // also "+" for a value above 0 (floating: 0 included)

// Formats into buffer and ends it with a zero byte; answers the count of characters emitted, the
// terminator not counted.
int FormatString(char* buffer, const char* format, ...);
// Formats onto the board's text screen, one PutScreenChar (563) per character, opening character
// output around it (560, 561) when IsTextOutputOpen (567) says it is closed; answers the count.
int PrintScreen(const char* format, ...);

// The fixed-point text of value: sign, integer part, ".", precision digits (a negative precision
// means 6). Answers buffer. Not finite: "inf" or "nan" after the sign.
char* FixedText(double value, char* buffer, int precision, int signMode);
// The exponent text of value: sign, one digit, ".", precision digits, "e" ("E" when upperCase is
// 1), exponent sign and two or three digits. Magnitudes below 1e-308 give "*.******e***". Not
// finite: "inf" or "nan" ("INF", "NAN") after the sign. Answers buffer.
char* ExpText(double value, char* buffer, int precision, int signMode, int upperCase);
