// The sweep of zarnekto selftest: synthetic register marks with known centres over sub-pixel
// phases and conditions, measured through the batch measurement, and the figures of each.
#include "selftest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch.h"
#include "media.h"
#include "precision.h"
#include "warnings.h"
#include "workers.h"

namespace {

constexpr int kSeeds = 4;  // noise seeds per phase for the repeatability
// The centre of phase (0, 0); phase i adds i / phases pixel.
constexpr double kBaseX = 250, kBaseY = 234;

// The conditions: one mark each, the sweep moves its centre.
const SelftestCondition kConditions[] = {
    {"sharp, clean", 24, 40, 200, 0, 0, 0},
    {"blur 1, clean", 24, 40, 200, 1, 0, 0},
    {"blur 1, noise 2", 24, 40, 200, 1, 2, 0},
    {"blur 2, noise 8", 24, 40, 200, 2, 8, 0},
    {"bar 12, blur 1, noise 2", 12, 40, 200, 1, 2, 0},
    {"bar 40, blur 1, noise 2", 40, 40, 200, 1, 2, 0},
    {"contrast 40, blur 1, noise 2", 24, 90, 130, 1, 2, 0},
    {"contrast 40, blur 2, noise 8", 24, 90, 130, 2, 8, 0},
    {"slope 40, contrast 160", 24, 40, 200, 1, 0, 40},
    {"slope 40, contrast 60", 24, 70, 130, 1, 0, 40},
    {"slope 40, contrast 20", 24, 80, 100, 1, 0, 40},
};

std::string Source(const SelftestCondition& c, double x, double y, unsigned seed) {
  char text[240];
  std::snprintf(text, sizeof text,
                "mark:%.6f,%.6f,bar=%g,background=%d,foreground=%d,blur=%g,noise=%g,seed=%u", x, y,
                c.bar, c.background, c.foreground, c.blur, c.noise, seed);
  std::string s = text;
  if (c.slope != 0) {
    std::snprintf(text, sizeof text, ",gradient-x=%g,gradient-y=%g", c.slope, c.slope);
    s += text;
  }
  return s;
}

// The marks of a condition: the phases x phases centres (seed 1 + phase number), then, with
// noise, the diagonal phases (i, i) again with further seeds.
struct Mark {
  std::string source;
  int phaseX, phaseY;
  int seedIndex;  // 0 for the grid, 1 to kSeeds - 1 for the repeats
};

std::vector<Mark> Marks(const SelftestCondition& c, int phases) {
  std::vector<Mark> marks;
  auto add = [&](int i, int j, int k) {
    unsigned seed = 1 + unsigned(i * phases + j) + unsigned(k) * phases * phases;
    marks.push_back(
        {Source(c, kBaseX + i / double(phases), kBaseY + j / double(phases), seed), i, j, k});
  };
  for (int i = 0; i < phases; ++i)
    for (int j = 0; j < phases; ++j) add(i, j, 0);
  if (c.noise > 0)
    for (int k = 1; k < kSeeds; ++k)
      for (int i = 0; i < phases; ++i) add(i, i, k);
  return marks;
}

// The figures of one axis in one precision over the marks of a condition.
SelftestFigures Figures(const std::vector<Mark>& marks, const std::vector<BatchResult>& results,
                        int axis, Precision precision) {
  SelftestFigures f;
  f.total = static_cast<int>(marks.size());
  std::map<int, std::vector<double>> repeats;  // diagonal phase -> errors over the seeds
  double sum = 0;
  for (size_t k = 0; k < marks.size(); ++k) {
    const BatchResult& r = results[k];
    AxisFix fix;
    std::string why;
    if (r.status == BatchStatus::LoadError || !r.hasTruth) {
      ++f.failures["not loaded"];
      continue;
    }
    if (!LocateAxis(r.axes[axis], precision, r.settings, fix, why)) {
      ++f.failures[why];
      continue;
    }
    WarningKind warning = AxisWarning(r.axes[axis], WarningLimits{});
    if (r.status == BatchStatus::Ok && warning != WarningKind::None)
      ++f.warnings[WarningKindName(warning)];
    const double error = fix.centre - (axis == 0 ? r.truthX : r.truthY);
    const Mark& m = marks[k];
    f.errors.push_back({axis == 0 ? m.phaseX : m.phaseY, error});
    ++f.measured;
    sum += error;
    f.largest = std::max(f.largest, std::fabs(error));
    if (m.phaseX == m.phaseY) repeats[m.phaseX].push_back(error);
  }
  if (f.measured > 0) f.bias = sum / f.measured;
  // The standard deviation over the seeds of each diagonal phase, as a root mean square.
  double variance = 0;
  int groups = 0;
  for (const auto& [phase, errors] : repeats) {
    if (errors.size() < 2) continue;
    double mean = 0, squares = 0;
    for (double e : errors) mean += e / errors.size();
    for (double e : errors) squares += (e - mean) * (e - mean);
    variance += squares / (errors.size() - 1);
    ++groups;
  }
  f.repeatability = groups > 0 ? std::sqrt(variance / groups) : -1;
  return f;
}

}  // namespace

