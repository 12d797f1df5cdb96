// zarnekto measure, demo and tools end to end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "process.h"

namespace {

// A raw image file of bars at the given columns and one through row 200.
std::string BarImage(const std::string& name, std::initializer_list<int> columns) {
  return WriteTemp(name, BarPixels(columns, 200));
}

// The number after "key=" in a line of measure's text output.
double Field(const std::string& output, const std::string& key) {
  // Takes the first place where the key is followed by "=". A missing key gives -1, which no
  // centre inside the image can be, so a comparison with a real position fails.
  size_t at = output.find(key + "=");
  // Skips the key and the "=": for key "x" in "x=255.5" the number starts at offset 2. atof stops
  // at the first character that cannot belong to a number, so the rest of the line does no harm.
  return at == std::string::npos ? -1 : std::atof(output.c_str() + at + key.size() + 1);
}

// Measures each image on the command line, then drives the application with the same settings and
// expects the same centre on screen, so the two paths cannot drift apart.
TEST(Measure, GivesTheCentreThatAScriptedOperatorRunShows) {
  struct Case {
    std::string image, options;
  } cases[] = {{"mark:261.25,228.75", ""},
               {"mark:140.4,300.7,bar=16,noise=3,seed=9", "--average 3"},
               {BarImage("one_bar.raw", {300}), "--window 100,100,450,350 --slope 40 --level 60"}};
  for (const Case& c : cases) {
    ProcessResult m = RunZarnekto("measure " + c.options + " " + c.image);
    ASSERT_EQ(m.status, 0) << m.output;
    double x = Field(m.output, "x"), y = Field(m.output, "y");
    char line[80];
    // The screen shows one decimal, so the measured values are rounded the same way before they go
    // into the script.
    std::snprintf(line, sizeof line, "トンボ中心( %.1f, %.1f )", x, y);
    // The same settings through the settings dialog, then Execute and the two confirmations.
    std::string settings;
    if (c.options.find("--average 3") != std::string::npos) settings = "set 2 3\n";
    // Item 0 opens a second dialog for the window, which the first "ok" closes. It takes a start
    // and a size where --window takes two inclusive corners: 450 - 100 + 1 = 351 and 350 - 100 + 1
    // = 251.
    if (c.options.find("--window") != std::string::npos)
      settings = "press-item 0\nset 0 100,100\nset 1 351,251\nok\nset 4 40\nset 5 60\n";
    // The settings dialog is opened and accepted even when nothing is changed. The click at 440
    // confirms the waveforms, the first at 470 confirms the result and the second at 470 quits, so
    // the text must be checked between them.
    std::string script = "click 30 10\n" + settings + "ok\nclick 100 10\nclick 440 10\n" +
                         "expect-text 1 26 \"" + line + "\"\nclick 470 10\nclick 470 10\n";
    ProcessResult r =
        RunZarnekto("run --camera " + c.image + " --script " + WriteTemp("same.txt", script));
    EXPECT_EQ(r.status, 0) << c.image << ": " << r.output;
  }
}

TEST(Measure, StatusesAndExitCodes) {
  std::string good = "mark:255.5,239.5", twoBars = BarImage("two_bars.raw", {150, 350});
  // One good image, one with two bars and one that cannot be opened: the run goes on past a
  // failure, reports all three and still ends with 1.
  ProcessResult r =
      RunZarnekto("measure --format json " + good + " " + twoBars + " /nonexistent/image.pgm");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("{\"file\": \"mark:255.5,239.5\", \"frame\": null, \"status\": \"ok\", "
                          "\"reason\": null, \"warning\": null, \"x\": 255."),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("\"status\": \"edge-error\", \"reason\": \"X: 2 pairs found\", "
                          "\"warning\": null, \"x\": null, \"y\": null"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("{\"file\": \"/nonexistent/image.pgm\", \"frame\": null, "
                          "\"status\": \"load-error\", \"reason\": \"cannot open: "),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("\"window\": [0, 0, 511, 479]"), std::string::npos);
  // With one direction the other axis must be left out of the output, not printed as zero.
  ProcessResult x = RunZarnekto("measure --direction x " + good);
  EXPECT_EQ(x.status, 0);
  EXPECT_GT(Field(x.output, "x"), 255);
  EXPECT_EQ(x.output.find("y="), std::string::npos) << "only X is measured";
}

TEST(Measure, UsageErrors) {
  // The file need not exist: an image that cannot be loaded would give status 1, so 2 shows that
  // the arguments themselves were refused. In the second window 512 is one past the last column,
  // 511.
  for (const char* args :
       {"", "--window 10,10,5,5 a.pgm", "--window 0,0,512,479 a.pgm", "--direction z a.pgm",
        "--average 4 a.pgm", "--slope 0 a.pgm", "--level 100 a.pgm", "--format xml a.pgm",
        "--bogus 1 a.pgm", "--average"}) {
    ProcessResult r = RunZarnekto(std::string("measure ") + args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.output;
  }
  EXPECT_EQ(RunZarnekto("measure --help").status, 0);
}

TEST(Demo, PrintsTheResultLineAndWritesTheMonitor) {
  std::string folder = TempPath("demo");
  // The demo writes its picture into the current folder, hence the cd. The old picture is removed
  // first, so that one left by an earlier run cannot pass the check.
  std::string command = "mkdir -p " + folder + " && cd " + folder +
                        " && rm -f zarnekto-demo.png && " + ZARNEKTO_BINARY + " demo 2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string output;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
  EXPECT_EQ(pclose(p), 0) << output;
  EXPECT_EQ(output.rfind("トンボ中心( 261.2, 228.7 )\n", 0), 0u) << output;
  EXPECT_EQ(ReadFile(folder + "/zarnekto-demo.png").substr(1, 3), "PNG");
}

TEST(Tools, AMenuOfTheFigureTools) {
  // The second point is clicked at row 102 but the axis line comes back on row 100, level with its
  // first point. The next tool then takes a rectangle from (240, 200) to (300, 260).
  std::string script =
      "click 30 10\nclick 100 100\nmove 150 102\nclick 150 102\n"
      "expect-text 1 26 \"軸線 (100, 100)-(150, 100)\"\n"
      "click 120 30\nclick 240 200\nmove 300 260\nclick 300 260\n"
      "expect-text 1 26 \"エッジ( 248.00, 208.00 )\"\nclick 470 10\n";
  ProcessResult r =
      RunZarnekto("tools --camera mark:260,240 --script " + WriteTemp("tools.txt", script));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(RunZarnekto("tools --help").status, 0);
}

}  // namespace
