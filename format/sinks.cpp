// The engine's two entry points: FormatString (buffer sink) and PrintScreen (screen sink).
#include <cstring>

#include "board.h"
#include "engine.h"
#include "format.h"

namespace {

constexpr int kTextOutputCodeAt = 116;  // library state position of the text output's code

int TextOutputCode() {
  std::int32_t code = 0;
  std::memcpy(&code, reinterpret_cast<const char*>(LibraryStateAddress()) + kTextOutputCodeAt, 4);
  return code;
}

}  // namespace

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
  bool closed = (IsTextOutputOpen(TextOutputCode()) & 0xFF) == 0;
  if (closed) OpenTextOutput();
  va_list args;
  va_start(args, format);
  char* unused = nullptr;
  int count = RunEngine(Sink::Screen, unused, format, args);
  va_end(args);
  if (closed) CloseTextOutput();
  return count;
}
