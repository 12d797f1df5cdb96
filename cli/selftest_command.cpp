// zarnekto selftest: the options, the table (text or JSON) and the plot of the sweep.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "selftest.h"
#include "sim.h"

namespace {

const char kSelftestUsage[] =
    "usage: zarnekto selftest [--window X0,Y0,X1,Y1] [--direction xy|x|y] [--average N]\n"
    "                         [--slope P] [--level P] [--precision grid|fine]\n"
    "                         [--format text|json] [--plot FILE.png] [--phases N]\n"
    "                         [--kernels auto|scalar|mmx|avx2]\n"
    "\n"
    "Measures synthetic register marks with known centres, 16 x 16 sub-pixel phases for each\n"
    "condition (bar width, contrast, blur, noise with several seeds, background slope), with\n"
    "the given settings through the batch measurement of measure, and prints per condition,\n"
    "precision and axis the bias (mean signed error), the repeatability (standard deviation\n"
    "over noise seeds at the same phase), the largest error and the share measured, with why\n"
    "the others were not. Without --precision both precisions: grid (the application's own,\n"
    "edges on the 1/16-pixel grid) and fine (the precise locator). The settings are those of\n"
    "measure, with the same defaults.\n"
    "  --plot FILE.png  draws the error against the sub-pixel phase for each precision\n"
    "  --phases N       N x N sub-pixel phases per condition, 2 to 64 (default 16)\n"
    "\n"
    "Exit status: 0 the sweep ran, 2 a usage error or a run that did not end.\n";

int Usage(const std::string& error) {
  std::fprintf(stderr, "zarnekto selftest: %s\n\n%s", error.c_str(), kSelftestUsage);
  return 2;
}

std::string Figure(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// "no pair 3, a second pair 1" or "-".
std::string Failures(const SelftestFigures& f) {
  std::string out;
  for (const auto& [why, count] : f.failures)
    out += (out.empty() ? "" : ", ") + why + " " + std::to_string(count);
  return out.empty() ? "-" : out;
}

const char* AxisName(int axis) {
  return axis == 0 ? "X" : "Y";
}

void PrintTable(const std::vector<SelftestRow>& rows) {
  std::printf(
      "| condition | precision | axis | bias | repeatability | largest | measured | "
      "not measured |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (const SelftestRow& r : rows) {
    const SelftestFigures& f = r.figures;
    bool any = f.measured > 0;
    std::printf("| %s | %s | %s | %s | %s | %s | %d%% | %s |\n", r.condition.name,
                PrecisionName(r.precision), AxisName(r.axis), any ? Figure(f.bias).c_str() : "-",
                f.repeatability >= 0 ? Figure(f.repeatability).c_str() : "-",
                any ? Figure(f.largest).c_str() : "-", 100 * f.measured / std::max(f.total, 1),
                Failures(f).c_str());
  }
}

std::string JsonFigure(bool known, double v) {
  if (!known) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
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
    std::printf("\"marks\": %d, \"measured\": %d, \"not_measured\": {", f.total, f.measured);
    bool first = true;
    for (const auto& [why, count] : f.failures) {
      std::printf("%s%s: %d", first ? "" : ", ", sim::JsonQuote(why).c_str(), count);
      first = false;
    }
    std::printf("}}");
  }
  std::printf("\n]}\n");
}

bool ParseNumber(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

int SelftestCommand(const std::vector<std::string>& args) {
  BatchSettings settings;
  RunOptions options;
  bool json = false;
  std::string plot;
  int phases = 16;
  std::vector<Precision> precisions = {Precision::Grid, Precision::Fine};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kSelftestUsage, stdout);
      return 0;
    }
    if (i + 1 >= args.size()) return Usage(a + " needs a value");
    const std::string& v = args[++i];
    bool ok = true;
    if (a == "--direction") {
      ok = v == "xy" || v == "x" || v == "y";
      settings.direction = v == "x" ? 1 : v == "y" ? 2 : 0;
    } else if (a == "--average") {
      ok = ParseNumber(v, 0, 3, settings.averageCount);
    } else if (a == "--slope") {
      ok = ParseNumber(v, 1, 99, settings.slopeThreshold);
    } else if (a == "--level") {
      ok = ParseNumber(v, 1, 99, settings.levelThreshold);
    } else if (a == "--precision") {
      ok = v == "grid" || v == "fine";
      precisions = {v == "grid" ? Precision::Grid : Precision::Fine};
    } else if (a == "--format") {
      ok = v == "text" || v == "json";
      json = v == "json";
    } else if (a == "--phases") {
      ok = ParseNumber(v, 2, 64, phases);
    } else if (a == "--plot") {
      plot = v;
    } else if (a == "--kernels") {
      options.kernels = v;
    } else {
      return Usage("unknown option " + a);
    }
    if (!ok) return Usage("bad value '" + v + "' for " + a);
  }
  int status = 0;
  std::vector<SelftestRow> rows = RunSelftest(settings, options, precisions, phases, status);
  if (status != 0) {
    std::fprintf(stderr, "zarnekto selftest: the application ended with status %d\n", status);
    return 2;
  }
  if (json)
    PrintJson(rows, phases);
  else
    PrintTable(rows);
  return 0;
}
