// Both precisions of a centre through the batch measurement, with the truth of the mark, and
// zarnekto selftest end to end on a small sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli.h"
#include "process.h"

namespace {

// The second mark's Y, 234.96875, is 234 and 31/32, halfway between the sixteenths 234.9375 and
// 235, as far from a grid of sixteenths as a centre can lie. The grid bound of 0.07 is just over
// one sixteenth (0.0625).
TEST(Precision, FineCentresMeetTheTruthWhereTheGridIsASixteenthOff) {
  const std::vector<std::string> marks = {"mark:250.3,234.7,noise=0", "mark:250.0,234.96875",
                                          "mark:261.77,228.19,blur=0,noise=0"};
  int status = 0;
  std::vector<BatchResult> results = MeasureBatch(BatchSettings{}, marks, RunOptions{}, status);
  ASSERT_EQ(status, 0);
  // Without this check an empty result list would skip the loop and pass with nothing compared.
  ASSERT_EQ(results.size(), marks.size());
  for (const BatchResult& r : results) {
    SCOPED_TRACE(r.file);
    ASSERT_EQ(r.status, BatchStatus::Ok);
    ASSERT_TRUE(r.hasTruth);
    const double truth[2] = {r.truthX, r.truthY};
    for (int axis = 0; axis < 2; ++axis) {
      AxisFix gridFix, fineFix;
      std::string why;
      // Both precisions are located from the same stored axis and settings of one measurement, so
      // a difference between them comes from the location step alone.
      ASSERT_TRUE(LocateAxis(r.axes[axis], Precision::Grid, r.settings, gridFix, why)) << why;
      ASSERT_TRUE(LocateAxis(r.axes[axis], Precision::Fine, r.settings, fineFix, why)) << why;
      const double grid = gridFix.centre, fine = fineFix.centre;
      EXPECT_EQ(grid, axis == 0 ? r.x : r.y);  // the application's own centre
      EXPECT_NEAR(grid, truth[axis], 0.07);
      EXPECT_NEAR(fine, truth[axis], 0.02);
      // A fine centre is a whole number of thousandths: 250.3 gives 250300 and passes, 250.3004
      // would give 250300.4 and fail. The comparison allows a few units in the last place, as most
      // thousandths have no exact binary form.
      EXPECT_DOUBLE_EQ(fine * 1000, std::round(fine * 1000));
    }
  }
}

TEST(Precision, AnAxisWithoutOnePairHasNoCentreInEitherPrecision) {
  AxisResult none, two;
  // Both axes count as measured, so the refusals below come from the number of pairs.
  none.measured = two.measured = true;
  two.pairs = 2;
  AxisFix fix;
  std::string why;
  // The same reason string serves all four calls, and the expected text alternates, so a call that
  // left the previous reason in place would fail.
  for (Precision p : {Precision::Grid, Precision::Fine}) {
    EXPECT_FALSE(LocateAxis(none, p, BatchSettings{}, fix, why));
    EXPECT_EQ(why, "no pair");
    EXPECT_FALSE(LocateAxis(two, p, BatchSettings{}, fix, why));
    EXPECT_EQ(why, "a second pair");
  }
}

TEST(Selftest, ASmallSweepGivesEveryConditionInBothPrecisions) {
  ProcessResult r = RunZarnekto("selftest --phases 2 --direction x --format json");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("{\"phases\": [2, 2], \"rows\": ["), std::string::npos) << r.output;
  // Two phases on each axis make 2 x 2 = 4 marks a row. Each string is searched for on its own
  // anywhere in the output, and what stands between a row's head and its counts is not pinned.
  for (const char* row :
       {"{\"condition\": \"blur 1, clean\", \"precision\": \"grid\", \"axis\": \"X\", ",
        "{\"condition\": \"blur 1, clean\", \"precision\": \"fine\", \"axis\": \"X\", ",
        "\"marks\": 4, \"measured\": 4, \"not_measured\": {}, \"warnings\": {}, "
        "\"unwarned_beyond\": 0.25, \"unwarned\": 0}",
        "\"marks\": 4, \"measured\": 4, \"not_measured\": {}, \"warnings\": {}, "
        "\"unwarned_beyond\": 0.1, \"unwarned\": 0}"})
    EXPECT_NE(r.output.find(row), std::string::npos) << row;
  EXPECT_EQ(r.output.find("\"axis\": \"Y\""), std::string::npos);
  std::string plot = TempPath("selftest-plot.png");
  ProcessResult text =
      RunZarnekto("selftest --phases 2 --precision fine --direction y --plot " + plot);
  ASSERT_EQ(text.status, 0) << text.output;
  EXPECT_NE(text.output.find("| blur 1, clean | fine | Y | "), std::string::npos) << text.output;
  EXPECT_EQ(text.output.find("| grid |"), std::string::npos);
  EXPECT_NE(text.output.find("Where these settings stop working:"), std::string::npos);
  // The eight bytes of the PNG signature hold no zero byte, so comparing with a C string covers
  // them all.
  EXPECT_EQ(ReadFile(plot).substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(RunZarnekto("selftest --precision coarse").status, 2);
}

// The kinds where settings stop working are in the sweep as they are drawn: a dark mark is
// measured where it is, a distractor that outweighs the mark takes the X centre to itself
// (150 pixels off), the grid precision does not measure every weak mark.
TEST(Selftest, TheSweepHoldsDarkMarksADistractorAndWeakMarks) {
  // With neither precision nor direction given, the sweep holds rows for both of each, which the
  // lookups below rely on.
  ProcessResult r = RunZarnekto("selftest --phases 2 --format json");
  ASSERT_EQ(r.status, 0) << r.output;
  // Gives a row's text up to the first closing brace, which is that of not_measured, so only
  // fields written before it can be read. A row not found gives a marker text that names it in the
  // failure message.
  auto row = [&](const std::string& condition, const char* precision, const char* axis) {
    std::string start = "{\"condition\": \"" + condition + "\", \"precision\": \"" + precision +
                        "\", \"axis\": \"" + axis + "\"";
    size_t at = r.output.find(start);
    return at == std::string::npos ? "<missing " + start + ">"
                                   : r.output.substr(at, r.output.find('}', at) - at);
  };
  // A missing field gives NAN, which fails every comparison used here, even equality with another
  // NAN. The 4 skips two quotes, the colon and the space: for marks the number starts 5 + 4 = 9
  // characters on.
  auto number = [](const std::string& line, const std::string& name) {
    size_t at = line.find("\"" + name + "\": ");
    return at == std::string::npos ? NAN : std::atof(line.c_str() + at + name.size() + 4);
  };
  for (const char* precision : {"grid", "fine"}) {
    SCOPED_TRACE(precision);
    for (const char* axis : {"X", "Y"}) {
      std::string dark = row("dark, blur 1, noise 2", precision, axis);
      EXPECT_EQ(number(dark, "measured"), number(dark, "marks")) << dark;
      EXPECT_LT(number(dark, "largest"), 0.07) << dark;
    }
    std::string x = row("arm 80, distractor 11 px", precision, "X");
    std::string y = row("arm 80, distractor 11 px", precision, "Y");
    EXPECT_NEAR(number(x, "largest"), 150, 1) << x;
    EXPECT_LT(number(y, "largest"), 0.07) << y;
  }
  std::string weak = row("weak: contrast 10, blur 2, noise 16", "grid", "X");
  EXPECT_LT(number(weak, "measured"), number(weak, "marks")) << weak;
}

TEST(Selftest, WorkerProcessesGiveTheSameFigures) {
  ProcessResult one = RunZarnekto("selftest --phases 2 --format json -j 1");
  ProcessResult three = RunZarnekto("selftest --phases 2 --format json -j 3");
  ASSERT_EQ(one.status, 0) << one.output;
  EXPECT_EQ(three.status, 0);
  // The whole output is compared, so the order of the rows must not depend on which worker
  // finishes first.
  EXPECT_EQ(three.output, one.output);
}

}  // namespace
