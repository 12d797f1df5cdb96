// The sweep of zarnekto selftest: synthetic register marks with known centres over sub-pixel
// phases and conditions, measured through the batch measurement, and the figures of each.
#include "selftest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch.h"
#include "media.h"
#include "precision.h"
#include "settings_options.h"
#include "sim.h"
#include "warnings.h"
#include "workers.h"

namespace {

constexpr int kSeeds = 4;  // noise seeds per phase for the repeatability
// The centre of phase (0, 0); phase i adds i / phases pixel.
constexpr double kBaseX = 250, kBaseY = 234;

// The conditions: one mark each, the sweep moves its centre.
const SelftestCondition kConditions[] = {
    // name, bar, background, foreground, blur, noise, slope, arm, distractor
    {"sharp, clean", 24, 40, 200, 0, 0, 0, 150, 0},
    {"sharp, clean, contrast 40", 24, 90, 130, 0, 0, 0, 150, 0},
    {"blur 1, clean", 24, 40, 200, 1, 0, 0, 150, 0},
    {"blur 1, noise 2", 24, 40, 200, 1, 2, 0, 150, 0},
    {"blur 2, noise 8", 24, 40, 200, 2, 8, 0, 150, 0},
    {"bar 12, blur 1, noise 2", 12, 40, 200, 1, 2, 0, 150, 0},
    {"bar 40, blur 1, noise 2", 40, 40, 200, 1, 2, 0, 150, 0},
    {"contrast 40, blur 1, noise 2", 24, 90, 130, 1, 2, 0, 150, 0},
    {"contrast 40, blur 2, noise 8", 24, 90, 130, 2, 8, 0, 150, 0},
    {"slope 40, contrast 160", 24, 40, 200, 1, 0, 40, 150, 0},
    {"slope 40, contrast 60", 24, 70, 130, 1, 0, 40, 150, 0},
    {"slope 40, contrast 20", 24, 80, 100, 1, 0, 40, 150, 0},
    {"dark, blur 1, noise 2", 24, 200, 40, 1, 2, 0, 150, 0},
    {"dark, contrast 40, blur 2, noise 8", 24, 130, 90, 2, 8, 0, 150, 0},
    {"arm 80, distractor 11 px", 24, 40, 200, 1, 2, 0, 80, 11},
    {"weak: contrast 20, blur 2, noise 8", 24, 90, 110, 2, 8, 0, 150, 0},
    {"weak: contrast 10, blur 2, noise 16", 24, 90, 100, 2, 16, 0, 150, 0},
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
  if (c.arm != sim::MarkParams{}.arm) {
    std::snprintf(text, sizeof text, ",arm=%g", c.arm);
    s += text;
  }
  if (c.distractor != 0) {
    std::snprintf(text, sizeof text, ",distractor-width=%g,distractor-x=400", c.distractor);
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
    if (r.status == BatchStatus::Ok && r.warning.empty() &&
        ConfidentlyWrong(precision, error, fix.uncertainty))
      ++f.unwarned;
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
  for (Precision p : precisions) {
    // The results as measure gives them in this precision: its centres, status and warnings.
    std::vector<BatchResult> judged = results;
    for (BatchResult& r : judged) {
      if (r.settings.precision != p) {
        r.settings.precision = p;
        ApplyPrecision(r);
      }
      r.warning.clear();
      JudgeResult(r, WarningLimits{});
    }
    for (int axis = 0; axis < 2; ++axis) {
      if ((axis == 0 && settings.direction == 2) || (axis == 1 && settings.direction == 1))
        continue;
      rows.push_back({c, p, axis, Figures(marks, judged, axis, p)});
    }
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
    std::snprintf(line, sizeof line, "row %d %d %d %d %d %.17g %.17g %.17g\n", int(r.precision),
                  r.axis, f.total, f.measured, f.unwarned, f.bias, f.largest, f.repeatability);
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
      in >> precision >> r.axis >> f.total >> f.measured >> f.unwarned >> f.bias >> f.largest >>
          f.repeatability;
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

double UnwarnedLimit(Precision precision) {
  return precision == Precision::Grid ? 0.25 : 0.1;
}

bool ConfidentlyWrong(Precision precision, double error, double uncertainty) {
  if (std::fabs(error) <= UnwarnedLimit(precision)) return false;
  return precision == Precision::Grid || std::fabs(error) > kUnwarnedDeviations * uncertainty;
}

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
  WorkerPlan plan;
  plan.workers = workers;
  plan.inputs = conditions;
  plan.work = work;
  plan.take = [&](const WorkerRecord& r) {
    Read(r.output, kConditions[r.input], rows);
    return true;
  };
  bool lost = false;  // a condition ended two workers: its rows are missing
  plan.lost = [&](int, const std::string&) {
    lost = true;
    return WorkerRecord{};
  };
  plan.name = [](int k) { return std::string("the condition ") + kConditions[k].name; };
  plan.command = "selftest";
  status = RunWorkers(plan);
  if (status == 0 && lost) status = kSelftestRowsMissing;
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
        (r.axis == 0 ? ", X" : ", Y");
    auto panel = std::find_if(panels.begin(), panels.end(),
                              [&](const media::PlotPanel& p) { return p.title == title; });
    if (panel == panels.end()) panel = panels.insert(panels.end(), {title, {}});
    auto known = std::find(conditions.begin(), conditions.end(), r.condition.name);
    if (known == conditions.end()) known = conditions.insert(conditions.end(), r.condition.name);
    // Each condition its own colour and dash (eight colours, then the next dash).
    const int k = static_cast<int>(known - conditions.begin());
    // The mean error at each phase along the axis.
    std::vector<double> sum(phases, 0), count(phases, 0);
    for (auto [phase, e] : r.figures.errors) {
      sum[phase] += e;
      count[phase] += 1;
    }
    media::PlotLine line{r.condition.name, k % 8, k / 8, {}, {}};
    for (int i = 0; i < phases; ++i) {
      if (count[i] == 0) continue;
      line.x.push_back(i / double(phases));
      line.y.push_back(sum[i] / count[i]);
    }
    panel->lines.push_back(line);
  }
  // Symmetric logarithmic: a thousandth of a pixel (the fine precision's step) to the largest
  // mean error, the +-0.1 pixel band shaded.
  const double range = media::DecadeRange(panels, 0.1);
  media::PlotAxes axes;
  axes.xLabel = "sub-pixel phase of the true centre (pixel)";
  axes.yLabel = "mean error (pixel, symmetric log)";
  axes.xStep = 0.125;
  axes.yMin = -range;
  axes.yMax = range;
  axes.yLinear = 0.001;
  axes.band = 0.1;
  return media::WriteLinePlot(path, "zarnekto selftest: mean error against the sub-pixel phase",
                              axes, panels, error);
}

std::vector<Option> SelftestOptions(SelftestSetup& o) {
  std::vector<Option> table = SettingsOptions(o.batch, o.run);
  for (Option& option : table)
    if (std::string(option.name) == "--precision") {
      OptionApply apply = option.apply;
      option.apply = [&o, apply](const std::string& v) {
        o.both = false;
        return apply(v);
      };
    }
  std::vector<Option> own = {
      {"--plot", "FILE.png", "draw the error against the sub-pixel phase for each precision",
       TextValue(o.plot)},
      {"--phases", "N", "N x N sub-pixel phases per condition, 2 to 64 (default 16)",
       IntegerValue(o.phases, 2, 64)},
      {"-j", "N",
       "worker processes, 1 to 1024 (default: one per processor); the figures\n"
       "are the same as with one",
       IntegerValue(o.jobs, 1, 1024)},
  };
  table.insert(table.end(), own.begin(), own.end());
  return table;
}

std::vector<SelftestRow> RunSelftest(const SelftestSetup& setup, int& status) {
  std::vector<Precision> precisions = {setup.batch.precision};
  if (setup.both) precisions = {Precision::Grid, Precision::Fine};
  return RunSelftest(setup.batch, setup.run, precisions, setup.phases, setup.jobs, status);
}

namespace {

// A figure to six significant digits; null when it is not known.
Value Figure(bool known, double v) {
  if (!known) return Value{};
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return Value::Of(std::strtod(text, nullptr));
}

// {"no pair": 3, ...}
Value Counts(const std::map<std::string, int>& counts) {
  Value object = Value::Empty(Value::Object);
  for (const auto& [why, count] : counts) object.items.push_back({why, Value::Int(count)});
  return object;
}

// One row of figures as an object, written by the results' own JSON writer.
Value RowValue(const SelftestRow& r) {
  const SelftestFigures& f = r.figures;
  bool any = f.measured > 0;
  Value row = Value::Empty(Value::Object);
  row.items = {
      {"condition", Value::Str(r.condition.name)},
      {"precision", Value::Str(PrecisionName(r.precision))},
      {"axis", Value::Str(r.axis == 0 ? "X" : "Y")},
      {"bias", Figure(any, f.bias)},
      {"repeatability", Figure(f.repeatability >= 0, f.repeatability)},
      {"largest", Figure(any, f.largest)},
      {"marks", Value::Int(f.total)},
      {"measured", Value::Int(f.measured)},
      {"not_measured", Counts(f.failures)},
      {"warnings", Counts(f.warnings)},
      {"unwarned_beyond", Figure(true, UnwarnedLimit(r.precision))},
      {"unwarned", Value::Int(f.unwarned)},
  };
  return row;
}

}  // namespace

// One object, a row of figures on each line.
std::string SelftestJson(const std::vector<SelftestRow>& rows, int phases) {
  Value both = Value::Empty(Value::List);
  both.items = {{"", Value::Int(phases)}, {"", Value::Int(phases)}};
  std::string out = "{\"phases\": " + JsonText(both) + ", \"rows\": [";
  for (size_t k = 0; k < rows.size(); ++k)
    out += std::string(k ? "," : "") + "\n  " + JsonText(RowValue(rows[k]));
  return out + "\n]}\n";
}
