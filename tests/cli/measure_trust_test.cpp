// zarnekto measure's trust in each answer, on marks drawn by Ghostscript (anti-aliased at 16
// times the resolution, averaged down, at sub-pixel offsets) and on the camera's synthetic marks:
// dark marks are normal results, a distractor is warned or refused, a shaded grid result is
// warned, weak marks are found by the precise mode, and the stated uncertainties are honest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ghostscript_marks.h"
#include "image_writers.h"
#include "process.h"

namespace {

// One mark to measure: a camera source or a drawn image's file, and its true centre.
struct Mark {
  std::string input;
  double x, y;
};

Mark Synthetic(double x, double y, const std::string& keys) {
  char text[200];
  std::snprintf(text, sizeof text, "mark:%.4f,%.4f,%s", x, y, keys.c_str());
  return {text, x, y};
}

// The mark drawn and written as a PGM (or, with a quality, a JPEG) file.
Mark Drawn(DrawnMark m, double x, double y, int jpegQuality = 0) {
  m.cx = x, m.cy = y;
  std::string error;
  const std::vector<std::uint8_t> grey = DrawMark(m, error);
  EXPECT_FALSE(grey.empty()) << error;
  static int files = 0;
  const std::string path =
      TempPath("drawn" + std::to_string(files++) + (jpegQuality ? ".jpg" : ".pgm"));
  if (jpegQuality)
    EXPECT_TRUE(WriteJpeg(path, grey, 512, 480, false, jpegQuality));
  else
    WriteBytes(path, PnmBytes(FromGrey(grey, 512, 480, 1, 8)));
  return {path, x, y};
}

// `count` drawn marks with seeds 1, 2, ..., their centres stepping from (x, y) by (dx, dy).
std::vector<Mark> DrawnSeries(DrawnMark m, int count, double x, double y, double dx, double dy) {
  std::vector<Mark> marks;
  for (int k = 0; k < count; ++k) {
    m.seed = k + 1;
    marks.push_back(Drawn(m, x + dx * k, y + dy * k));
  }
  return marks;
}

std::string Field(const std::string& line, const std::string& name) {
  std::smatch m;
  std::regex pattern("\"" + name + "\": (null|\"[^\"]*\"|-?[0-9.e+-]+|\\{[^}]*\\})");
  return std::regex_search(line, m, pattern) ? m[1].str() : "";
}

double Number(const std::string& text, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("\"" + name + "\": (-?[0-9.e+-]+)"))) return NAN;
  return std::atof(m[1].str().c_str());
}

// What measure said of one mark.
struct Answer {
  std::string line, status, warning, reason, polarity;
  double x = NAN, y = NAN, ux = NAN, uy = NAN;
};

std::vector<Answer> Measure(const std::vector<Mark>& marks, const std::string& options) {
  std::string args;
  for (const Mark& m : marks) args += " " + m.input;
  ProcessResult r = RunZarnekto("measure --format json " + options + args);
  std::vector<Answer> answers;
  std::stringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("{", 0) != 0) continue;
    Answer a;
    a.line = line;
    a.status = Field(line, "status");
    a.warning = Field(line, "warning");
    a.reason = Field(line, "reason");
    a.polarity = Field(line, "polarity");
    a.x = Number(line, "x");
    a.y = Number(line, "y");
    const std::string u = Field(line, "uncertainty");
    a.ux = Number(u, "x");
    a.uy = Number(u, "y");
    answers.push_back(a);
  }
  EXPECT_EQ(answers.size(), marks.size()) << r.output;
  return answers;
}

