// Line plots with Cairo: panels, axes, ticks, labels and the legend.
#include "error_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cairo_library.h"
#include "file_output.h"

namespace media {
namespace {

constexpr double kWidth = 1000, kPanelHeight = 370;
// The margins leave 1000 - 80 - 290 = 630 units for the plot areas; the wide right margin holds
// the legend.
constexpr double kLeft = 80, kRight = 290, kTop = 62, kGap = 60, kBottom = 60;

// Eight colours that stay apart on white.
constexpr double kPalette[8][3] = {{0.12, 0.47, 0.71}, {1.00, 0.50, 0.05}, {0.17, 0.63, 0.17},
                                   {0.84, 0.15, 0.16}, {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29},
                                   {0.89, 0.47, 0.76}, {0.09, 0.75, 0.81}};

// Maps data values to picture units for one panel. It holds the axes by reference, so they must
// outlive it, and each mapping divides by the axis range, so the minimum and maximum must differ.
struct Frame {
  double x0, y0, width, height;  // the plot area of a panel, in picture units
  const PlotAxes& axes;
  double X(double v) const { return x0 + (v - axes.xMin) / (axes.xMax - axes.xMin) * width; }
  // Picture y grows downwards, so yMin lands on the bottom edge and yMax on y0. The limits pass
  // through Scale as well, which keeps them on the edges for both kinds of axis.
  double Y(double v) const {
    const double lo = Scale(axes.yMin), hi = Scale(axes.yMax);
    return y0 + height - (Scale(v) - lo) / (hi - lo) * height;
  }
  // The Y axis's scale: linear, or symmetric logarithmic (linear within +-yLinear).
  double Scale(double v) const {
    if (axes.yLinear <= 0) return v;
    // With yLinear 0.1, 0.9 becomes log10(10) = 1 and -0.9 becomes -1. Adding 1 keeps 0 at 0,
    // where a plain logarithm has no value.
    return std::copysign(std::log10(1 + std::fabs(v) / axes.yLinear), v);
  }
};

// The values of the Y ticks: every yStep, or 0 and the decades beyond yLinear, both signs.
std::vector<double> YTicks(const PlotAxes& a) {
  std::vector<double> ticks;
  if (a.yLinear <= 0) {
    // yStep must be above 0 or the loop does not end. The 1e-9 keeps the last tick when repeated
    // addition lands just past yMax.
    for (double v = a.yMin; v <= a.yMax + 1e-9; v += a.yStep) ticks.push_back(v);
    return ticks;
  }
  ticks.push_back(0);  // then the decades from ten times the linear part (apart from 0)
  // Runs to the larger side and tests each sign against its own limit: yLinear 0.1 with limits -1
  // and 10 gives 0, 1, -1 and 10.
  for (double d = 10 * a.yLinear; d <= std::max(a.yMax, -a.yMin) * (1 + 1e-9); d *= 10) {
    if (d <= a.yMax * (1 + 1e-9)) ticks.push_back(d);
    if (-d >= a.yMin * (1 + 1e-9)) ticks.push_back(-d);
  }
  return ticks;
}

// alignX is the share of the text's advance that lies left of x: 0 starts there, 0.5 centres, 1
// ends there. y is the baseline, and the caller sets font size and colour first.
void Text(cairo_t* c, double x, double y, const std::string& text, double alignX = 0) {
  cairo_text_extents_t e;
  cairo_text_extents(c, text.c_str(), &e);
  cairo_move_to(c, x - alignX * e.x_advance, y);
  cairo_show_text(c, text.c_str());
}

std::string Tick(double v) {
  char text[32];
  // Stepping from -0.3 by 0.1 can leave a remainder near 3e-17 instead of 0, which %g would print
  // in full.
  std::snprintf(text, sizeof text, "%g", std::fabs(v) < 1e-12 ? 0.0 : v);
  return text;
}

// The band +-band, shaded, with its bounds.
void DrawBand(cairo_t* c, const Frame& f) {
  const double band = f.axes.band;
  if (band <= 0) return;
  // Nothing clips the drawing here, so the band is cut to the axis limits to stay inside the plot
  // area.
  const double top = f.Y(std::min(band, f.axes.yMax)), bottom = f.Y(std::max(-band, f.axes.yMin));
  cairo_set_source_rgb(c, 0.90, 0.96, 0.90);
  cairo_rectangle(c, f.x0, top, f.width, bottom - top);
  cairo_fill(c);
  cairo_set_source_rgb(c, 0.45, 0.70, 0.45);
  cairo_set_line_width(c, 1);
  for (double y : {top, bottom}) {
    // The half unit centres a line of width 1 on a pixel row, so it is not smeared over two.
    cairo_move_to(c, f.x0, std::round(y) + 0.5);
    cairo_line_to(c, f.x0 + f.width, std::round(y) + 0.5);
  }
  cairo_stroke(c);
  cairo_set_font_size(c, 11);
  Text(c, f.x0 + f.width - 4, top - 3, "\u00b1" + Tick(band) + " px", 1);
}

void DrawAxes(cairo_t* c, const Frame& f, const PlotPanel& panel) {
  const PlotAxes& a = f.axes;
  // Drawn first so that the grid lines lie on top of the shading; it changes line width and font
  // size, so both are set after it.
  DrawBand(c, f);
  cairo_set_line_width(c, 1);
  cairo_set_font_size(c, 12);
  for (double v : YTicks(a)) {
    cairo_set_source_rgb(c, 0.88, 0.88, 0.88);
    if (std::fabs(v) < 1e-12) cairo_set_source_rgb(c, 0.45, 0.45, 0.45);
    cairo_move_to(c, f.x0, std::round(f.Y(v)) + 0.5);
    cairo_line_to(c, f.x0 + f.width, std::round(f.Y(v)) + 0.5);
    cairo_stroke(c);
    cairo_set_source_rgb(c, 0, 0, 0);
    Text(c, f.x0 - 6, f.Y(v) + 4, Tick(v), 1);
  }
  for (double v = a.xMin; v <= a.xMax + 1e-9; v += a.xStep) {
    cairo_set_source_rgb(c, 0.88, 0.88, 0.88);
    cairo_move_to(c, std::round(f.X(v)) + 0.5, f.y0);
    cairo_line_to(c, std::round(f.X(v)) + 0.5, f.y0 + f.height);
    cairo_stroke(c);
    cairo_set_source_rgb(c, 0, 0, 0);
    Text(c, f.X(v), f.y0 + f.height + 16, Tick(v), 0.5);
  }
  cairo_set_source_rgb(c, 0, 0, 0);
  cairo_rectangle(c, f.x0 + 0.5, f.y0 + 0.5, f.width, f.height);
  cairo_stroke(c);
  Text(c, f.x0 + f.width / 2, f.y0 + f.height + 36, a.xLabel, 0.5);
  // The rotation must not reach later drawing, hence the save and restore. Once turned, the text
  // runs up the page, so moving back half its advance centres it on the panel's height.
  cairo_save(c);
  cairo_move_to(c, f.x0 - 52, f.y0 + f.height / 2);
  cairo_rotate(c, -M_PI / 2);
  cairo_text_extents_t e;
  cairo_text_extents(c, a.yLabel.c_str(), &e);
  cairo_rel_move_to(c, -e.x_advance / 2, 0);
  cairo_show_text(c, a.yLabel.c_str());
  cairo_restore(c);
  cairo_set_font_size(c, 14);
  Text(c, f.x0, f.y0 - 8, panel.title);
}

void SetLineStyle(cairo_t* c, const PlotLine& line) {
  const double* rgb = kPalette[std::abs(line.colour) % 8];
  cairo_set_source_rgb(c, rgb[0], rgb[1], rgb[2]);
  cairo_set_line_width(c, 1.6);
  struct Dash {
    double on[4];
    int count;
  };
  // Lengths alternate between drawn and blank: 7 on and 4 off, for instance. A count of 0 turns
  // dashing off and gives a solid line.
  static const Dash kDashes[4] = {{{}, 0}, {{7, 4}, 2}, {{1.6, 3}, 2}, {{8, 3, 1.6, 3}, 4}};
  const Dash& d = kDashes[std::abs(line.dash) % 4];
  cairo_set_dash(c, d.on, d.count, 0);
}

// The lines, clipped to the plot area; those without points named at its foot.
void DrawLines(cairo_t* c, const Frame& f, const PlotPanel& panel) {
  std::string none;
  for (const PlotLine& line : panel.lines)
    if (line.x.empty()) none += (none.empty() ? "" : "; ") + line.label;
  // Clipping can only shrink the area, so the restore below is what lets the next panel draw. It
  // also drops the last line's dash, which would otherwise break up that panel's grid.
  cairo_save(c);
  cairo_rectangle(c, f.x0, f.y0, f.width, f.height);
  cairo_clip(c);
  if (!none.empty()) {
    cairo_set_source_rgb(c, 0.3, 0.3, 0.3);
    cairo_set_font_size(c, 11);
    Text(c, f.x0 + 6, f.y0 + f.height - 6, "no centres: " + none);
  }
  for (const PlotLine& line : panel.lines) {
    SetLineStyle(c, line);
    // Stops at the shorter of the two lists, so unequal lengths do not read past an end.
    for (size_t k = 0; k < std::min(line.x.size(), line.y.size()); ++k) {
      if (k == 0)
        cairo_move_to(c, f.X(line.x[k]), f.Y(line.y[k]));
      else
        cairo_line_to(c, f.X(line.x[k]), f.Y(line.y[k]));
    }
    cairo_stroke(c);
  }
  cairo_restore(c);
}

// One entry per label, in the order of the first panel's lines.
void DrawLegend(cairo_t* c, const std::vector<PlotPanel>& panels, double x, double y) {
  std::vector<std::string> seen;
  cairo_set_font_size(c, 12);
  for (const PlotPanel& panel : panels)
    for (const PlotLine& line : panel.lines) {
      // The first line with a label sets the entry's colour and dash, so lines that share a label
      // across panels need the same style.
      if (std::find(seen.begin(), seen.end(), line.label) != seen.end()) continue;
      seen.push_back(line.label);
      SetLineStyle(c, line);
      cairo_move_to(c, x, y - 4);
      cairo_line_to(c, x + 24, y - 4);
      cairo_stroke(c);
      cairo_set_source_rgb(c, 0, 0, 0);
      Text(c, x + 30, y, line.label);
      y += 18;
    }
  cairo_set_dash(c, nullptr, 0, 0);
}

}  // namespace

// Grows least by tens until it covers the largest absolute y: least 0.5 and largest 7 give 0.5, 5,
// then 50. least must be above 0 or the loop may not end; without points it is returned as is.
double DecadeRange(const std::vector<PlotPanel>& panels, double least) {
  double largest = 0;
  for (const PlotPanel& panel : panels)
    for (const PlotLine& line : panel.lines)
      for (double y : line.y) largest = std::max(largest, std::fabs(y));
  double range = least;
  while (range < largest * (1 - 1e-9)) range *= 10;
  return range;
}

bool WriteLinePlot(const std::string& path, const std::string& title, const PlotAxes& axes,
                   const std::vector<PlotPanel>& panels, std::string& error) {
  if (!LoadCairo(error)) return false;
  // The last panel has no gap after it: two panels give 62 + 2 * 430 + 60 - 60 = 922.
  const double height = kTop + panels.size() * (kPanelHeight + kGap) + kBottom - kGap;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(kWidth), int(height));
  cairo_t* c = cairo_create(surface);
  cairo_set_source_rgb(c, 1, 1, 1);
  cairo_paint(c);
  cairo_select_font_face(c, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_source_rgb(c, 0, 0, 0);
  cairo_set_font_size(c, 16);
  Text(c, kLeft, 26, title);
  for (size_t k = 0; k < panels.size(); ++k) {
    // The 40 units taken off the panel's height leave room for the tick labels and the X label
    // below the plot area.
    Frame f{kLeft, kTop + k * (kPanelHeight + kGap), kWidth - kLeft - kRight, kPanelHeight - 40,
            axes};
    DrawAxes(c, f, panels[k]);
    DrawLines(c, f, panels[k]);
  }
  DrawLegend(c, panels, kWidth - kRight + 20, kTop + 20);
  // Cairo keeps the first error in the context and ignores later drawing, so one check here covers
  // all the calls above, but it must come before the context is destroyed.
  cairo_status_t status = cairo_status(c);
  cairo_destroy(c);
  std::string png;
  bool encoded = status == CAIRO_STATUS_SUCCESS && SurfacePng(surface, png, error);
  if (status != CAIRO_STATUS_SUCCESS)
    error = "cannot draw " + path + ": " + cairo_status_to_string(status);
  cairo_surface_destroy(surface);
  // A failed drawing or encoding stops here with its reason already in error, and no file is
  // written.
  return encoded && WriteWholeFile(path, png, error);
}

}  // namespace media
