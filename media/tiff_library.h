// libtiff, opened on first use (lazy_library.h): the functions media/ calls.
#pragma once

#include <tiffio.h>

#include <string>

#include "lazy_library.h"

// clang-format off
#define ZK_TIFF_FUNCTIONS(X) \
  X(TIFFClientOpenExt) X(TIFFClose) X(TIFFGetFieldDefaulted) X(TIFFGetVersion) X(TIFFIsTiled)     \
  X(TIFFGetStrileByteCount) X(TIFFGetStrileOffset) X(TIFFNumberOfStrips) X(TIFFNumberOfTiles)      \
  X(TIFFOpenOptionsAlloc) X(TIFFOpenOptionsFree) X(TIFFOpenOptionsSetErrorHandlerExtR)             \
  X(TIFFOpenOptionsSetMaxSingleMemAlloc) X(TIFFOpenOptionsSetWarningHandlerExtR)                   \
  X(TIFFReadRGBAImageOriented) X(TIFFReadScanline) X(TIFFScanlineSize) X(TIFFSetErrorHandler)      \
  X(TIFFSetWarningHandler)
// clang-format on

namespace media {

ZK_TIFF_FUNCTIONS(ZK_LAZY_EXTERN)

// Opens the library (once); false with the reason when it cannot be had.
bool LoadTiff(std::string& error);

}  // namespace media
