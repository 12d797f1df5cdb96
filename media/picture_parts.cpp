// The parts the pictures share, drawn with Cairo.
#include "picture_parts.h"

#include "cairo_library.h"
#include "file_limits.h"

namespace media {

void Colour(cairo_t* c, double r, double g, double b) {
  cairo_set_source_rgb(c, r, g, b);
}

void Line(cairo_t* c, double x0, double y0, double x1, double y1) {
  // The stroke uses the colour, width and dash set before, and empties the path so that the next
  // line starts afresh.
  cairo_move_to(c, x0, y0);
  cairo_line_to(c, x1, y1);
  cairo_stroke(c);
}

void DrawImage(cairo_t* c, const std::uint8_t* grey) {
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kFrameWidth, kFrameHeight);
  unsigned char* data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < kFrameHeight; ++y) {
    // The stride is in bytes and may exceed the row's pixels, so the row is found before the cast
    // to 32-bit pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(stride) * y);
    for (int x = 0; x < kFrameWidth; ++x) {
      std::uint32_t v = grey[std::size_t(y) * kFrameWidth + x];
      row[x] = (v << 16) | (v << 8) | v;
    }
  }
  // Cairo must be told that the pixels were written directly, before it uses the surface as a
  // source.
  cairo_surface_mark_dirty(image);
  cairo_set_source_surface(c, image, 0, 0);
  cairo_paint(c);
  // The context holds its own reference to its source, so this only gives up the one held here.
  cairo_surface_destroy(image);
}

// The window (green), the edges (orange lines across the window), the centre (red cross).
void DrawMarks(cairo_t* c, const OverlayPicture& p) {
  const int* w = p.window;
  cairo_set_line_width(c, 1);
  Colour(c, 0.1, 0.9, 0.2);
  // The half pixel puts a line one wide on whole pixels. The window's corners are inclusive: 0 to
  // 511 is drawn from 0.5 to 511.5.
  cairo_rectangle(c, w[0] + 0.5, w[1] + 0.5, w[2] - w[0], w[3] - w[1]);
  cairo_stroke(c);
  Colour(c, 1, 0.6, 0);
  for (double e : p.x.edges) Line(c, e + 0.5, w[1], e + 0.5, w[3] + 1);
  for (double e : p.y.edges) Line(c, w[0], e + 0.5, w[2] + 1, e + 0.5);
  if (!p.hasX && !p.hasY) return;
  // A coordinate not found falls back to the window's middle: 0 to 511 gives 256.
  double cx = p.hasX ? p.cx + 0.5 : (w[0] + w[2] + 1) / 2.0;
  double cy = p.hasY ? p.cy + 0.5 : (w[1] + w[3] + 1) / 2.0;
  Colour(c, 1, 0.1, 0.1);
  cairo_set_line_width(c, 2);
  Line(c, cx - 12, cy, cx + 12, cy);
  Line(c, cx, cy - 12, cx, cy + 12);
}

void Text(cairo_t* c, double x, double y, const std::string& text) {
  cairo_move_to(c, x, y);
  cairo_show_text(c, text.c_str());
}

}  // namespace media
