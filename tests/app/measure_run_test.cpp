// The measurement run: directions, averaging, waveforms, edge errors, camera and fixed image,
// the profiles left in frame memory 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "app.h"
#include "board.h"
#include "fixture.h"
#include "format.h"
#include "process.h"

namespace {

// Runs the whole measurement on a simulated board with a scripted operator, against images whose
// mark position is known. The fixture resets the settings, prepares a blank work frame and selects
// the camera image; a test then adjusts the settings and calls Run, which plays the script while
// MeasureRun works. The outcome is read from the report, the text screen, the recorded commands
// and frame memory 0. Settings, report and work frame are globals shared with the application, so
// tests with several cases call SetUp again before each one.
constexpr double kMarkX = 261.25, kMarkY = 228.75;

// Clicks on the run's two confirm buttons: the waveform check at (430, 0), the result at (460, 0).
const char kConfirmWaveform[] = "click 440 10\n";
const char kConfirmResult[] = "click 470 10\n";

// An image of bars at the given columns and one through row 240.
std::string Bars(const std::vector<int>& barColumns) {
  return BarPixels(barColumns, 240);
}

std::string BarImage(const std::string& name, std::vector<int> barColumns) {
  return WriteTemp(name, Bars(barColumns));
}

class MeasureRunTest : public BoardTest {
 protected:
  // Loops in the tests call this too. Settings and camera source must be changed after it, since
  // it puts both back.
  void SetUp() override {
    BoardTest::SetUp();
    ResetSettings();
    workFrame = AllocFrameMemory();
    ClearGrayFrame(workFrame);
    // The same position as kMarkX and kMarkY; the two must change together.
    Camera("mark:261.25,228.75");
  }
  // A failed ASSERT here returns from this helper only; the calling test goes on with the failure
  // recorded.
  void Camera(const std::string& source) {
    std::string error;
    ASSERT_TRUE(sim::SetCameraSource(source, error)) << error;
  }
  // One run with the operator script; answers 0, or the script's status when it ended the run.
  int Run(const std::string& script) {
    Operate(script);
    sim::RunOutcome outcome = sim::RunOperated(script_, [] {
      MeasureRun();
      return 0;
    });
    if (outcome.ended) {
      endMessage_ = outcome.message;
      return outcome.status;
    }
    // Script steps left over mean the run waited less often than expected. That gives 5, so a test
    // expecting 0 fails on an unused click as well.
    return script_.FirstLeft() ? 5 : 0;
  }
  // Lines drawn with value -1 from (x0, y0) to (x1, y1).
  int LinesDrawn(int x0, int y0, int x1, int y1) {
    // The end points must match in order: the same line drawn from its other end is not counted.
    int n = 0;
    for (const auto& r : Commands(Cmd::DrawLineValue))
      if (r.Word(1) == x0 && r.Word(2) == y0 && r.Word(3) == x1 && r.Word(4) == y1 &&
          r.Word(5) == -1)
        ++n;
    return n;
  }
  std::vector<std::pair<int, int>> ConfirmButtons() {
    std::vector<std::pair<int, int>> out;
    // Word 4 separates the confirm buttons from the other menu buttons a run draws; the list keeps
    // the drawing order.
    for (const auto& r : Commands(Cmd::DrawMenuButton))
      if (r.Word(4) == 1) out.push_back({r.Word(1), r.Word(2)});
    return out;
  }
};

// A format with a single conversion may be used with both values: printf ignores surplus
// arguments.
std::string Format1(const char* format, double a, double b = 0) {
  char text[80];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

TEST_F(MeasureRunTest, DirectionsGiveTheirResultLinesAndCentreLines) {
  struct Case {
    int direction;
    bool x, y;
  } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}};
  // Direction 0 measures both axes, 1 only X and 2 only Y. The axis left out shows dashes in the
  // result line and gets no centre line.
  for (const Case& c : cases) {
    SetUp();
    settings.direction = c.direction;
    ASSERT_EQ(Run(std::string(kConfirmWaveform) + kConfirmResult), 0) << EndMessage();
    ASSERT_EQ(measureReport.status, 0);
    double cx = measureReport.x.centre, cy = measureReport.y.centre;
    if (c.x) {
      EXPECT_NEAR(cx, kMarkX, 0.25);
    }
    if (c.y) {
      EXPECT_NEAR(cy, kMarkY, 0.25);
    }
    std::string expected = c.direction == 0   ? Format1("トンボ中心( %.1f, %.1f )", cx, cy)
                           : c.direction == 1 ? Format1("トンボ中心( %.1f, ---- )", cx)
                                              : Format1("トンボ中心( ----, %.1f )", cy);
    EXPECT_EQ(Row(26), " " + expected);
    // Centre lines sit on whole pixels: a centre of 261.25 gives a line at column 261 from row 0
    // to row 479.
    int ix = NearestInteger(cx), iy = NearestInteger(cy);
    EXPECT_EQ(LinesDrawn(ix, 0, ix, 479), c.x ? 1 : 0);
    EXPECT_EQ(LinesDrawn(0, iy, 511, iy), c.y ? 1 : 0);
    EXPECT_EQ(Commands(Cmd::StartLive).size(), 1u) << "the camera runs live again";
  }
}

