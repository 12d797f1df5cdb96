// The live view's picture: one Cairo surface with the frame, the trend and the status line.
#include "live_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "cairo_library.h"
#include "file_output.h"
#include "picture_parts.h"

namespace media {
namespace {

constexpr double kTop = kFrameHeight, kLeft = 44, kRight = kLiveWidth - 6;

// One panel of the trend: a series over time between its low and high value, the band [bandLow,
// bandHigh] shaded, its points red where the record raised the alarm.
struct Panel {
  double top, height;
  double low, high;
  const char* name;
  std::function<bool(const TrendPoint&, double&)> value;  // false: no value in this record
};

void DrawPanel(cairo_t* c, const LivePicture& p, const Panel& panel, double bandLow,
               double bandHigh) {
  double last = p.trend.empty() ? 0 : p.trend.back().time, first = last - p.span;
  auto px = [&](double t) { return kLeft + (kRight - kLeft) * (t - first) / p.span; };
  auto py = [&](double v) {
    double f = (v - panel.low) / (panel.high - panel.low);
    return panel.top + panel.height - 4 - (panel.height - 8) * std::clamp(f, 0.0, 1.0);
  };
  Colour(c, 0.1, 0.1, 0.12);
  cairo_rectangle(c, kLeft, panel.top, kRight - kLeft, panel.height);
  cairo_fill(c);
  if (bandHigh > bandLow) {
    Colour(c, 0.1, 0.3, 0.15);
    double y0 = py(bandHigh), y1 = py(bandLow);
    cairo_rectangle(c, kLeft, y0, kRight - kLeft, y1 - y0);
    cairo_fill(c);
  }
  char text[48];
  Colour(c, 0.8, 0.8, 0.8);
  std::snprintf(text, sizeof text, "%.2f", panel.high);
  Text(c, 2, panel.top + 11, text);
  std::snprintf(text, sizeof text, "%.2f", panel.low);
  Text(c, 2, panel.top + panel.height - 2, text);
  Text(c, kLeft + 4, panel.top + 12, panel.name);
  cairo_set_line_width(c, 1);
  Colour(c, 0.95, 0.95, 0.95);
  bool drawing = false;
  for (const TrendPoint& t : p.trend) {
    double v = 0;
    if (t.time < first || !panel.value(t, v)) {
      drawing = false;
      continue;
    }
    if (drawing)
      cairo_line_to(c, px(t.time), py(v));
    else
      cairo_move_to(c, px(t.time), py(v));
    drawing = true;
  }
  cairo_stroke(c);
  Colour(c, 1, 0.15, 0.15);
  for (const TrendPoint& t : p.trend) {
    double v = panel.low;
    if (t.time < first || !t.alarm) continue;
    panel.value(t, v);  // a record not measured shows at the panel's foot
    cairo_rectangle(c, px(t.time) - 1.5, py(v) - 1.5, 3, 3);
    cairo_fill(c);
  }
}

// The lowest and highest value of a series over the points shown, at least `least` apart.
void Range(const LivePicture& p, const std::function<bool(const TrendPoint&, double&)>& value,
           double least, double& low, double& high) {
  double first = p.trend.empty() ? 0 : p.trend.back().time - p.span;
  low = HUGE_VAL, high = -HUGE_VAL;
  for (const TrendPoint& t : p.trend) {
    double v = 0;
    if (t.time >= first && value(t, v)) low = std::min(low, v), high = std::max(high, v);
  }
  if (low > high) low = 0, high = least;
  double middle = (low + high) / 2, half = std::max((high - low) / 2 * 1.1, least / 2);
  low = middle - half, high = middle + half;
}

void DrawTrend(cairo_t* c, const LivePicture& p) {
  Colour(c, 0, 0, 0);
  cairo_rectangle(c, 0, kTop, kLiveWidth, kTrendHeight);
  cairo_fill(c);
  if (p.hasTarget) {
    Panel d{kTop + 4,
            kTrendHeight - 8,
            0,
            0,
            "distance from the target (px)",
            [](const TrendPoint& t, double& v) { return t.hasDistance && (v = t.distance, true); }};
    double low = 0, high = 0;
    Range(p, d.value, 1, low, high);
    d.high = std::max({high, 2 * p.tolerance, 0.5});
    DrawPanel(c, p, d, 0, p.tolerance);
    return;
  }
  double half = (kTrendHeight - 12) / 2.0;
  Panel x{kTop + 4, half,
          0,        0,
          "x (px)", [](const TrendPoint& t, double& v) { return t.hasX && (v = t.x, true); }};
  Panel y{kTop + 8 + half, half, 0, 0, "y (px)", [](const TrendPoint& t, double& v) {
            return t.hasY && (v = t.y, true);
          }};
  Range(p, x.value, 1, x.low, x.high);
  Range(p, y.value, 1, y.low, y.high);
  DrawPanel(c, p, x, 0, 0);
  DrawPanel(c, p, y, 0, 0);
}

double Advance(cairo_t* c, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(c, text.c_str(), &extents);
  return extents.x_advance;
}

// The text broken at spaces into lines no wider than `room` at the font size set; empty when
// it takes more than `most` lines.
std::vector<std::string> Wrap(cairo_t* c, const std::string& text, double room, size_t most) {
  std::vector<std::string> lines(1);
  std::string::size_type at = 0;
  while (at <= text.size()) {
    std::string::size_type end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    std::string longer = lines.back().empty() ? word : lines.back() + " " + word;
    if (lines.back().empty() || Advance(c, longer) <= room)
      lines.back() = longer;
    else
      lines.push_back(word);
    at = end + 1;
  }
  for (const std::string& line : lines)
    if (Advance(c, line) > room) return {};
  return lines.size() <= most ? lines : std::vector<std::string>{};
}

void DrawStatus(cairo_t* c, const LivePicture& p) {
  Colour(c, 0.15, 0.15, 0.18);
  cairo_rectangle(c, 0, kTop + kTrendHeight, kLiveWidth, kStatusHeight);
  cairo_fill(c);
  Colour(c, 1, 1, 1);
  // One line at the trend's size; a longer one (a warning, a reason) on two smaller lines, as
  // large as they fit, so that its end stays inside the window.
  const double room = kLiveWidth - 12;
  if (Advance(c, p.status) <= room) {
    Text(c, 6, kTop + kTrendHeight + 16, p.status);
    return;
  }
  std::vector<std::string> lines;
  for (double size = 10; size > 5 && lines.empty(); size -= 0.5) {
    cairo_set_font_size(c, size);
    lines = Wrap(c, p.status, room, 2);
  }
  if (lines.empty()) lines = {p.status};  // beyond two lines of 5 px: cut at the edge
  for (size_t k = 0; k < lines.size(); ++k)
    Text(c, 6, kTop + kTrendHeight + (k == 0 ? 11 : 22), lines[k]);
}

cairo_surface_t* Draw(const LivePicture& p) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kLiveWidth, kLiveHeight);
  cairo_t* c = cairo_create(surface);
  Colour(c, 0, 0, 0);
  cairo_paint(c);
  if (p.frame.grey) DrawImage(c, p.frame.grey);
  cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
  DrawMarks(c, p.frame);
  if (p.dragging) {
    const int* d = p.drag;
    Colour(c, 0.2, 0.9, 1);
    const double dash[2] = {4, 3};
    cairo_set_dash(c, dash, 2, 0);
    cairo_set_line_width(c, 1);
    cairo_rectangle(c, std::min(d[0], d[2]) + 0.5, std::min(d[1], d[3]) + 0.5,
                    std::abs(d[2] - d[0]), std::abs(d[3] - d[1]));
    cairo_stroke(c);
    cairo_set_dash(c, nullptr, 0, 0);
  }
  cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
  cairo_select_font_face(c, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(c, 11);
  DrawTrend(c, p);
  DrawStatus(c, p);
  cairo_destroy(c);
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace

bool DrawLivePicture(const LivePicture& p, std::vector<std::uint32_t>& pixels, std::string& error) {
  if (!LoadCairo(error)) return false;
  cairo_surface_t* surface = Draw(p);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  pixels.resize(std::size_t(kLiveWidth) * kLiveHeight);
  for (int y = 0; y < kLiveHeight; ++y)
    std::copy_n(reinterpret_cast<const std::uint32_t*>(data + std::size_t(stride) * y), kLiveWidth,
                pixels.data() + std::size_t(y) * kLiveWidth);
  cairo_surface_destroy(surface);
  return true;
}

bool WriteLivePng(const LivePicture& p, const std::string& path, std::string& error) {
  if (!LoadCairo(error)) return false;
  // Encoded in memory, then written whole: a failed write leaves no half picture behind.
  cairo_surface_t* surface = Draw(p);
  std::string png;
  bool encoded = SurfacePng(surface, png, error);
  cairo_surface_destroy(surface);
  return encoded && WriteWholeFile(path, png, error);
}

}  // namespace media
