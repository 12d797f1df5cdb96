// Line plots drawn with Cairo into a PNG: one or more panels stacked, sharing their axes, each
// with its lines, a title, tick labels, axis labels and a legend (the lines of every panel share
// labels and colours).
#pragma once

#include <string>
#include <vector>

namespace media {

struct PlotLine {
  std::string label;  // legend entry
  int colour = 0;     // index into the plot's palette (ten colours, repeated)
  bool dashed = false;
  std::vector<double> x, y;
};

struct PlotPanel {
  std::string title;
  std::vector<PlotLine> lines;
};

struct PlotAxes {
  std::string xLabel, yLabel;
  double xMin = 0, xMax = 1, yMin = -1, yMax = 1;
  double xStep = 0.25, yStep = 0.5;  // distance of the tick labels
};

// Writes the panels, the title above them; false with the reason in `error`.
bool WriteLinePlot(const std::string& path, const std::string& title, const PlotAxes& axes,
                   const std::vector<PlotPanel>& panels, std::string& error);

}  // namespace media