TEST_F(MeasureRunTest, AveragingPasses) {
  for (int count : {0, 3}) {
    SetUp();
    settings.averageCount = count;
    ASSERT_EQ(Run(std::string(kConfirmWaveform) + kConfirmResult), 0) << EndMessage();
    // The setting is the number of filter commands, so 0 skips the filter. Each pass names frame
    // memory 0 and the work frame in the same order; the two do not change roles between passes.
    auto passes = Commands(Cmd::AverageFilter);
    ASSERT_EQ(passes.size(), static_cast<size_t>(count));
    for (const auto& p : passes) {
      EXPECT_EQ(p.Word(1), 0);
      EXPECT_EQ(p.Word(2), workFrame);
    }
  }
}

TEST_F(MeasureRunTest, WaveformsOnWaitTwiceWithoutRunMark) {
  ASSERT_EQ(Run(std::string(kConfirmWaveform) + kConfirmResult), 0) << EndMessage();
  // The waveform check must come before the result, as each click of the script answers just the
  // wait that is open.
  EXPECT_EQ(ConfirmButtons(), (std::vector<std::pair<int, int>>{{430, 0}, {460, 0}}));
  EXPECT_TRUE(Commands(Cmd::ShowRunMark).empty());
}

TEST_F(MeasureRunTest, WaveformsOffWaitOnceAndShowTheRunMarkAfterASuccess) {
  settings.showWaveform = 0;
  // Only the result click is scripted, because without waveforms there is no first confirmation to
  // answer.
  ASSERT_EQ(Run(kConfirmResult), 0) << EndMessage();
  EXPECT_EQ(ConfirmButtons(), (std::vector<std::pair<int, int>>{{460, 0}}));
  auto mark = Commands(Cmd::ShowRunMark);
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_EQ(mark[0].Word(1), 0);
  EXPECT_EQ(mark[0].Word(2), 452);
}

TEST_F(MeasureRunTest, TwoBarsOrNoneGiveTheEdgeDetectionError) {
  // Both images still have the bar through row 240, so it is the X axis that fails: once with two
  // candidate bars, once with none.
  struct Case {
    const char* name;
    std::vector<int> bars;
  } cases[] = {{"two_bars.raw", {150, 350}}, {"no_bar.raw", {}}};
  for (const Case& c : cases) {
    SetUp();
    settings.showWaveform = 0;
    Camera(BarImage(c.name, c.bars));
    // A failed measurement is still a completed run, so Run answers 0 and the failure shows in
    // measureReport.status.
    ASSERT_EQ(Run(kConfirmResult), 0) << EndMessage();
    EXPECT_EQ(measureReport.status, -1) << c.name;
    // Eight double-width characters fill the 16 columns read here.
    EXPECT_EQ(TextAt(1, 30, 16), "エッジ検出エラー") << c.name;
    EXPECT_EQ(Row(26), "") << "no result line";
    EXPECT_TRUE(Commands(Cmd::ShowRunMark).empty()) << "no run mark after a failure";
    EXPECT_EQ(Commands(Cmd::DrawMenuButton).size(), 3u)
        << "the result still waits for the confirmation";
  }
}

