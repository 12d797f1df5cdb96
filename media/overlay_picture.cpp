// Overlay pictures: one Cairo surface holding the image, its marks and the two profile plots.
#include "overlay_picture.h"

#include <algorithm>

#include "cairo_library.h"
#include "file_limits.h"
#include "picture_parts.h"

namespace media {
namespace {

constexpr int kPlot = 200;    // height of the X plot, width of the Y plot
constexpr int kCaption = 40;  // the caption's two lines
constexpr int kWidth = kFrameWidth + kPlot, kHeight = kFrameHeight + kPlot + kCaption;

// A profile in a box: along the axis it follows the image; across it, grey 0 to 255 at the
// box's far side to its near side; the Y plot is turned through a right angle.
void DrawPlot(cairo_t* c, const ProfilePlot& plot, bool yAxis) {
  double ox = yAxis ? kFrameWidth : 0, oy = yAxis ? 0 : kFrameHeight;
  double along = yAxis ? kFrameHeight : kFrameWidth;
  Colour(c, 0.12, 0.12, 0.14);
  cairo_rectangle(c, ox, oy, yAxis ? kPlot : along, yAxis ? along : kPlot);
  cairo_fill(c);
  // A point of the plot: position along the axis, grey level across it.
  auto at = [&](double position, double grey, double& px, double& py) {
    double across = 8 + (kPlot - 16) * (1 - grey / 255.0);  // 255 near the image
    if (yAxis) {
      px = ox + kPlot - across;
      py = oy + position + 0.5;
    } else {
      px = ox + position + 0.5;
      py = oy + across;
    }
  };
  double px = 0, py = 0;
  cairo_set_line_width(c, 1);
  Colour(c, 0.35, 0.35, 0.4);
  for (double g : {0.0, 255.0}) {
    at(0, g, px, py);
    double qx = 0, qy = 0;
    at(along - 1, g, qx, qy);
    Line(c, px, py, qx, qy);
  }
  if (!plot.shown) return;
  Colour(c, 0.3, 0.6, 1);
  for (double level : plot.levels) {
    double qx = 0, qy = 0;
    at(plot.first, level, px, py);
    at(plot.first + double(plot.profile.size()) - 1, level, qx, qy);
    const double dash[2] = {4, 3};
    cairo_set_dash(c, dash, 2, 0);
    Line(c, px, py, qx, qy);
    cairo_set_dash(c, nullptr, 0, 0);
  }
  Colour(c, 0.95, 0.95, 0.95);
  for (std::size_t i = 0; i < plot.profile.size(); ++i) {
    at(plot.first + double(i), std::clamp(plot.profile[i], 0, 255), px, py);
    if (i == 0)
      cairo_move_to(c, px, py);
    else
      cairo_line_to(c, px, py);
  }
  cairo_stroke(c);
  Colour(c, 1, 0.6, 0);
  for (double e : plot.edges) {
    double qx = 0, qy = 0;
    at(e, 0, px, py);
    at(e, 255, qx, qy);
    Line(c, px, py, qx, qy);
  }
}

// What the colours mean, in the corner beside the plots.
void DrawLegend(cairo_t* c) {
  struct Entry {
    double r, g, b;
    const char* text;
  } entries[] = {{0.1, 0.9, 0.2, "window"},
                 {1, 0.6, 0, "edges"},
                 {1, 0.1, 0.1, "centre"},
                 {0.95, 0.95, 0.95, "profile"},
                 {0.3, 0.6, 1, "grey-level threshold"}};
  double y = kFrameHeight + 28;
  for (const Entry& e : entries) {
    Colour(c, e.r, e.g, e.b);
    cairo_rectangle(c, kFrameWidth + 12, y - 9, 14, 10);
    cairo_fill(c);
    Text(c, kFrameWidth + 34, y, e.text);
    y += 22;
  }
}

// The caption's lines: the first up to its first " | ", the rest on the second.
void DrawCaption(cairo_t* c, const std::string& caption) {
  size_t cut = caption.find(" | ");
  Colour(c, 1, 1, 1);
  Text(c, 6, kFrameHeight + kPlot + 16, caption.substr(0, cut));
  if (cut != std::string::npos) Text(c, 6, kFrameHeight + kPlot + 33, caption.substr(cut + 3));
}

}  // namespace

bool OverlayPng(const OverlayPicture& p, std::string& png, std::string& error) {
  if (!LoadCairo(error)) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* c = cairo_create(surface);
  Colour(c, 0, 0, 0);
  cairo_paint(c);
  DrawImage(c, p.grey);
  cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);  // lines on whole pixels: crisp at any zoom
  DrawMarks(c, p);
  DrawPlot(c, p.x, false);
  DrawPlot(c, p.y, true);
  cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
  cairo_select_font_face(c, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(c, 12);
  DrawLegend(c);
  DrawCaption(c, p.caption);
  cairo_destroy(c);
  bool encoded = SurfacePng(surface, png, error);
  cairo_surface_destroy(surface);
  return encoded;
}

}  // namespace media
