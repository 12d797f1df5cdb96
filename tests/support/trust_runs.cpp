// trust-runs: the runs behind measure's warning limits and the honesty of its uncertainties.
// Measures many marks of each kind (synthetic marks of the camera, marks drawn by Ghostscript:
// bright and dark, blurred, noisy, shaded, rotated, JPEG, weak, beside a distractor) in both
// precisions with the default limits, and prints per kind and precision: the share measured,
// the RMS error, the RMS of the stated uncertainties and their ratio, the largest error in its
// own uncertainties, the ok results without a warning whose error is too large, the results with
// a warning and the largest (smallest) value of each diagnostic.
//
//   trust-runs [MARKS_PER_KIND] [KIND_FILTER]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "batch.h"
#include "ghostscript_marks.h"
#include "image_writers.h"
#include "media.h"
#include "warnings.h"

namespace {

// Kinds() builds a list of named generators, and main draws the marks of each kind once and passes
// that same set through MeasureBatch at Grid and then at Fine precision, so the two rows of a kind
// compare on equal input. Each result is judged with the default limits and added by Add to a
// Stats, which is fresh for every row. A Mark holds either a source string or pixels: an empty
// source means that the pixels count, and a mark with both empty is dropped before measuring. The
// true centre travels with it, since errors are taken against it.
struct Mark {
  std::string source;                // a camera source, or
  std::vector<std::uint8_t> pixels;  // an image
  double x, y;                       // the true centre
};

// A kind of mark: the i-th mark of it from a random centre.
struct Kind {
  std::string name;
  std::function<Mark(double x, double y, unsigned seed)> make;
};

// The text carries the centre to four decimals while the Mark keeps it unrounded, a difference of
// at most 0.00005 pixel.
Mark Synthetic(const std::string& keys, double x, double y, unsigned seed) {
  char text[300];
  std::snprintf(text, sizeof text, "mark:%.4f,%.4f,%s,seed=%u", x, y, keys.c_str(), seed);
  return {text, {}, x, y};
}

// Takes the mark by value, so the kind's template stays as it was for the next call. When drawing
// fails the pixels stay empty, which main takes as the sign to skip the mark.
Mark Drawn(DrawnMark m, double x, double y, unsigned seed, int jpegQuality = 0) {
  m.cx = x, m.cy = y, m.seed = seed;
  std::string error;
  Mark r{"", DrawMark(m, error), x, y};
  if (r.pixels.empty()) std::fprintf(stderr, "%s\n", error.c_str());
  if (jpegQuality > 0 && !r.pixels.empty()) {
    const std::string path = "/tmp/zk_trust_" + std::to_string(seed) + ".jpg";
    // The size repeats DrawnMark's default width and height; a kind that changes those needs this
    // call changed too.
    WriteJpeg(path, r.pixels, 512, 480, false, jpegQuality);
    std::vector<std::uint8_t> frame;
    if (!media::LoadFrame(path, media::Region{}, frame, error))
      std::fprintf(stderr, "%s\n", error.c_str());
    r.pixels = frame;
    std::remove(path.c_str());
  }
  return r;
}

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  // The inner lambda copies its keys, because the callers' text buffers are gone by the time main
  // calls make; `drawn` copies its DrawnMark for the same reason.
  auto synthetic = [&](const std::string& name, const std::string& keys) {
    kinds.push_back(
        {name, [keys](double x, double y, unsigned s) { return Synthetic(keys, x, y, s); }});
  };
  auto drawn = [&](const std::string& name, DrawnMark m, int jpeg = 0) {
    kinds.push_back(
        {name, [m, jpeg](double x, double y, unsigned s) { return Drawn(m, x, y, s, jpeg); }});
  };
  // The kinds that must give no warning: contrast 40 or more, noise up to 5, blur up to 2.
  for (const char* polarity : {"bright", "dark"}) {
    const bool dark = polarity[0] == 'd';
    for (int contrast : {40, 160})
      for (double blur : {0.5, 2.0})
        for (int noise : {2, 5}) {
          // Dark swaps the two levels: contrast 40 gives background 60 and foreground 100 when
          // bright, 100 and 60 when dark.
          const int bg = dark ? 60 + contrast : 60, fg = dark ? 60 : 60 + contrast;
          char keys[160], name[160];
          std::snprintf(keys, sizeof keys, "background=%d,foreground=%d,blur=%g,noise=%d", bg, fg,
                        blur, noise);
          std::snprintf(name, sizeof name, "good mark %s c%d b%g n%d", polarity, contrast, blur,
                        noise);
          synthetic(name, keys);
          std::snprintf(keys, sizeof keys,
                        "arm=80,bar=12,background=%d,foreground=%d,blur=%g,noise=%d", bg, fg, blur,
                        noise);
          std::snprintf(name, sizeof name, "good mark arm80 bar12 %s c%d b%g n%d", polarity,
                        contrast, blur, noise);
          synthetic(name, keys);
        }
    for (double rotation : {0.0, 1.0, 2.0})
      for (double blur : {0.0, 2.0}) {
        DrawnMark m;
        m.background = dark ? 160 : 60;
        m.foreground = dark ? 60 : 160;
        m.rotation = rotation;
        m.blur = blur;
        m.noise = 5;
        char name[160];
        std::snprintf(name, sizeof name, "good drawn %s rot%g b%g n5", polarity, rotation, blur);
        drawn(name, m);
      }
    DrawnMark j;
    j.background = dark ? 200 : 50;
    j.foreground = dark ? 50 : 200;
    j.blur = 1;
    j.noise = 2;
    drawn(std::string("good drawn JPEG q75 ") + polarity, j, 75);
  }
  // The kinds that may warn, but must not give a confident wrong centre.
  synthetic("weak c10 b2 n16", "background=100,foreground=110,blur=2,noise=16");
  synthetic("weak c20 b2 n8", "background=100,foreground=120,blur=2,noise=8");
  synthetic("weak dark c20 b2 n8", "background=120,foreground=100,blur=2,noise=8");
  // The synthetic marks are shaded along both axes, the drawn ones only from column to column.
  for (int slope : {20, 40, 60}) {
    char keys[120], name[60];
    std::snprintf(keys, sizeof keys,
                  "background=40,foreground=200,noise=2,gradient-x=%d,gradient-y=%d", slope, slope);
    std::snprintf(name, sizeof name, "shaded %d", slope);
    synthetic(name, keys);
    DrawnMark m;
    m.shadingX = slope;
    m.noise = 2;
    m.blur = 1;
    std::snprintf(name, sizeof name, "shaded drawn %d", slope);
    drawn(name, m);
  }
  for (double gap : {60.0, 100.0}) {
    kinds.push_back(
        {"distractor drawn " + std::to_string(int(gap)), [gap](double x, double y, unsigned s) {
           DrawnMark m;
           m.arm = 80;
           m.noise = 2;
           m.blur = 1;
           // The bar is placed from the mark's own centre, so the mark is built inside the lambda.
           // With gap 60 it begins 140 pixels right of the centre, 60 beyond the arm's end, and is
           // 11 wide. Its half height of 220 just fits: centres stay within 20 of 239.5, so it
           // reaches from -0.5 at the least to 479.5 at the most, the image's edges.
           m.extra = {{x + 80 + gap, y - 220, x + 80 + gap + 11, y + 220}};
           return Drawn(m, x, y, s);
         }});
  }
  DrawnMark photo;
  photo.noise = 3;
  photo.blur = 1.5;
  photo.arm = 60;
  photo.bar = 16;
  photo.background = 70;
  photo.foreground = 180;
  kinds.push_back({"second bar drawn", [photo](double x, double y, unsigned s) {
                     DrawnMark m = photo;
                     m.extra = {{x - 170, y - 200, x - 150, y + 200}};
                     return Drawn(m, x, y, s);
                   }});
  return kinds;
}

