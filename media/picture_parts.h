// The parts the pictures share (overlay_picture.cpp, live_picture.cpp), drawn with Cairo.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "overlay_picture.h"

namespace media {

void Colour(cairo_t* c, double r, double g, double b);
void Line(cairo_t* c, double x0, double y0, double x1, double y1);
void Text(cairo_t* c, double x, double y, const std::string& text);
// The 512 x 480 grey image at the top-left corner.
void DrawImage(cairo_t* c, const std::uint8_t* grey);
// The window (green), the edges (orange lines across the window), the centre (red cross).
void DrawMarks(cairo_t* c, const OverlayPicture& p);

}  // namespace media
