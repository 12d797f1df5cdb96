// XXH3 128 through libxxhash (opened on first use): on x86 its dispatching form, which takes the
// widest vectors the processor has (AVX2: 3 us a frame, against 16 us for the SSE2 form the plain
// entry takes).
#include "fingerprint.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <sys/platform/x86.h>
#endif

#include "xxhash_library.h"

namespace {

// The dispatched hash returns with the upper halves of the vector registers in use; until they
// are cleared every SSE instruction after it (the fit's exp and erfc) pays for the mixed state:
// a JSON batch took twice the time of a text one.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void ClearUpperHalves() {
  _mm256_zeroupper();
}

void AfterVectorHash() {
  if (CPU_FEATURE_ACTIVE(AVX)) ClearUpperHalves();
}
#else
void AfterVectorHash() {}
#endif

}  // namespace

std::string ImageHash(const std::vector<std::uint8_t>& bytes) {
  return ImageHash(bytes.data(), bytes.size());
}

std::string ImageHash(const std::uint8_t* bytes, std::size_t size) {
  std::string error;
  if (!media::LoadXxhash(error)) return {};  // without the library the image has no fingerprint
  XXH128_canonical_t canonical;
  media::XXH128_canonicalFromHash(&canonical, media::XXH3_128bits(bytes, size));
  AfterVectorHash();
  static const char kHex[] = "0123456789abcdef";
  std::string text = "xxh3-128:";
  for (unsigned char b : canonical.digest) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}