struct Stats {
  int marks = 0, measured = 0, okClean = 0, warned = 0, badClean = 0;
  double squares = 0, stated = 0, worst = 0,
         sum[2] = {0, 0};  // errors, uncertainties, largest |error| / u
  int axes = 0;
  double maxU = 0, minMargin = 1, maxRatio = 0, maxDisagree = 0, maxEdgeRatio = 0, maxSlope = 0;
  std::map<std::string, int> warnings, failures;
};

// Expects a result that JudgeResult has already seen, as the warning text decides how it is
// counted. A failed result adds to marks and failures only, so the error figures cover measured
// marks alone.
void Add(Stats& s, const BatchResult& r, double tx, double ty, Precision p) {
  ++s.marks;
  if (r.status != BatchStatus::Ok) {
    ++s.failures[r.reason.substr(0, 60)];
    return;
  }
  ++s.measured;
  const bool warned = !r.warning.empty();
  warned ? ++s.warned : ++s.okClean;
  // Cutting the text before its first digit lets warnings that differ only in their numbers share
  // one count; a text without digits is kept whole.
  if (warned) ++s.warnings[r.warning.substr(0, r.warning.find_first_of("0123456789"))];
  bool bad = false;
  const double truth[2] = {tx, ty}, centre[2] = {r.x, r.y};
  for (int k = 0; k < 2; ++k) {
    const AxisResult& a = r.axes[k];
    const double e = centre[k] - truth[k];
    ++s.axes;
    s.squares += e * e;
    s.sum[k] += e;
    s.stated += a.uncertainty * a.uncertainty;
    // A zero uncertainty is left out of this quotient but still enters the stated sum.
    if (a.uncertainty > 0) s.worst = std::max(s.worst, std::fabs(e) / a.uncertainty);
    // One bad axis is enough. In Fine, an error of 0.15 with uncertainty 0.02 is bad (above 0.1
    // and above 5 * 0.02), but with 0.04 it is not, as the limit is then 0.2.
    bad |= p == Precision::Grid ? std::fabs(e) > 0.25
                                : std::fabs(e) > 0.1 && std::fabs(e) > 5 * a.uncertainty;
    s.maxU = std::max(s.maxU, a.uncertainty);
    s.minMargin = std::min(s.minMargin, a.margin);
    if (a.hasPrecise) s.maxDisagree = std::max(s.maxDisagree, FarFromPrecise(a));
    s.maxEdgeRatio = std::max(s.maxEdgeRatio, a.edgeRatio);
    s.maxSlope = std::max(s.maxSlope, a.outsideSlope);
  }
  s.maxRatio = std::max(s.maxRatio, WidthRatio(r));
  if (bad && !warned) ++s.badClean;
  if (bad && !warned && std::getenv("TRUST_SHOW"))
    for (int k = 0; k < 2; ++k) {
      const AxisResult& a = r.axes[k];
      std::printf(
          "  bad %c: error %.3f u %.3f disagreement %.3f (%d) margin %.2f width %.2f pairs %d\n",
          "XY"[k], centre[k] - truth[k], a.uncertainty, a.disagreement, a.hasPrecise, a.margin,
          a.barTo - a.barFrom, a.pairs);
    }
}

}  // namespace

