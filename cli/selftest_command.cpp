// zarnekto selftest: the options, the table (text or JSON) and the plot of the sweep.
#include <algorithm>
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
#include "sim.h"

namespace {

const char kSummary[] =
    "usage: zarnekto selftest [OPTIONS]\n"
    "\n"
    "Measures synthetic register marks with known centres, 16 x 16 sub-pixel phases for each\n"
    "condition (bar width, contrast, blur, noise with several seeds, background slope, dark\n"
    "marks, a distractor beside the mark, weak marks), with the settings of measure (the same\n"
    "options and defaults) through its batch measurement, and prints per condition, precision\n"
    "and axis the bias (mean signed error), the repeatability (standard deviation over noise\n"
    "seeds at the same phase), the largest error and the share measured, with why the others\n"
    "were not (no pair, a second pair, a warning of measure), then where the settings stop\n"
    "working: marks not measured, centres warned, and centres off by more than 0.25 pixel\n"
    "(grid) or 0.1 pixel (fine) without a warning.\n"
    "Without --precision both precisions: grid (the application's own) and fine.\n";

const char kFooter[] =
    "Exit status: 0 the sweep ran, 2 a usage error or a run that did not end, 3 figures are\n"
    "missing: standard output or the plot could not be written, or a condition ended two worker\n"
    "processes.\n";

// Filled while the options are parsed: setup goes to the sweep, json only chooses how the rows are
// printed.
struct SelftestCommandOptions {
  SelftestSetup setup;
  bool json = false;
};

// The --format entry captures o by reference, so o must outlive the table; SelftestCommand keeps
// it on its stack for the whole run.
std::vector<Option> SelftestTable(SelftestCommandOptions& o) {
  std::vector<Option> table = SelftestOptions(o.setup);
  // --format before selftest's own options.
  auto own = std::find_if(table.begin(), table.end(), [](const Option& option) {
    return std::string(option.name) == "--plot";
  });
  // Inserted in front of --plot; if the table had no --plot, find_if would give the end and the
  // entry would come last. The iterator is not used again, as the insertion invalidates it.
  table.insert(own, {"--format", "F", "text (default: a Markdown table) or json",
                     [&o](const std::string& v) {
                       int f = 0;
                       // ParseChoice sets f to the position in the list, so json is 1. The text
                       // returned for any other value names the accepted ones.
                       if (!ParseChoice(v, {"text", "json"}, f)) return std::string("text or json");
                       o.json = f == 1;
                       return std::string();
                     }});
  return table;
}

// A figure to 1/10000 pixel; one that rounds to zero is "0.0000", whatever its sign.
std::string Figure(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  // For example, -0.00004 prints as "-0.0000" and loses its sign, while -0.00006 prints as
  // "-0.0001" and keeps it.
  return std::string(text) == "-0.0000" ? "0.0000" : text;
}

// "no pair 3, a second pair 1" or "-".
std::string Counts(const std::map<std::string, int>& counts) {
  std::string out;
  // The map iterates in the order of its keys, so equal counts give the same text on every run.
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
    // Without a measured centre, bias and largest error have no meaning and show "-".
    // Repeatability has its own test: a negative value stands for none, even when centres were
    // measured.
    bool any = f.measured > 0;
    // The share is an integer division that rounds down: 255 of 256 gives 25500 / 256 = 99, so
    // 100% appears only when every mark was measured. The max keeps an empty condition from
    // dividing by zero.
    std::printf("| %s | %s | %s | %s | %s | %s | %d%% | %s | %s |\n", r.condition.name,
                PrecisionName(r.precision), AxisName(r.axis), any ? Figure(f.bias).c_str() : "-",
                f.repeatability >= 0 ? Figure(f.repeatability).c_str() : "-",
                any ? Figure(f.largest).c_str() : "-", 100 * f.measured / std::max(f.total, 1),
                Counts(f.failures).c_str(), Counts(f.warnings).c_str());
  }
}

