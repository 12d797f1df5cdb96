// The engine's two entry points: FormatString (buffer sink) and PrintScreen (screen sink).
#include "board.h"
#include "engine.h"
#include "format.h"

int FormatString(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* out = buffer;
  int count = RunEngine(Sink::Buffer, out, format, args);
  va_end(args);
  *out = 0;
  return count;
}

int PrintScreen(const char* format, ...) {
  // The library state keeps the text output's code at position 116.
  bool closed = (IsTextOutputOpen(TheLibraryState().slot116) & 0xFF) == 0;
  if (closed) OpenTextOutput();
  va_list args;
  va_start(args, format);
  char* unused = nullptr;
  int count = RunEngine(Sink::Screen, unused, format, args);
  va_end(args);
  if (closed) CloseTextOutput();
  return count;
}
