// Line plots drawn with Cairo into a PNG: one or more panels stacked, sharing their axes, each
// with its lines, a title, tick labels, axis labels and a legend (the lines of every panel share
// labels, colours and dashes). The Y axis is linear, or symmetric logarithmic: linear within
// +-yLinear and logarithmic beyond, so that errors from a thousandth of a pixel to hundreds of
// pixels are all on the chart.
#pragma once

#include <string>
#include <vector>

namespace media {

struct PlotLine {
  std::string label;         // legend entry
  int colour = 0;            // index into the plot's palette (eight colours, repeated)
  int dash = 0;              // 0 solid, 1 dashed, 2 dotted, 3 dash-dotted (repeated)
  std::vector<double> x, y;  // no points: named in the panel as a line without points
};

struct PlotPanel {
  std::string title;
  std::vector<PlotLine> lines;
};

struct PlotAxes {
  std::string xLabel, yLabel;
  double xMin = 0, xMax = 1, yMin = -1, yMax = 1;
  double xStep = 0.25, yStep = 0.5;  // distance of the tick labels (linear Y)
  double yLinear = 0;  // > 0: symmetric logarithmic Y, linear within +-yLinear, ticks at decades
  double band = 0;     // > 0: the band +-band shaded (a tolerance)
};

// The smallest symmetric range of whole decades (at least +-least) that holds every point.
double DecadeRange(const std::vector<PlotPanel>& panels, double least);

// Writes the panels, the title above them; false with the reason in `error`.
bool WriteLinePlot(const std::string& path, const std::string& title, const PlotAxes& axes,
                   const std::vector<PlotPanel>& panels, std::string& error);

}  // namespace media
