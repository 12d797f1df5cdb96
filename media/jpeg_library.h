// libjpeg-turbo, opened on first use (lazy_library.h): the functions media/ calls to read JPEG
// images.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// jpeglib.h after the declarations of size_t and FILE that it needs.
#include <jpeglib.h>

#include "lazy_library.h"

// clang-format off
#define ZK_JPEG_FUNCTIONS(X) \
  X(jpeg_CreateDecompress) X(jpeg_destroy_decompress) X(jpeg_mem_src) X(jpeg_read_header)         \
  X(jpeg_read_scanlines) X(jpeg_start_decompress) X(jpeg_std_error)
// clang-format on

namespace media {

ZK_JPEG_FUNCTIONS(ZK_LAZY_EXTERN)

// Opens the library (once); false with the reason when it cannot be had.
bool LoadJpeg(std::string& error);

}  // namespace media
