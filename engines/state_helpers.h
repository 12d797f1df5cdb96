// Helpers shared by the LibraryState accessors (inside engines/ only).
#pragma once

#include <cstddef>
#include <cstring>

#include "libstate.h"

namespace state_helpers {

inline LibraryState& State() {
  return TheLibraryState();
}

inline bool InRange(long long value, long long low, long long high) {
  return value >= low && value <= high;
}

// Stores the value when the check passed; the setters' usual 0 or -1.
template <typename T>
int StoreIf(bool ok, T& slot, T value) {
  if (!ok) return -1;
  slot = value;
  return 0;
}

inline bool TextFits(const char* text) {
  return strnlen(text, kStateTextMax + 1) <= kStateTextMax;
}

// Copies a text that fits into a field, zero-filling the rest of the field.
template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, std::strlen(text));
}

}  // namespace state_helpers
