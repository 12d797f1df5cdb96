// zarnekto selftest: the options, the table (text or JSON) and the plot of the sweep.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "media.h"
#include "options.h"
#include "selftest.h"
#include "settings_file.h"
#include "settings_options.h"
#include "sim.h"

namespace {

const char kSummary[] =
    "usage: zarnekto selftest [OPTIONS]\n"
    "\n"
    "Measures synthetic register marks with known centres, 16 x 16 sub-pixel phases for each\n"
    "condition (bar width, contrast, blur, noise with several seeds, background slope), with\n"
    "the settings of measure (the same options and defaults) through its batch measurement, and\n"
    "prints per condition, precision and axis the bias (mean signed error), the repeatability\n"
    "(standard deviation over noise seeds at the same phase), the largest error and the share\n"
    "measured, with why the others were not (no pair, a second pair, a warning of measure).\n"
    "Without --precision both precisions: grid (the application's own) and fine.\n";

const char kFooter[] =
    "Exit status: 0 the sweep ran, 2 a usage error or a run that did not end, 3 figures are\n"
    "missing: standard output or the plot could not be written, or a condition ended two worker\n"
    "processes.\n";

struct SelftestOptions {
  BatchSettings batch;
  RunOptions run;
  bool both = true;  // no --precision: grid and fine
  bool json = false;
  std::string plot;
  int phases = 16;
  int jobs = 0;  // worker processes; 0: one per processor
};

std::vector<Option> SelftestTable(SelftestOptions& o) {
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
      {"--format", "F", "text (default: a Markdown table) or json",
       [&o](const std::string& v) {
         int f = 0;
         if (!ParseChoice(v, {"text", "json"}, f)) return std::string("text or json");
         o.json = f == 1;
         return std::string();
       }},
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

// A figure to 1/10000 pixel; one that rounds to zero is "0.0000", whatever its sign.
std::string Figure(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return std::string(text) == "-0.0000" ? "0.0000" : text;
}

// "no pair 3, a second pair 1" or "-".
std::string Counts(const std::map<std::string, int>& counts) {
  std::string out;
  for (const auto& [why, count] : counts)
    out += (out.empty() ? "" : ", ") + why + " " + std::to_string(count);
  return out.empty() ? "-" : out;
}

const char* AxisName(int axis) {
  return axis == 0 ? "X" : "Y";
}

void PrintTable(const std::vector<SelftestRow>& rows) {
  std::printf(
      "| condition | precision | axis | bias | repeatability | largest | measured | "
      "not measured | warnings |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const SelftestRow& r : rows) {
    const SelftestFigures& f = r.figures;
    bool any = f.measured > 0;
    std::printf("| %s | %s | %s | %s | %s | %s | %d%% | %s | %s |\n", r.condition.name,
                PrecisionName(r.precision), AxisName(r.axis), any ? Figure(f.bias).c_str() : "-",
                f.repeatability >= 0 ? Figure(f.repeatability).c_str() : "-",
                any ? Figure(f.largest).c_str() : "-", 100 * f.measured / std::max(f.total, 1),
                Counts(f.failures).c_str(), Counts(f.warnings).c_str());
  }
}

// The conditions where the settings stop working, one line each with what went wrong in each
// precision: marks without a centre (why) and centres with a warning of measure (which).
void PrintLimits(const std::vector<SelftestRow>& rows) {
  std::vector<std::pair<std::string, std::set<std::string>>> limits;
  for (const SelftestRow& r : rows) {
    std::set<std::string> what;
    for (const auto& [why, count] : r.figures.failures)
      what.insert(std::string(PrecisionName(r.precision)) + ": " + why);
    for (const auto& [which, count] : r.figures.warnings)
      what.insert(std::string(PrecisionName(r.precision)) + ": warning (" + which + ")");
    if (what.empty()) continue;
    if (limits.empty() || limits.back().first != r.condition.name)
      limits.push_back({r.condition.name, {}});
    limits.back().second.insert(what.begin(), what.end());
  }
  std::printf("\nWhere these settings stop working:%s\n", limits.empty() ? " nowhere" : "");
  for (const auto& [condition, what] : limits) {
    std::string line;
    for (const std::string& w : what) line += (line.empty() ? "" : "; ") + w;
    std::printf("- %s: %s\n", condition.c_str(), line.c_str());
  }
}

std::string JsonFigure(bool known, double v) {
  if (!known) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// {"no pair": 3, ...}
std::string JsonCounts(const std::map<std::string, int>& counts) {
  std::string out;
  for (const auto& [why, count] : counts)
    out += (out.empty() ? "" : ", ") + sim::JsonQuote(why) + ": " + std::to_string(count);
  return "{" + out + "}";
}

void PrintJson(const std::vector<SelftestRow>& rows, int phases) {
  std::printf("{\"phases\": [%d, %d], \"rows\": [", phases, phases);
  for (size_t k = 0; k < rows.size(); ++k) {
    const SelftestRow& r = rows[k];
    const SelftestFigures& f = r.figures;
    bool any = f.measured > 0;
    std::printf("%s\n  {\"condition\": %s, \"precision\": \"%s\", \"axis\": \"%s\", ", k ? "," : "",
                sim::JsonQuote(r.condition.name).c_str(), PrecisionName(r.precision),
                AxisName(r.axis));
    std::printf("\"bias\": %s, \"repeatability\": %s, \"largest\": %s, ",
                JsonFigure(any, f.bias).c_str(),
                JsonFigure(f.repeatability >= 0, f.repeatability).c_str(),
                JsonFigure(any, f.largest).c_str());
    std::printf("\"marks\": %d, \"measured\": %d, \"not_measured\": %s, \"warnings\": %s}", f.total,
                f.measured, JsonCounts(f.failures).c_str(), JsonCounts(f.warnings).c_str());
  }
  std::printf("\n]}\n");
}

}  // namespace

int SelftestCommand(const std::vector<std::string>& args) {
  SelftestOptions o;
  std::vector<std::string> operands;
  std::vector<std::string> expanded;
  std::string settingsError;
  if (!ExpandSettingsFiles(args, expanded, settingsError))
    return UsageError("selftest", settingsError);
  int end = ParseOptions("selftest", SelftestTable(o), kSummary, kFooter, expanded, operands);
  if (end >= 0) return end;
  if (!operands.empty()) return UsageError("selftest", "takes no operand ('" + operands[0] + "')");
  std::string error;
  if (!o.plot.empty() && !media::CheckOutputPath(o.plot, error)) {
    std::fprintf(stderr, "zarnekto selftest: --plot: %s\n", error.c_str());
    return 2;
  }
  std::vector<Precision> precisions = {o.batch.precision};
  if (o.both) precisions = {Precision::Grid, Precision::Fine};
  int status = 0;
  std::vector<SelftestRow> rows = RunSelftest(o.batch, o.run, precisions, o.phases, o.jobs, status);
  if (status == kSelftestRowsMissing) {
    std::fprintf(stderr, "zarnekto selftest: results are missing (see above)\n");
    return 3;
  }
  if (status != 0) {
    std::fprintf(stderr, "zarnekto selftest: the application ended with status %d\n", status);
    return 2;
  }
  if (o.json)
    PrintJson(rows, o.phases);
  else
    PrintTable(rows), PrintLimits(rows);
  if (!o.plot.empty() && !WriteSelftestPlot(rows, o.phases, o.plot, error)) {
    std::fprintf(stderr, "zarnekto selftest: --plot: %s\n", error.c_str());
    return 3;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "zarnekto selftest: cannot write the figures to standard output: %s\n",
                 std::strerror(errno));
    return 3;
  }
  return 0;
}
