// XXH3 128 through libxxhash: it hashes at about the speed memory is read.
#include "fingerprint.h"

#include <xxhash.h>

std::string ImageHash(const std::vector<std::uint8_t>& bytes) {
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.data(), bytes.size()));
  static const char kHex[] = "0123456789abcdef";
  std::string text = "xxh3-128:";
  for (unsigned char b : canonical.digest) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}