TEST_F(MeasureRunTest, AWindowOneColumnWideFails) {
  // The X profile then has a single sample, in which no pair of edges can be found.
  settings.windowX0 = settings.windowX1 = 261;
  settings.showWaveform = 0;
  ASSERT_EQ(Run(kConfirmResult), 0) << EndMessage();
  EXPECT_EQ(measureReport.status, -1);
  EXPECT_EQ(TextAt(1, 30, 16), "エッジ検出エラー");
}

TEST_F(MeasureRunTest, FixedImageRunLeavesTheCameraStopped) {
  std::string folder = TempPath("fs0");
  mkdir(folder.c_str(), 0755);
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // run loads it.
  std::ofstream(folder + "/GRAYMEM1.DAT", std::ios::binary) << Bars({261});
  board().files.fs0 = folder;
  settings.fixedImage = 1;
  ASSERT_EQ(Run(std::string(kConfirmWaveform) + kConfirmResult), 0) << EndMessage();
  auto load = Commands(Cmd::LoadImageFile);
  ASSERT_EQ(load.size(), 1u);
  EXPECT_EQ(load[0].texts.at(1), "\\FS0\\GRAYMEM1.DAT");
  EXPECT_EQ(measureReport.status, 0);
  EXPECT_TRUE(Commands(Cmd::StartLive).empty()) << "no StartLive after a fixed-image run";
  EXPECT_EQ(Commands(Cmd::SendFreezeVideo).at(0).Word(1), 0)
      << "the live input stops without a snapshot";
}