namespace {

// The rows of one condition.
int MeasureCondition(const SelftestCondition& c, const BatchSettings& settings,
                     const RunOptions& options, const std::vector<Precision>& precisions,
                     int phases, std::vector<SelftestRow>& rows) {
  std::vector<Mark> marks = Marks(c, phases);
  std::vector<std::string> sources;
  for (const Mark& m : marks) sources.push_back(m.source);
  int status = 0;
  std::vector<BatchResult> results = MeasureBatch(settings, sources, options, status);
  if (status != 0) return status;
  for (BatchResult& r : results) JudgeResult(r, WarningLimits{});
  for (Precision p : precisions)
    for (int axis = 0; axis < 2; ++axis) {
      if ((axis == 0 && settings.direction == 2) || (axis == 1 && settings.direction == 1))
        continue;
      rows.push_back({c, p, axis, Figures(marks, results, axis, p)});
    }
  return 0;
}

// The figures of rows as text, one item per line, for a worker's record; and back. A count
// comes before its reason, which runs to the end of the line.
std::string Written(const std::vector<SelftestRow>& rows) {
  std::string out;
  char line[160];
  for (const SelftestRow& r : rows) {
    const SelftestFigures& f = r.figures;
    std::snprintf(line, sizeof line, "row %d %d %d %d %.17g %.17g %.17g\n", int(r.precision),
                  r.axis, f.total, f.measured, f.bias, f.largest, f.repeatability);
    out += line;
    for (const auto& [why, count] : f.failures)
      out += "failure " + std::to_string(count) + " " + why + "\n";
    for (const auto& [which, count] : f.warnings)
      out += "warning " + std::to_string(count) + " " + which + "\n";
    for (auto [phase, error] : f.errors) {
      std::snprintf(line, sizeof line, "error %d %.17g\n", phase, error);
      out += line;
    }
  }
  return out;
}

void Read(const std::string& text, const SelftestCondition& c, std::vector<SelftestRow>& rows) {
  std::istringstream in(text);
  for (std::string kind; in >> kind;) {
    if (kind == "row") {
      int precision = 0;
      SelftestRow r{c, Precision::Grid, 0, {}};
      SelftestFigures& f = r.figures;
      in >> precision >> r.axis >> f.total >> f.measured >> f.bias >> f.largest >> f.repeatability;
      r.precision = static_cast<Precision>(precision);
      rows.push_back(r);
      continue;
    }
    SelftestFigures& f = rows.back().figures;
    if (kind == "error") {
      std::pair<int, double> e;
      in >> e.first >> e.second;
      f.errors.push_back(e);
      continue;
    }
    int count = 0;
    std::string why;
    in >> count;
    std::getline(in >> std::ws, why);
    (kind == "failure" ? f.failures : f.warnings)[why] = count;
  }
}

}  // namespace

std::vector<SelftestRow> RunSelftest(const BatchSettings& settings, const RunOptions& options,
                                     const std::vector<Precision>& precisions, int phases, int jobs,
                                     int& status) {
  std::vector<SelftestRow> rows;
  const int conditions = static_cast<int>(std::size(kConditions));
  const int workers = std::min(jobs > 0 ? jobs : AvailableProcessors(), conditions);
  if (workers <= 1) {
    status = 0;
    for (const SelftestCondition& c : kConditions) {
      status = MeasureCondition(c, settings, options, precisions, phases, rows);
      if (status != 0) break;
    }
    return rows;
  }
  // Each worker takes the next condition when it is free; the records come back in the order
  // of the conditions.
  auto work = [&](const WorkerClaim& claim, const WorkerSend& send) {
    for (int k = claim(); k < conditions; k = claim()) {
      std::vector<SelftestRow> own;
      if (int s = MeasureCondition(kConditions[k], settings, options, precisions, phases, own))
        return s;
      WorkerRecord record;
      record.input = k;
      record.output = Written(own);
      send(record);
    }
    return 0;
  };
  auto take = [&](const WorkerRecord& r) { Read(r.output, kConditions[r.input], rows); };
  status = RunWorkers(workers, work, take);
  return rows;
}

bool WriteSelftestPlot(const std::vector<SelftestRow>& rows, int phases, const std::string& path,
                       std::string& error) {
  std::vector<media::PlotPanel> panels;
  std::vector<std::string> conditions;
  for (const SelftestRow& r : rows) {
    const std::string title =
        std::string(r.precision == Precision::Grid ? "grid: the application's own centres"
                                                   : "fine: the precise locator's centres") +
        " (solid X, dashed Y)";
    auto panel = std::find_if(panels.begin(), panels.end(),
                              [&](const media::PlotPanel& p) { return p.title == title; });
    if (panel == panels.end()) panel = panels.insert(panels.end(), {title, {}});
    auto known = std::find(conditions.begin(), conditions.end(), r.condition.name);
    if (known == conditions.end()) known = conditions.insert(conditions.end(), r.condition.name);
    // The mean error at each phase along the axis.
    std::vector<double> sum(phases, 0), count(phases, 0);
    for (auto [phase, e] : r.figures.errors) {
      sum[phase] += e;
      count[phase] += 1;
    }
    media::PlotLine line{r.condition.name, int(known - conditions.begin()), r.axis == 1, {}, {}};
    for (int k = 0; k < phases; ++k) {
      if (count[k] == 0) continue;
      line.x.push_back(k / double(phases));
      line.y.push_back(sum[k] / count[k]);
    }
    panel->lines.push_back(line);
  }
  media::PlotAxes axes{"sub-pixel phase of the true centre (pixel)",
                       "mean error (pixel)",
                       0,
                       1,
                       -0.1,
                       0.1,
                       0.125,
                       0.025};
  return media::WriteLinePlot(path, "zarnekto selftest: error against the sub-pixel phase", axes,
                              panels, error);
}
