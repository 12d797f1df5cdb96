// libxxhash, opened on first use (lazy_library.h): the functions of the images' fingerprint. On
// x86 the dispatching form, which takes the widest vectors the processor has.
#pragma once

#include <string>

#include "lazy_library.h"

// XXH3_128bits names the dispatching form where there is one (xxh_x86dispatch.h).
#if defined(__x86_64__) || defined(__i386__)
#include <xxh_x86dispatch.h>
#define ZK_XXHASH_FUNCTIONS(X) X(XXH3_128bits_dispatch) X(XXH128_canonicalFromHash)
#else
#include <xxhash.h>
#define ZK_XXHASH_FUNCTIONS(X) X(XXH3_128bits) X(XXH128_canonicalFromHash)
#endif

namespace media {

ZK_XXHASH_FUNCTIONS(ZK_LAZY_EXTERN)

// Opens the library (once); false with the reason when it cannot be had.
bool LoadXxhash(std::string& error);

}  // namespace media
