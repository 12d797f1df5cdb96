// zarnekto measure's warnings: on synthetic marks with background slopes, low contrast and
// noise, every centre more than 1 pixel from the truth carries a warning and none within 0.1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "process.h"

namespace {

struct Mark {
  std::string source;
  double x, y;
};

// Gives the raw JSON value, so a string keeps its quotes: "ok" is compared with them, null
// without. The name must be present in the line, and the value must not be an object or a list.
std::string Field(const std::string& line, const std::string& name) {
  std::string key = "\"" + name + "\": ";
  size_t at = line.find(key) + key.size();
  size_t end = line[at] == '"' ? line.find('"', at + 1) + 1 : line.find_first_of(",}", at);
  return line.substr(at, end - at);
}

TEST(MeasureWarnings, FarOffCentresAreFlaggedAndGoodOnesAreNot) {
  std::vector<Mark> marks;
  // Counts up once per mark, so each of the 4 * 4 * 3 * 2 = 96 marks has its own seed and the set
  // is the same in every run.
  int seed = 1;
  for (int slope : {0, 20, 40, 80})
    for (int foreground : {50, 60, 120, 200})
      for (int noise : {0, 5, 10})
        for (int k = 0; k < 2; ++k) {
          // Spreads the centres over the image with varied fractions. Seed 1 with k = 0 gives x =
          // 170 + 37.3 * 2 = 244.6 and y = 160 + 29.1 * 3 = 247.3. The seed goes up only in the
          // call below, so the position and the mark's text use the same one.
          double x = 170 + 37.3 * ((seed * 7) % 5) + 0.37 * k, y = 160 + 29.1 * ((seed * 3) % 6);
          char source[160];
          std::snprintf(
              source, sizeof source,
              "mark:%.3f,%.3f,background=40,foreground=%d,noise=%d,gradient-%s=%d,seed=%d", x, y,
              foreground, noise, k == 0 ? "x" : "y", slope, seed++);
          marks.push_back({source, x, y});
        }
  std::string args;
  for (const Mark& m : marks) args += " " + m.source;
  ProcessResult r = RunZarnekto("measure --format json" + args);
  std::stringstream lines(r.output);
  int far = 0, near = 0, errors = 0;
  size_t k = 0;
  for (std::string line; std::getline(lines, line);) {
    // The output also holds a summary, which is not a JSON object; only result lines may advance
    // k.
    if (line.rfind("{", 0) != 0) continue;
    ASSERT_LT(k, marks.size());
    // Results are matched to marks by position alone, so this relies on one line per mark, in the
    // order of the arguments.
    const Mark& m = marks[k++];
    // Without a centre there is no error to judge, but the mark still counts in k.
    if (Field(line, "status") != "\"ok\"") {
      ++errors;
      continue;
    }
    // The worse of the two axes decides, since one bad axis is enough to spoil a centre.
    double error = std::max(std::fabs(std::atof(Field(line, "x").c_str()) - m.x),
                            std::fabs(std::atof(Field(line, "y").c_str()) - m.y));
    std::string warning = Field(line, "warning");
    // Between 0.1 and 1 pixel either answer is accepted, which leaves the limits some room.
    if (error > 1) {
      ++far;
      EXPECT_NE(warning, "null") << m.source << " is " << error << " px off";
    } else if (error <= 0.1) {
      ++near;
      EXPECT_EQ(warning, "null") << m.source << " is " << error << " px off";
    }
  }
  EXPECT_EQ(k, marks.size());
  // The set holds both kinds (a test of something).
  EXPECT_GE(far, 10) << r.output;
  EXPECT_GE(near, 10) << r.output;
  std::printf("%zu marks: %d more than 1 px off, %d within 0.1 px, %d edge errors\n", k, far, near,
              errors);
}

TEST(MeasureWarnings, TheReasonSaysWhichAxisAndStrictMakesItAnError) {
  std::string slope = "mark:300.5,250.25,background=40,foreground=60,gradient-x=40,seed=3";
  ProcessResult r = RunZarnekto("measure --format json " + slope);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("\"status\": \"ok\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\"warning\": \"X: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("1 ok (1 with a warning)"), std::string::npos) << r.output;
  EXPECT_EQ(RunZarnekto("measure --strict " + slope).status, 1);
  EXPECT_EQ(RunZarnekto("measure --strict mark:300.5,250.25").status, 0);
  // The limits are the user's: with all of them opened up, only what no limit can pass is
  // flagged: this X centre (39 px off) has an uncertainty its profile cannot tell.
  ProcessResult open = RunZarnekto(
      "measure --format json --min-contrast 0 --max-edge-ratio 100 --max-outside-slope 10 "
      "--min-margin 0 --max-uncertainty 1000 --max-disagreement 1000 --max-width-ratio 100 " +
      slope);
  EXPECT_NE(open.output.find("\"warning\": \"X: the uncertainty cannot be told (too few samples "
                             "beyond the bar)\","),
            std::string::npos)
      << open.output;
  ProcessResult clean = RunZarnekto(
      "measure --format json --min-contrast 0 --max-edge-ratio 100 --max-outside-slope 10 "
      "--min-margin 0 --max-uncertainty 1000 --max-disagreement 1000 --max-width-ratio 100 "
      "mark:300.5,250.25,background=40,foreground=60,seed=3");
  EXPECT_NE(clean.output.find("\"warning\": null"), std::string::npos) << clean.output;
}

}  // namespace

// The checks a cross must pass, each with its own limit: a mark that passes every default is
// warned by each limit drawn tight, with the figure in the words; a usage error names the range.
TEST(MeasureWarnings, EachLimitOfACrossWarnsInItsOwnWords) {
  struct Case {
    const char* options;
    const char* warning;  // "" for none
  };
  const Case cases[] = {
      {"", ""},
      {"--bar-width 24", ""},
      {"--bar-width 12", "X: the bar is 24.3"},
      {"--bar-width 24:0.1", "X: the bar is 24.3"},
      {"--bar-width 12:20", ""},
      {"--max-uncertainty 0.001", "X: uncertainty 0."},
      {"--max-disagreement 0.001", "X: the grid centre is 0."},
      {"--precision fine --max-disagreement 0.001", ""},
      {"--min-margin 0.6", "X: a second peak comes within"},
  };
  const std::string mark = " mark:250.3,240.7,noise=2";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ProcessResult r = RunZarnekto(std::string("measure --format json ") + c.options + mark);
    ASSERT_EQ(r.status, 0) << r.output;
    if (*c.warning == 0)
      EXPECT_EQ(Field(r.output, "warning"), "null");
    else
      EXPECT_EQ(Field(r.output, "warning").find(c.warning), 1u) << r.output;
  }
  // Bars of different widths on X and Y (9 and 15 pixels): the wider over the narrower, against
  // its limit.
  std::string pixels(512 * 480, char(30));
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x)
      if (std::abs(x - 250) < 5 || std::abs(y - 240) < 8) pixels[y * 512 + x] = char(220);
  const std::string path = WriteTemp("unequal.raw", pixels);
  EXPECT_EQ(Field(RunZarnekto("measure --format json " + path).output, "warning"),
            "\"the bars are 9.00 and 14.94 px wide on X and Y\"");
  EXPECT_EQ(
      Field(RunZarnekto("measure --format json --max-width-ratio 2 " + path).output, "warning"),
      "null");
  // A bright bar across the columns and a dark one across the rows: no cross.
  std::string mixed(512 * 480, char(128));
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x) {
      if (std::abs(y - 240) < 12) mixed[y * 512 + x] = char(30);
      if (std::abs(x - 250) < 12) mixed[y * 512 + x] = char(220);
    }
  EXPECT_EQ(Field(RunZarnekto("measure --format json " + WriteTemp("mixed.raw", mixed)).output,
                  "warning"),
            "\"the bar is bright on X and dark on Y\"");
  for (const char* bad : {"--bar-width 0", "--bar-width 5:x", "--max-width-ratio 0.5",
                          "--min-margin 2", "--max-uncertainty -1"}) {
    ProcessResult r = RunZarnekto(std::string("measure ") + bad + mark);
    EXPECT_EQ(r.status, 2) << bad << "\n" << r.output;
  }
}