int main(int argc, char** argv) {
  const int perKind = argc > 1 ? std::atoi(argv[1]) : 24;
  // An empty filter is found in every name, so all kinds run.
  const std::string filter = argc > 2 ? argv[2] : "";
  std::printf("%-34s %5s %5s %5s %7s %7s %5s %5s %4s %5s | %6s %5s %5s %5s %5s %5s\n", "kind",
              "prec", "meas", "warn", "rms", "rms u", "ratio", "worst", "bad", "clean", "max u",
              "margn", "wratio", "disag", "edge", "slope");
  for (const Kind& kind : Kinds()) {
    if (kind.name.find(filter) == std::string::npos) continue;
    // Restarting the generator for each kind gives all kinds the same centres, and a filter does
    // not change a kind's marks.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> where(-20, 20);
    std::vector<Mark> marks;
    for (int i = 0; i < perKind; ++i)
      if (Mark m = kind.make(255.5 + where(random), 239.5 + where(random), 1 + i);
          !m.source.empty() || !m.pixels.empty())
        marks.push_back(m);
    for (Precision p : {Precision::Grid, Precision::Fine}) {
      BatchSettings settings;
      settings.precision = p;
      settings.imageHash = false;
      if (const char* average = std::getenv("TRUST_AVERAGE"))
        settings.averageCount = std::atoi(average);
      size_t next = 0;
      Stats s;
      auto give = [&](BatchItem& item) {
        if (next >= marks.size()) return false;
        // Clears whatever an earlier mark left in the item, so that pixels and source are not both
        // set.
        item = BatchItem{};
        const Mark& m = marks[next];
        // The index serves as the file name; `done` reads it back to find the true centre, so
        // results need not arrive in order.
        item.result.file = std::to_string(next++);
        item.loaded = true;
        if (m.source.empty())
          item.pixels = std::make_shared<const std::vector<std::uint8_t>>(m.pixels);
        else
          item.source = m.source;
        return true;
      };
      auto done = [&](const BatchResult& result, const BatchItem&) {
        // The callback's result is const, so the judging works on a copy.
        BatchResult r = result;
        JudgeResult(r, WarningLimits{});
        const Mark& m = marks[std::stoul(r.file)];
        Add(s, r, m.x, m.y, p);
      };
      MeasureBatch(settings, give, done, RunOptions{});
      // Divides by axes, two for each measured mark, and gives 0 when nothing was measured.
      const double rms = s.axes ? std::sqrt(s.squares / s.axes) : 0;
      const double rmsU = s.axes ? std::sqrt(s.stated / s.axes) : 0;
      // The share is cut to a whole number (9 of 24 prints 37%). A ratio above 1 means the errors
      // exceed the stated uncertainties: 0.03 over 0.02 gives 1.50.
      std::printf(
          "%-34s %5s %4d%% %5d %7.4f %7.4f %5.2f %5.1f %4d %5d | %6.3f %5.2f %6.2f %5.3f %5.2f "
          "%5.2f\n",
          kind.name.c_str(), PrecisionName(p), 100 * s.measured / std::max(1, s.marks), s.warned,
          rms, rmsU, rmsU > 0 ? rms / rmsU : 0, s.worst, s.badClean, s.okClean, s.maxU, s.minMargin,
          s.maxRatio, s.maxDisagree, s.maxEdgeRatio, s.maxSlope);
      for (const auto& [w, n] : s.warnings) std::printf("%40s %4d  %s\n", "", n, w.c_str());
      // The mean signed error per axis shows a constant offset, which the RMS cannot tell from
      // scatter.
      if (std::getenv("TRUST_BIAS"))
        std::printf("%40s bias x %.4f y %.4f\n", "", s.sum[0] / std::max(1, s.measured),
                    s.sum[1] / std::max(1, s.measured));
      for (const auto& [w, n] : s.failures) std::printf("%40s %4d  error: %s\n", "", n, w.c_str());
      // Lets each row appear at once even when the output goes to a pipe or file.
      std::fflush(stdout);
    }
  }
}
