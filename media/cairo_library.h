// Cairo, opened on first use (lazy_library.h): the functions media/ calls.
#pragma once

#include <cairo.h>

#include <string>

#include "lazy_library.h"

// clang-format off
#define ZK_CAIRO_FUNCTIONS(X) \
  X(cairo_clip) X(cairo_create) X(cairo_destroy) X(cairo_fill) X(cairo_image_surface_create)       \
  X(cairo_image_surface_get_data) X(cairo_image_surface_get_stride) X(cairo_line_to)               \
  X(cairo_move_to) X(cairo_paint) X(cairo_rectangle) X(cairo_rel_move_to) X(cairo_restore)         \
  X(cairo_rotate) X(cairo_save) X(cairo_select_font_face) X(cairo_status) X(cairo_text_extents)    \
  X(cairo_set_antialias) X(cairo_set_dash) X(cairo_set_font_size) X(cairo_set_line_width)          \
  X(cairo_set_source_rgb) X(cairo_set_source_surface) X(cairo_show_text)                           \
  X(cairo_status_to_string) X(cairo_stroke) X(cairo_surface_destroy)                               \
  X(cairo_surface_flush) X(cairo_surface_mark_dirty) X(cairo_surface_write_to_png)            \
  X(cairo_surface_write_to_png_stream) X(cairo_version_string)
// clang-format on

namespace media {

ZK_CAIRO_FUNCTIONS(ZK_LAZY_EXTERN)

// Opens the library (once); false with the reason when it cannot be had.
bool LoadCairo(std::string& error);

// The surface as PNG bytes; false with the reason.
bool SurfacePng(cairo_surface_t* surface, std::string& png, std::string& error);

}  // namespace media