// The conditions where the settings stop working, one line each with what went wrong in each
// precision: marks without a centre (why), centres with a warning of measure (which), and
// centres far off without one.
void PrintLimits(const std::vector<SelftestRow>& rows) {
  // A vector rather than a map, so the conditions come out in the order of the rows; the set
  // within each one sorts its remarks and drops repeats.
  std::vector<std::pair<std::string, std::set<std::string>>> limits;
  for (const SelftestRow& r : rows) {
    // Failures and warnings are worded without the axis, so the same one on X and Y becomes a
    // single remark once merged. The remark on centres far off names its axis and stays separate.
    std::set<std::string> what;
    for (const auto& [why, count] : r.figures.failures)
      what.insert(std::string(PrecisionName(r.precision)) + ": " + why);
    for (const auto& [which, count] : r.figures.warnings)
      what.insert(std::string(PrecisionName(r.precision)) + ": warning (" + which + ")");
    if (r.figures.unwarned > 0) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "%s %s: %d of %d centres off by more than %g px%s without a warning",
                    PrecisionName(r.precision), AxisName(r.axis), r.figures.unwarned,
                    r.figures.total, UnwarnedLimit(r.precision),
                    r.precision == Precision::Fine ? " and 5 times their uncertainty" : "");
      what.insert(text);
    }
    if (what.empty()) continue;
    // Only the last entry is compared, so the rows of a condition must stand next to each other;
    // otherwise it would be listed twice.
    if (limits.empty() || limits.back().first != r.condition.name)
      limits.push_back({r.condition.name, {}});
    limits.back().second.insert(what.begin(), what.end());
  }
  // With no limits the heading itself ends in "nowhere" and the loop below prints nothing.
  std::printf("\nWhere these settings stop working:%s\n", limits.empty() ? " nowhere" : "");
  for (const auto& [condition, what] : limits) {
    std::string line;
    for (const std::string& w : what) line += (line.empty() ? "" : "; ") + w;
    std::printf("- %s: %s\n", condition.c_str(), line.c_str());
  }
}

}  // namespace

int SelftestCommand(const std::vector<std::string>& args) {
  SelftestCommandOptions o;
  std::vector<std::string> operands;
  std::vector<std::string> expanded;
  std::string settingsError;
  // Settings files are expanded into plain arguments first, so their options pass through the same
  // parser and checks as those typed.
  if (!ExpandSettingsFiles(args, expanded, settingsError))
    return UsageError("selftest", settingsError);
  int end = ParseOptions(
      "selftest", SelftestTable(o), kSummary, [] { return std::string(kFooter); }, expanded,
      operands);
  if (end >= 0) return end;
  if (!operands.empty()) return UsageError("selftest", "takes no operand ('" + operands[0] + "')");
  std::string error;
  // Checked before the sweep, so an unusable plot path costs no measuring and gives status 2. A
  // write that fails afterwards gives 3.
  if (!o.setup.plot.empty() && !media::CheckOutputPath(o.setup.plot, error)) {
    std::fprintf(stderr, "zarnekto selftest: --plot: %s\n", error.c_str());
    return 2;
  }
  int status = 0;
  std::vector<SelftestRow> rows = RunSelftest(o.setup, status);
  // Tested before the general check below, which would report it as the application's status and
  // answer 2 instead of 3.
  if (status == kSelftestRowsMissing) {
    std::fprintf(stderr, "zarnekto selftest: results are missing (see above)\n");
    return 3;
  }
  if (status != 0) {
    std::fprintf(stderr, "zarnekto selftest: the application ended with status %d\n", status);
    return 2;
  }
  // The list of limits follows the table only in text form, so that the JSON output stays one
  // document.
  if (o.json)
    std::fputs(SelftestJson(rows, o.setup.phases).c_str(), stdout);
  else
    PrintTable(rows), PrintLimits(rows);
  // The plot comes after the figures, so when it cannot be written the figures have still been
  // printed.
  if (!o.setup.plot.empty() && !WriteSelftestPlot(rows, o.setup.phases, o.setup.plot, error)) {
    std::fprintf(stderr, "zarnekto selftest: --plot: %s\n", error.c_str());
    return 3;
  }
  // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
  // that failed earlier. A closed pipe arrives here too, since main ignores SIGPIPE.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "zarnekto selftest: cannot write the figures to standard output: %s\n",
                 std::strerror(errno));
    return 3;
  }
  return 0;
}
