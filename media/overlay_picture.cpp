// Overlay pictures: one Cairo surface holding the image, its marks and the two profile plots.
#include "overlay_picture.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "cairo_library.h"
#include "file_limits.h"
#include "picture_parts.h"

namespace media {
namespace {

constexpr int kPlot = 200;    // height of the X plot, width of the Y plot
constexpr int kCaption = 40;  // the caption's first two lines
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

constexpr int kCaptionLine = 17;  // pixels from one caption line to the next

void CaptionFont(cairo_t* c) {
  cairo_select_font_face(c, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(c, 12);
}

double TextWidth(cairo_t* c, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(c, text.c_str(), &e);
  return e.x_advance;
}

// The longest start of a word that fits the room, cut between characters (UTF-8), at least one.
size_t FittingStart(cairo_t* c, const std::string& word, double room) {
  size_t n = word.size();
  while (n > 1 && TextWidth(c, word.substr(0, n)) > room) {
    do --n;
    while (n > 1 && (static_cast<unsigned char>(word[n]) & 0xC0) == 0x80);
  }
  return n;
}

// The caption in lines as wide as the picture at most: each of its parts (separated by " | ":
// the file, then the result) from a new line, broken at spaces; a word wider than a line (a long
// path) broken between characters.
std::vector<std::string> CaptionLines(cairo_t* c, const std::string& caption) {
  const double room = kWidth - 12;
  std::vector<std::string> lines;
  for (size_t from = 0; from <= caption.size();) {
    size_t cut = caption.find(" | ", from);
    std::string part = caption.substr(from, cut == std::string::npos ? cut : cut - from);
    from = cut == std::string::npos ? caption.size() + 1 : cut + 3;
    std::string line;
    std::stringstream words(part);
    for (std::string word; std::getline(words, word, ' ');) {
      std::string longer = line.empty() ? word : line + " " + word;
      if (TextWidth(c, longer) <= room) {
        line = longer;
        continue;
      }
      if (!line.empty()) lines.push_back(line);
      while (TextWidth(c, word) > room) {
        size_t n = FittingStart(c, word, room);
        lines.push_back(word.substr(0, n));
        word.erase(0, n);
      }
      line = word;
    }
    lines.push_back(line);
  }
  return lines;
}

// The caption's lines under the plots.
void DrawCaption(cairo_t* c, const std::vector<std::string>& lines) {
  Colour(c, 1, 1, 1);
  for (size_t k = 0; k < lines.size(); ++k)
    Text(c, 6, kFrameHeight + kPlot + 16 + kCaptionLine * double(k), lines[k]);
}

// The caption's lines for the picture's font.
std::vector<std::string> MeasureCaption(const std::string& caption) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* c = cairo_create(scratch);
  CaptionFont(c);
  std::vector<std::string> lines = CaptionLines(c, caption);
  cairo_destroy(c);
  cairo_surface_destroy(scratch);
  return lines;
}

}  // namespace

bool OverlayPng(const OverlayPicture& p, std::string& png, std::string& error) {
  if (!LoadCairo(error)) return false;
  std::vector<std::string> caption = MeasureCaption(p.caption);
  // Two lines fit the picture's own height; a longer caption makes it taller.
  int height = kHeight + std::max(0, int(caption.size()) - 2) * kCaptionLine;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height);
  cairo_t* c = cairo_create(surface);
  Colour(c, 0, 0, 0);
  cairo_paint(c);
  DrawImage(c, p.grey);
  cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);  // lines on whole pixels: crisp at any zoom
  DrawMarks(c, p);
  DrawPlot(c, p.x, false);
  DrawPlot(c, p.y, true);
  cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
  CaptionFont(c);
  DrawLegend(c);
  DrawCaption(c, caption);
  cairo_destroy(c);
  bool encoded = SurfacePng(surface, png, error);
  cairo_surface_destroy(surface);
  return encoded;
}

}  // namespace media