// A fixed image that does not load, and the board answering NotSupported for the load or the
// averaging, end the run after the message: nothing is measured, no result and no run mark.
TEST_F(MeasureRunTest, FailuresBeforeTheMeasurementEndTheRunAfterTheirMessage) {
  std::string folder = TempPath("fs0_present");
  mkdir(folder.c_str(), 0755);
  std::ofstream(folder + "/GRAYMEM1.DAT", std::ios::binary) << Bars({261});
  // A store whose fixed image is a link to a frame outside it.
  std::string linked = TempPath("fs0_linked");
  mkdir(linked.c_str(), 0755);
  std::ofstream(TempPath("secret.raw"), std::ios::binary) << Bars({261});
  symlink(TempPath("secret.raw").c_str(), (linked + "/GRAYMEM1.DAT").c_str());
  struct Case {
    const char* name;
    std::set<int> notSupported;
    std::string fs0;  // empty: the camera
    const char* title;
    const char* message;
  } cases[] = {
      {"no such file",
       {},
       ::testing::TempDir() + "zk_no_such_folder",
       "fload_err",
       "\\FS0\\GRAYMEM1.DAT"},
      {"LoadImageFile NotSupported", {1111}, folder, "fload_err", "\\FS0\\GRAYMEM1.DAT"},
      {"a link to a file outside the store", {}, linked, "fload_err", "\\FS0\\GRAYMEM1.DAT"},
      {"AverageFilter NotSupported", {456}, "", "エラー", "平均化エラー"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The numbers in notSupported are the commands the board refuses; they are given at the
    // restart, before the case is set up.
    sim::BoardSettings s;
    s.notSupported = c.notSupported;
    Restart(s);
    SetUp();
    settings.fixedImage = c.fs0.empty() ? 0 : 1;
    board().files.fs0 = c.fs0;
    std::vector<std::uint8_t> acquired;
    // The script only answers the message box. A run that went on to a result wait would find no
    // click for it.
    ASSERT_EQ(Run("ok\n"), 0) << EndMessage();
    auto message = Commands(Cmd::ShowMessage);
    ASSERT_EQ(message.size(), 1u);
    EXPECT_EQ(message[0].Word(1), 70);
    EXPECT_EQ(message[0].Word(2), 200);
    EXPECT_EQ(sim::SjisToUtf8(message[0].texts.at(3)), c.title);
    EXPECT_EQ(sim::SjisToUtf8(message[0].texts.at(4)), c.message);
    EXPECT_TRUE(Commands(Cmd::SetProcessWindow).empty()) << "no projection";
    EXPECT_TRUE(Commands(Cmd::ShowRunMark).empty()) << "no run mark";
    EXPECT_TRUE(ConfirmButtons().empty()) << "no wait for a result";
    EXPECT_EQ(Row(26), "");
    EXPECT_EQ(board().overlay.At(0, 0), 0) << "the window outline is cleared";
    if (!c.fs0.empty()) {
      std::vector<std::string> row30;
      for (const auto& r : Commands(Cmd::PutText))
        if (r.Word(2) == 30) row30.push_back(sim::SjisToUtf8(r.texts.at(3)));
      // Nine full-width spaces cover the nine full-width characters of the loading text.
      EXPECT_EQ(row30, (std::vector<std::string>{"画像ロード中．．．", "　　　　　　　　　"}))
          << "the loading text is erased before the message";
    } else {
      // The pixel is column 261 of row 228, at the centre of the camera's mark. The work frame is
      // still blank when the filter is refused, so copying it back would leave this pixel dark.
      EXPECT_GT(board().frames.Gray(0)[228 * 512 + 261], 150)
          << "the blank work frame is not copied over the image";
    }
  }
}

// With the camera stopped after a fixed-image run, the profiles stay where the run wrote them.
TEST_F(MeasureRunTest, ProfilesStayInFrameMemoryZero) {
  std::string folder = TempPath("fs0_profiles");
  mkdir(folder.c_str(), 0755);
  std::ofstream(folder + "/GRAYMEM1.DAT", std::ios::binary) << Bars({261});
  board().files.fs0 = folder;
  settings.fixedImage = 1;
  settings.windowX0 = 100;
  settings.windowY0 = 50;
  settings.windowX1 = 399;
  settings.windowY1 = 349;
  settings.showWaveform = 0;
  ASSERT_EQ(Run(kConfirmResult), 0) << EndMessage();
  const std::uint8_t* frame = board().frames.Gray(0);
  // The X profile lies along the window's top row and the Y profile down its left column, 300
  // samples each. They share the corner (100, 50), where the Y value stands, so this loop starts
  // at 1 and the next at 0. A pixel holds only the low byte of a sample.
  for (int i = 1; i < 300; ++i) EXPECT_EQ(frame[50 * 512 + 100 + i], xProfile[i] & 0xFF) << i;
  for (int i = 0; i < 300; ++i) EXPECT_EQ(frame[(50 + i) * 512 + 100], yProfile[i] & 0xFF) << i;
}

// The report carries what the run computed: the profiles, the pair positions, the centres, and
// which axes were wanted and measured.
TEST_F(MeasureRunTest, TheReportCarriesProfilesPairsAndCentres) {
  settings.windowX0 = 100;
  settings.windowY0 = 50;
  settings.windowX1 = 399;
  settings.windowY1 = 349;
  settings.showWaveform = 0;
  // The run counter is global and carries over from earlier tests, so only its increase can be
  // checked.
  int before = measureReport.runs;
  ASSERT_EQ(Run(kConfirmResult), 0) << EndMessage();
  const MeasureReport& m = measureReport;
  EXPECT_EQ(m.runs, before + 1);
  EXPECT_EQ(m.status, 0);
  EXPECT_EQ(std::vector<int>(m.window, m.window + 4), (std::vector<int>{100, 50, 399, 349}));
  EXPECT_EQ(sim::SjisToUtf8(m.text), sim::SjisToUtf8(resultText));
  struct Axis {
    const AxisReport& a;
    int first, last;
    const std::int32_t* profile;
    double mark;
  } axes[] = {{m.x, 100, 399, xProfile, kMarkX}, {m.y, 50, 349, yProfile, kMarkY}};
  for (const Axis& c : axes) {
    EXPECT_EQ(c.a.wanted, 1);
    EXPECT_EQ(c.a.measured, 1);
    EXPECT_EQ(c.a.status, 0);
    EXPECT_EQ(c.a.first, c.first);
    EXPECT_EQ(c.a.last, c.last);
    ASSERT_EQ(c.a.length, 300);
    EXPECT_EQ(std::vector<int>(c.a.profile, c.a.profile + 300),
              std::vector<int>(c.profile, c.profile + 300));
    EXPECT_EQ(c.a.pairs, 1);
    EXPECT_EQ(c.a.slopePercent, 50);
    EXPECT_EQ(c.a.levelPercent, 50);
    EXPECT_LT(c.a.rise, c.a.fall);
    // Rise and fall are in sixteenths of a pixel, so their mean in pixels is the sum divided by 2
    // * 16. For example, 4160 and 4200 give 8360 / 32 = 261.25.
    EXPECT_DOUBLE_EQ(c.a.centre, (c.a.rise + c.a.fall) / 32.0);
    EXPECT_NEAR(c.a.centre, c.mark, 0.25);
  }
}

TEST_F(MeasureRunTest, TheReportOfAnEdgeErrorNamesTheAxisAndItsPairs) {
  settings.showWaveform = 0;
  Camera(BarImage("report_two_bars.raw", {150, 350}));
  int before = measureReport.runs;
  ASSERT_EQ(Run(kConfirmResult), 0) << EndMessage();
  // A reference, not a copy: after the second run below, m shows that run's report.
  const MeasureReport& m = measureReport;
  EXPECT_EQ(m.status, -1);
  EXPECT_EQ(sim::SjisToUtf8(m.text), "エッジ検出エラー");
  EXPECT_EQ(m.x.measured, 1);
  EXPECT_EQ(m.x.status, -1);
  EXPECT_EQ(m.x.pairs, 2);
  EXPECT_EQ(m.y.wanted, 1);
  EXPECT_EQ(m.y.measured, 0) << "Y is not measured after X failed";
  // The same image succeeds when only Y is measured, as it has a single bar across the rows.
  settings.direction = 2;
  // The first run's confirm press is released before the second run's confirm.
  ASSERT_EQ(Run(std::string("move 470 10\n") + kConfirmResult), 0) << EndMessage();
  EXPECT_EQ(m.runs, before + 2);
  // The X part must be emptied by the new run, not keep the two pairs found by the first.
  EXPECT_EQ(m.x.wanted, 0);
  EXPECT_EQ(m.x.length, 0);
  EXPECT_EQ(m.y.status, 0);
}

TEST_F(MeasureRunTest, WaveformRowsFollowTheGreyLevel) {
  std::string white(512 * 480, char(255)), black(512 * 480, char(0));
  // A grey level g is plotted at 300 - g: white gives 300 - 255 = 45 and black 300. The Y waveform
  // is turned on its side, so there the same number is a column.
  for (auto [pixels, row] : {std::pair{white, 45}, std::pair{black, 300}}) {
    SetUp();
    Camera(WriteTemp("level.raw", pixels));
    ASSERT_EQ(Run(std::string(kConfirmWaveform) + kConfirmResult), 0) << EndMessage();
    EXPECT_EQ(LinesDrawn(1, row, 2, row), 1) << "the X waveform's first segment";
    EXPECT_EQ(LinesDrawn(row, 1, row, 2), 1) << "the Y waveform's first segment";
  }
}

TEST(MeasureHelpers, NearestIntegerAndStripSpaces) {
  // Halves round away from zero on both sides: 10.5 gives 11 and -10.5 gives -11.
  struct Case {
    double value;
    int nearest;
  } cases[] = {{10.53125, 11}, {10.5, 11}, {10.46875, 10}, {-10.5, -11}, {-0.4, 0}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(NearestInteger(c.value), c.nearest) << c.value;
  char out[16];
  // Spaces inside the name go too, not only those at its ends.
  StripSpaces(" GRAY MEM1.DAT ", out);
  EXPECT_STREQ(out, "GRAYMEM1.DAT");
  char text[32];
  // Edges at 160 and 177 sixteenths are 10 and 11.0625 pixels, with the mean 10.53125. The text
  // shows 10.5, while NearestInteger puts the same value at 11.
  FormatString(text, "%.1lf", (160 * 0.0625 + 177 * 0.0625) * 0.5);
  EXPECT_STREQ(text, "10.5");
}

}  // namespace
