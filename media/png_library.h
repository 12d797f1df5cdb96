// libpng, opened on first use (lazy_library.h): the functions media/ calls to read PNG images and
// to write the board's pictures.
#pragma once

#include <png.h>

#include <string>

#include "lazy_library.h"

// clang-format off
#define ZK_PNG_FUNCTIONS(X) \
  X(png_create_info_struct) X(png_create_read_struct) X(png_create_write_struct)                   \
  X(png_destroy_read_struct) X(png_destroy_write_struct) X(png_error) X(png_get_bit_depth)          \
  X(png_get_channels) X(png_get_error_ptr) X(png_get_image_height) X(png_get_image_width)          \
  X(png_get_io_chunk_type) X(png_get_io_ptr) X(png_get_io_state) X(png_get_libpng_ver)             \
  X(png_get_rowbytes) X(png_longjmp) X(png_read_end) X(png_read_info) X(png_read_row)              \
  X(png_read_update_info) X(png_set_chunk_cache_max) X(png_set_chunk_malloc_max)                   \
  X(png_set_expand_gray_1_2_4_to_8) X(png_set_IHDR) X(png_set_interlace_handling)                  \
  X(png_set_keep_unknown_chunks) X(png_set_longjmp_fn) X(png_set_palette_to_rgb)                   \
  X(png_set_read_fn) X(png_set_swap) X(png_set_write_fn) X(png_write_end) X(png_write_info)        \
  X(png_write_row)
// clang-format on

namespace media {

ZK_PNG_FUNCTIONS(ZK_LAZY_EXTERN)

// Opens the library (once); false with the reason when it cannot be had.
bool LoadPng(std::string& error);

}  // namespace media