// Dark crosses on a light ground, the usual printed mark, drawn and synthetic, sharp, blurred,
// slightly rotated and in JPEG: measured as dark bars without any warning, in either precision.
TEST(MeasureTrust, DarkMarksAreMeasuredWithoutAWarning) {
  DrawnMark print;
  print.background = 200, print.foreground = 50, print.noise = 2;
  DrawnMark turned = print;
  turned.rotation = 1.5, turned.blur = 1.5, turned.noise = 5;
  DrawnMark cream = print;  // a dark-blue mark on cream paper, in grey
  cream.background = 190, cream.foreground = 70, cream.blur = 1;
  const std::vector<Mark> marks = {
      Drawn(print, 250.37, 241.81),
      Drawn(turned, 262.09, 231.44),
      Drawn(cream, 247.73, 238.26, 75),
      Synthetic(250.3, 240.7, "background=200,foreground=40"),
      Synthetic(241.61, 236.05, "background=130,foreground=90,blur=2,noise=5"),
  };
  for (const char* precision : {"grid", "fine"}) {
    SCOPED_TRACE(precision);
    const std::vector<Answer> answers = Measure(marks, std::string("--precision ") + precision);
    for (size_t k = 0; k < answers.size(); ++k) {
      const Answer& a = answers[k];
      SCOPED_TRACE(a.line);
      EXPECT_EQ(a.status, "\"ok\"");
      EXPECT_EQ(a.warning, "null");
      EXPECT_EQ(a.polarity, "\"dark\"");
      const double limit = precision[0] == 'g' ? 0.15 : 0.03;
      EXPECT_NEAR(a.x, marks[k].x, limit);
      EXPECT_NEAR(a.y, marks[k].y, limit);
      EXPECT_GT(a.ux, 0);
    }
  }
  // A polarity the mark does not have is an edge error that says so; the one it has, a result.
  const std::vector<Mark> one = {marks[0]};
  EXPECT_EQ(Measure(one, "--polarity dark")[0].status, "\"ok\"");
  EXPECT_EQ(Measure(one, "--polarity bright")[0].reason,
            "\"X: the bar is dark, not bright; Y: the bar is dark, not bright\"");
  EXPECT_EQ(Measure(one, "--polarity bright --precision fine")[0].reason,
            "\"X: fine: the bar is dark, not bright; Y: fine: the bar is dark, not bright\"");
  const std::vector<Mark> bright = {Synthetic(250.3, 240.7, "noise=2")};
  EXPECT_EQ(Measure(bright, "--polarity bright")[0].polarity, "\"bright\"");
  EXPECT_EQ(Measure(bright, "--polarity dark")[0].status, "\"edge-error\"");
}

// A bright bar beside a smaller mark that outweighs the mark in the projection, drawn: an 11 px
// bar 440 px tall beside a cross of arm 80, and a wider second bar beside a small mark (the
// second bright object of a photo). The engine takes the bar; the answer is warned or refused.
TEST(MeasureTrust, ADistractorIsWarnedOrRefused) {
  DrawnMark beside;
  beside.arm = 80, beside.noise = 2, beside.blur = 1;
  DrawnMark photo;
  photo.arm = 60, photo.bar = 16, photo.background = 70, photo.foreground = 180, photo.noise = 3,
  photo.blur = 1.5;
  std::vector<Mark> marks;
  for (double x : {241.3, 258.77}) {
    beside.extra = {{x + 140, 20, x + 151, 460}};
    marks.push_back(Drawn(beside, x, 236.6));
    photo.extra = {{x - 170, 40, x - 150, 440}};
    marks.push_back(Drawn(photo, x, 243.15));
  }
  std::string files;
  for (const Mark& m : marks) files += " " + m.input;
  for (const char* precision : {"grid", "fine"}) {
    SCOPED_TRACE(precision);
    for (const Answer& a : Measure(marks, std::string("--precision ") + precision)) {
      SCOPED_TRACE(a.line);
      EXPECT_GT(std::fabs(a.x - 250), 100);  // the bar, not the mark: a test of something
      EXPECT_TRUE(a.status != "\"ok\"" || a.warning != "null");
    }
    EXPECT_EQ(RunZarnekto(std::string("measure --strict --precision ") + precision + files).status,
              1);
  }
}

// A background slope moves the grid centre by more than a quarter pixel: the grid result says
// so; the fine one, on the same images, is right and says nothing of it.
TEST(MeasureTrust, AShadedGridResultIsWarned) {
  DrawnMark shaded;
  shaded.shadingX = 60, shaded.noise = 2, shaded.blur = 1;
  const std::vector<Mark> marks = {
      Drawn(shaded, 251.43, 237.9),
      Synthetic(248.2, 241.35, "noise=2,gradient-x=60,gradient-y=60"),
  };
  const std::vector<Answer> grid = Measure(marks, "");
  const std::vector<Answer> fine = Measure(marks, "--precision fine");
  for (size_t k = 0; k < marks.size(); ++k) {
    SCOPED_TRACE(grid[k].line);
    EXPECT_GT(std::fabs(grid[k].x - marks[k].x), 0.25);
    EXPECT_NE(grid[k].warning, "null");
    EXPECT_NEAR(fine[k].x, marks[k].x, 0.02);
    EXPECT_NEAR(fine[k].y, marks[k].y, 0.02);
  }
}

