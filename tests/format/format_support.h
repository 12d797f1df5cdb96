// Helpers of the formatter tests: the engine's text and the C library's text of one call.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "format.h"

// FormatString into a buffer with a guard after the text; checks that the count equals the text's
// length and that nothing beyond the terminator was written.
template <typename... Args>
std::string Formatted(const char* format, Args... args) {
  char buffer[600];
  std::memset(buffer, 'Z', sizeof buffer);
  int count = FormatString(buffer, format, args...);
  if (count < 0 || count + 2 > static_cast<int>(sizeof buffer)) return "<count out of range>";
  if (buffer[count] != 0) return "<no terminator at the count>";
  if (buffer[count + 1] != 'Z') return "<written past the terminator>";
  return std::string(buffer, count);
}

// The C library's text of the same call (all bytes it counts, a zero byte included).
template <typename... Args>
std::string Printed(const char* format, Args... args) {
  char buffer[600];
  int count = std::snprintf(buffer, sizeof buffer, format, args...);
  return std::string(buffer, count);
}
