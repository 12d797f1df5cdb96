// libnetpbm, opened on first use (lazy_library.h): the functions media/ calls to read PBM, PGM
// and PPM images.
#pragma once

#include <string>

extern "C" {
#include <netpbm/pam.h>
}

#include "lazy_library.h"

// clang-format off
#define ZK_NETPBM_FUNCTIONS(X) \
  X(pm_freerow) X(pm_init) X(pm_setjmpbuf) X(pm_setjmpbufsave) X(pm_setusererrormsgfn)            \
  X(pnm_allocpamrow) X(pnm_readpaminit) X(pnm_readpamrow)
// clang-format on

namespace media {

ZK_NETPBM_FUNCTIONS(ZK_LAZY_EXTERN)

// Opens the library (once); false with the reason when it cannot be had.
bool LoadNetpbm(std::string& error);

}  // namespace media
