// Loading and storing 64-bit groups of pixels for the MMX kernels (inside engines/ only). The
// copies through memcpy compile to single 64-bit moves and take any address.
#pragma once

#if defined(__MMX__)
#include <mmintrin.h>

#include <cstdint>
#include <cstring>

inline __m64 LoadGroup(const std::uint8_t* p) {
  __m64 group;
  std::memcpy(&group, p, 8);
  return group;
}

inline void StoreGroup(std::uint8_t* p, __m64 group) {
  std::memcpy(p, &group, 8);
}
#endif
