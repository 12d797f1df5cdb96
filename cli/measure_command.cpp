// zarnekto measure: batch measurement of image files through the application's measurement run.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "batch.h"
#include "commands.h"
#include "sim.h"

namespace {

const char kMeasureUsage[] =
    "usage: zarnekto measure [--window X0,Y0,X1,Y1] [--direction xy|x|y] [--average N]\n"
    "                        [--slope P] [--level P] [--format text|json]\n"
    "                        [--kernels auto|scalar|mmx|avx2] IMAGE...\n"
    "\n"
    "Measures the register-mark centre of each image (PGM, PNG or raw 512x480 bytes, or\n"
    "mark:CX,CY[,KEY=VALUE...] for a synthetic mark), taken as the camera image, with the\n"
    "application's own measurement run. Defaults: the whole image, X and Y, one averaging\n"
    "pass, thresholds 50 and 50.\n"
    "  --window X0,Y0,X1,Y1  processing window, inclusive corners inside 512 x 480\n"
    "  --direction D         xy, x or y\n"
    "  --average N           averaging passes, 0 to 3\n"
    "  --slope P, --level P  differential and grey-level thresholds, 1 to 99 percent\n"
    "  --format F            text (default) or json (one object per line)\n"
    "\n"
    "Exit status: 0 every image measured, 1 an image gave an edge error or could not be loaded,\n"
    "2 a usage error.\n";

bool ParseNumber(const std::string& text, int low, int high, int& value) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

// The index of text among the choices.
bool ParseChoice(const std::string& text, std::initializer_list<const char*> choices, int& index) {
  int i = 0;
  for (const char* choice : choices) {
    if (text == choice) {
      index = i;
      return true;
    }
    ++i;
  }
  return false;
}

bool ParseWindow(const std::string& text, int window[4]) {
  size_t start = 0;
  for (int k = 0; k < 4; ++k) {
    size_t comma = text.find(',', start);
    if ((comma == std::string::npos) != (k == 3)) return false;
    std::string part =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!ParseNumber(part, 0, 511, window[k])) return false;
    start = comma + 1;
  }
  return ValidWindow(window);
}

const char* StatusName(BatchStatus s) {
  return s == BatchStatus::Ok ? "ok" : s == BatchStatus::EdgeError ? "edge-error" : "load-error";
}

std::string Number(bool measured, double v) {
  if (!measured) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

void PrintResult(const BatchResult& r, const BatchSettings& s, bool json) {
  bool ok = r.status == BatchStatus::Ok;
  bool hasX = ok && s.direction != 2, hasY = ok && s.direction != 1;
  if (json) {
    std::printf(
        "{\"file\": %s, \"status\": \"%s\", \"x\": %s, \"y\": %s, \"window\": [%d, %d, %d, %d]}\n",
        sim::JsonQuote(r.source).c_str(), StatusName(r.status), Number(hasX, r.x).c_str(),
        Number(hasY, r.y).c_str(), s.window[0], s.window[1], s.window[2], s.window[3]);
    return;
  }
  std::printf("%s: %s", r.source.c_str(), StatusName(r.status));
  if (hasX) std::printf(" x=%.4f", r.x);
  if (hasY) std::printf(" y=%.4f", r.y);
  if (r.status == BatchStatus::LoadError && !r.message.empty())
    std::printf(" (%s)", r.message.c_str());
  std::printf("\n");
}

int Usage(const std::string& error) {
  std::fprintf(stderr, "zarnekto measure: %s\n\n%s", error.c_str(), kMeasureUsage);
  return 2;
}

}  // namespace

int MeasureCommand(const std::vector<std::string>& args) {
  BatchSettings s;
  RunOptions options;
  bool json = false;
  std::vector<std::string> images;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kMeasureUsage, stdout);
      return 0;
    }
    if (a.rfind("--", 0) != 0) {
      images.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) return Usage(a + " needs a value");
    const std::string& v = args[++i];
    bool ok = true;
    if (a == "--window") {
      ok = ParseWindow(v, s.window);
    } else if (a == "--direction") {
      ok = ParseChoice(v, {"xy", "x", "y"}, s.direction);
    } else if (a == "--average") {
      ok = ParseNumber(v, 0, 3, s.averageCount);
    } else if (a == "--slope") {
      ok = ParseNumber(v, 1, 99, s.slopeThreshold);
    } else if (a == "--level") {
      ok = ParseNumber(v, 1, 99, s.levelThreshold);
    } else if (a == "--format") {
      int format = 0;
      ok = ParseChoice(v, {"text", "json"}, format);
      json = format == 1;
    } else if (a == "--kernels") {
      int kernels = 0;
      ok = ParseChoice(v, {"auto", "scalar", "mmx", "avx2"}, kernels);
      options.kernels = v;
    } else {
      return Usage("unknown option " + a);
    }
    if (!ok) return Usage("bad value '" + v + "' for " + a);
  }
  if (images.empty()) return Usage("no image given");
  int status = 0;
  std::vector<BatchResult> results = MeasureBatch(s, images, options, status);
  if (status != 0) {
    std::fprintf(stderr, "zarnekto measure: the application ended with status %d\n", status);
    return 2;
  }
  bool all = true;
  for (const BatchResult& r : results) {
    PrintResult(r, s, json);
    all = all && r.status == BatchStatus::Ok;
  }
  return all ? 0 : 1;
}
