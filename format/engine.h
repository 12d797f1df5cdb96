// The formatter's engine and the text builders it shares with the numeric fields (inside format/).
//   engine.cpp   RunEngine: directives, arguments, field assembly, the two sinks
//   numbers.cpp  IntegerText and the pieces of FixedText and ExpText
#pragma once

#include <cstdarg>
#include <cstdint>

// Where the engine's characters go: the caller's buffer, or the text screen (command 563).
enum class Sink { Buffer, Screen };

// Sets the format, argument and output positions, clears the count and runs the engine once over
// the format. On the buffer sink `out` is the output position and is left after the last emitted
// byte (no terminator is written). Answers the count of characters emitted.
int RunEngine(Sink sink, char*& out, const char* format, va_list args);

// The integer text of value in base 8, 10 or 16 (upper: digits "A" to "F"); half: the "h" size.
// Writes at most 12 bytes with the terminator.
void IntegerText(std::int32_t value, int base, int signMode, bool half, bool upper, char* out);

// Whether FixedText can show value with this precision: finite, and an integer part after
// rounding that fits in a signed 32-bit integer.
bool FixedShowable(double value, int precision);