// Statistics of many marks of one kind, X and Y pooled.
struct Pooled {
  int marks = 0, measured = 0;
  double squares = 0, stated = 0, worst = 0;
  void Add(const Answer& a, const Mark& m) {
    ++marks;
    if (a.status != "\"ok\"") return;
    ++measured;
    for (auto [e, u] : {std::pair{a.x - m.x, a.ux}, std::pair{a.y - m.y, a.uy}}) {
      squares += e * e;
      stated += u * u;
      worst = std::max(worst, std::fabs(e) / u);
    }
  }
  double Rms() const { return std::sqrt(squares / (2 * measured)); }
  double Honesty() const { return std::sqrt(squares / stated); }
};

std::vector<Mark> Sweep(int count, const std::string& keys, double offset) {
  std::vector<Mark> marks;
  for (int k = 0; k < count; ++k)
    marks.push_back(Synthetic(240 + 1.37 * k + offset, 236 + 0.71 * k,
                              keys + ",seed=" + std::to_string(k + 1)));
  return marks;
}

// Weak marks where the engine finds many pairs: the precise mode finds the bar on the profile
// (saying that the engine's pair was not used) within the targets, on synthetic and drawn marks.
TEST(MeasureTrust, WeakMarksAreFoundByThePreciseMode) {
  struct Case {
    const char* name;
    std::vector<Mark> marks;
    double measured, rms;
  };
  DrawnMark weak;
  weak.background = 100, weak.foreground = 110, weak.blur = 2, weak.noise = 16;
  const std::vector<Mark> drawn = DrawnSeries(weak, 8, 244.3, 233.9, 1.61, 1.13);
  const Case cases[] = {
      {"contrast 10, blur 2, noise 16",
       Sweep(24, "background=100,foreground=110,blur=2,noise=16", 0), 0.9, 0.30},
      {"contrast 20, blur 2, noise 8",
       Sweep(24, "background=100,foreground=120,blur=2,noise=8", 0.4), 1.0, 0.075},
      {"drawn, contrast 10, blur 2, noise 16", drawn, 0.9, 0.30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pooled p;
    int searched = 0;
    const std::vector<Answer> answers = Measure(c.marks, "--precision fine");
    for (size_t k = 0; k < answers.size(); ++k) {
      p.Add(answers[k], c.marks[k]);
      searched += answers[k].reason.find("the engine's pair not used") != std::string::npos;
    }
    EXPECT_GE(p.measured, c.measured * p.marks);
    EXPECT_LE(p.Rms(), c.rms);
    std::printf("%s: %d of %d measured, RMS %.3f px\n", c.name, p.measured, p.marks, p.Rms());
    if (c.measured < 1) {
      EXPECT_GT(searched, 0);
      // The grid precision stays the engine's own: it refuses them.
      for (const Answer& a : Measure(c.marks, "")) EXPECT_EQ(a.status, "\"edge-error\"");
    }
  }
}

// Over many noisy marks of each kind, the errors' RMS lies within 0.8 to 1.25 of the stated
// uncertainties' RMS, and no error exceeds five of its own uncertainty.
TEST(MeasureTrust, UncertaintiesAreHonest) {
  struct Case {
    const char* name;
    std::vector<Mark> marks;
    const char* precision;
  };
  DrawnMark drawn;
  drawn.background = 160, drawn.foreground = 60, drawn.blur = 2, drawn.noise = 8;
  const std::vector<Mark> drawnMarks = DrawnSeries(drawn, 12, 247.1, 239.6, 0.83, 0.47);
  const std::string weak = "background=100,foreground=120,blur=2,noise=8";
  const std::string plain = "background=60,foreground=100,blur=2,noise=5";
  const Case cases[] = {
      {"weak, fine", Sweep(48, weak, 0.1), "fine"},
      {"contrast 40, grid", Sweep(48, plain, 0.2), "grid"},
      {"contrast 40, fine", Sweep(48, plain, 0.2), "fine"},
      {"drawn dark, grid", drawnMarks, "grid"},
      {"drawn dark, fine", drawnMarks, "fine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pooled p;
    const std::vector<Answer> answers = Measure(c.marks, std::string("--precision ") + c.precision);
    for (size_t k = 0; k < answers.size(); ++k) p.Add(answers[k], c.marks[k]);
    EXPECT_EQ(p.measured, p.marks);
    EXPECT_GE(p.Honesty(), 0.8);
    EXPECT_LE(p.Honesty(), 1.25);
    EXPECT_LT(p.worst, 5);
    std::printf("%s: RMS error over RMS uncertainty %.2f, largest %.1f of its own\n", c.name,
                p.Honesty(), p.worst);
  }
}

}  // namespace
