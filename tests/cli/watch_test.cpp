// zarnekto watch: a video of a moving mark drawn by Ghostscript and encoded by ffmpeg, watched
// frame by frame (the records measure gives, with time, latency and the alarms of the limits), a
// moving synthetic mark, saved settings, and the usage errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "process.h"
#include "settings_file.h"
#include "settings_options.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The JSON records of a run's output (the summary and messages left out).
std::vector<json> Records(const std::string& output) {
  std::vector<json> records;
  std::stringstream ss(output);
  for (std::string line; std::getline(ss, line);)
    if (!line.empty() && line[0] == '{') records.push_back(json::parse(line));
  return records;
}

std::string Folder(const std::string& name) {
  std::string dir = TempPath(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A video of a bright cross (arms 260 long, 20 thick, on grey 50) whose centre moves 6 pixels to
// the right a frame from (149.5, 199.5) (pixel i covers i - 0.5 to i + 0.5; the page's point x
// is the pixel edge x - 0.5), one frame a page of Ghostscript, losslessly encoded. The frame
// `blank` shows no mark.
std::string MovingMarkVideo(const std::string& dir, int frames, int blank) {
  std::string ps =
      "/cross { /y exch 480 exch sub def /x exch def\n"
      "  0.196 setgray 0 0 512 480 rectfill\n"
      "  0.86 setgray x 130 sub y 10 sub 260 20 rectfill\n"
      "  x 10 sub y 130 sub 20 260 rectfill } def\n";
  for (int k = 0; k < frames; ++k)
    ps += k == blank ? "0.196 setgray 0 0 512 480 rectfill showpage\n"
                     : std::to_string(150 + 6 * k) + " 200 cross showpage\n";
  std::string source = WriteTemp("moving-mark.ps", ps);
  std::string gs =
      "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -g512x480 -r72 "
      "-dGraphicsAlphaBits=4 -sOutputFile=" +
      dir + "/%02d.pgm " + source;
  EXPECT_EQ(std::system(gs.c_str()), 0);
  std::string video = dir + "/moving.mkv";
  std::string ffmpeg = "ffmpeg -loglevel error -y -framerate 25 -start_number 1 -i " + dir +
                       "/%02d.pgm -c:v ffv1 -pix_fmt gray " + video;
  EXPECT_EQ(std::system(ffmpeg.c_str()), 0);
  return video;
}

TEST(Watch, AVideoOfAMovingMarkGivesMeasuresRecordsWithTimeLatencyAndAlarms) {
  const int frames = 12, blank = 9;
  std::string video = MovingMarkVideo(Folder("watch-video"), frames, blank);
  ProcessResult measured = RunZarnekto("measure --format json " + video);
  // Target the first centre; 6 pixels a frame leave 21 pixels of tolerance after frame 3.
  const double tolerance = 21;
  ProcessResult watched =
      RunZarnekto("watch --format json --target 149.5,199.5 --tolerance 21 " + video);
  EXPECT_EQ(watched.status, 1) << watched.output;  // alarms were raised
  std::vector<json> m = Records(measured.output), w = Records(watched.output);
  ASSERT_EQ(m.size(), size_t(frames)) << measured.output;
  ASSERT_EQ(w.size(), size_t(frames)) << watched.output;
  double lastTime = -1;
  int alarms = 0;
  for (int k = 0; k < frames; ++k) {
    SCOPED_TRACE(k);
    for (const char* field : {"file", "frame", "status", "reason", "x", "y", "window", "axes"})
      EXPECT_EQ(w[k][field], m[k][field]) << field;
    EXPECT_GE(w[k]["time"].get<double>(), lastTime);
    lastTime = w[k]["time"].get<double>();
    EXPECT_GE(w[k]["latency_ms"].get<double>(), 0);
    EXPECT_EQ(w[k]["timestamp"].get<std::string>().size(), 27u);  // 2027-01-02T09:16:43.123456Z
    EXPECT_EQ(w[k]["dropped"], 0);  // a file read as fast as it decodes loses no frame
    bool measuredHere = k != blank;
    EXPECT_EQ(w[k]["status"], measuredHere ? "ok" : "edge-error");
    if (measuredHere) {
      EXPECT_NEAR(w[k]["x"].get<double>(), 149.5 + 6 * k, 0.1);
      EXPECT_NEAR(w[k]["y"].get<double>(), 199.5, 0.1);
      EXPECT_NEAR(w[k]["distance"].get<double>(), 6 * k, 0.1);
    } else {
      EXPECT_TRUE(w[k]["distance"].is_null());
    }
    bool outside = !measuredHere || 6 * k > tolerance;
    EXPECT_EQ(w[k]["alarm"], outside);
    alarms += outside;
  }
  EXPECT_NE(watched.output.find("; " + std::to_string(alarms) + " alarms;"), std::string::npos)
      << watched.output;
  // The folder of the video's pages, a broken file among them, watched as a stream: measure's
  // records for its files, the broken one a load error with measure's reason, frame by frame.
  std::string folder = fs::path(video).parent_path().string();
  std::ofstream(folder + "/05b-broken.pgm") << "P5 512 480 255\n";
  ProcessResult files = RunZarnekto("measure --format json " + folder);
  ProcessResult stream = RunZarnekto("watch --format json " + folder);
  std::vector<json> f = Records(files.output), s = Records(stream.output);
  ASSERT_EQ(f.size(), size_t(frames + 1)) << files.output;
  ASSERT_EQ(s.size(), f.size()) << stream.output;
  for (size_t k = 0; k < s.size(); ++k) {
    for (const char* field : {"file", "status", "reason", "x", "y", "window"})
      EXPECT_EQ(s[k][field], f[k][field]) << k << " " << field;
    EXPECT_EQ(s[k]["frame"], k);
  }
  EXPECT_EQ(s[5]["status"], "load-error");
  EXPECT_NE(stream.output.find("zarnekto watch: " + folder + "/05b-broken.pgm: "),
            std::string::npos)
      << stream.output;
  // Within the tolerance everywhere: no alarm, exit status 0.
  ProcessResult calm =
      RunZarnekto("watch --frames 4 --format csv --target 158.5,199.5 --tolerance 10 " + video);
  EXPECT_EQ(calm.status, 0) << calm.output;
  EXPECT_NE(calm.output.find(",alarm\n"), std::string::npos) << calm.output;  // the header
  EXPECT_NE(calm.output.find("4 frames: 4 ok"), std::string::npos) << calm.output;
}

TEST(Watch, AMovingMarkIsMeasuredWhereItIsEachFrame) {
  // drift moves the centre each frame; jitter displaces it by up to a pixel; the truth follows.
  ProcessResult r = RunZarnekto(
      "watch --frames 8 --format json --pixel-size 2.5 mark:200,240,drift=3,-2,jitter=1,noise=0");
  EXPECT_EQ(r.status, 0) << r.output;
  std::vector<json> records = Records(r.output);
  ASSERT_EQ(records.size(), 8u) << r.output;
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const json& rec = records[k];
    EXPECT_EQ(rec["frame"], k);
    double tx = rec["truth"]["x"], ty = rec["truth"]["y"];
    EXPECT_LE(std::fabs(tx - (200 + 3 * k)), 1.0);
    EXPECT_LE(std::fabs(ty - (240 - 2 * k)), 1.0);
    EXPECT_NEAR(rec["x"].get<double>(), tx, 0.1);
    EXPECT_NEAR(rec["y"].get<double>(), ty, 0.1);
    EXPECT_DOUBLE_EQ(rec["x_um"].get<double>(), rec["x"].get<double>() * 2.5);
    EXPECT_DOUBLE_EQ(rec["y_um"].get<double>(), rec["y"].get<double>() * 2.5);
    EXPECT_EQ(rec["alarm"], false);
  }
  // A mark at 100 frames a second, watched until Ctrl-C: the run ends cleanly with its summary.
  ProcessResult interrupted = RunShell("timeout --preserve-status -s INT 0.5 " ZARNEKTO_BINARY
                                       " watch --format json mark:200,240,fps=100,noise=0");
  EXPECT_EQ(interrupted.status, 0) << interrupted.output;
  EXPECT_NE(interrupted.output.find("zarnekto watch: "), std::string::npos) << interrupted.output;
  EXPECT_FALSE(Records(interrupted.output).empty());
}

TEST(Watch, TheSimulatedGenicamCameraFilledWithAMarkInEachPixelFormat) {
  // Aravis's simulated camera at its own rate (100 frames a second), its frames filled with a
  // moving mark through its fill-pattern hook; each pixel format reaches the same grey frame.
  for (const char* format : {"Mono8", "Mono16", "BayerRG8", "RGB8"}) {
    SCOPED_TRACE(format);
    ProcessResult r = RunZarnekto(
        std::string("watch --frames 10 --format json --feature AcquisitionFrameRate=100 "
                    "--feature PixelFormat=") +
        format + " genicam:Fake_1@mark:240.3,250.6,drift=0.5,-1,noise=1");
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<json> records = Records(r.output);
    ASSERT_EQ(records.size(), 10u) << r.output;
    // A camera goes on while the board starts: a frame not taken in time is dropped, counted,
    // and the frames go on from the newest.
    int last = -1;
    for (const json& rec : records) {
      int k = rec["frame"];
      EXPECT_GT(k, last);
      EXPECT_EQ(rec["dropped"].get<int>(), k - (&rec - records.data())) << k;
      last = k;
      EXPECT_NEAR(rec["truth"]["x"].get<double>(), 240.3 + 0.5 * k, 1e-9);
      EXPECT_NEAR(rec["truth"]["y"].get<double>(), 250.6 - k, 1e-9);
      EXPECT_NEAR(rec["x"].get<double>(), 240.3 + 0.5 * k, 0.1) << k;
      EXPECT_NEAR(rec["y"].get<double>(), 250.6 - k, 0.1) << k;
    }
  }
  // A camera frame smaller than the board's is measured as a smaller image is: in its own part.
  ProcessResult small = RunZarnekto(
      "watch --frames 3 --format json --feature Width=320 --feature Height=240 "
      "genicam:Fake_1@mark:160.3,120.6,arm=80,bar=12,noise=0");
  std::vector<json> s = Records(small.output);
  ASSERT_EQ(s.size(), 3u) << small.output;
  EXPECT_EQ(s[0]["window"], json({0, 0, 319, 239}));
  EXPECT_NEAR(s[0]["x"].get<double>(), 160.3, 0.1);
  EXPECT_NEAR(s[0]["y"].get<double>(), 120.6, 0.1);
  struct Case {
    std::string args;
    std::string says;
  };
  const Case faults[] = {
      {"--feature Exposure=1 genicam:Fake_1", "--feature Exposure=1: "},
      {"genicam:NoSuchCamera", "cannot open the camera"},
      {"genicam:Fake_1@mark:1", "mark: expected mark:CX,CY"},
  };
  for (const Case& c : faults) {
    ProcessResult r = RunZarnekto("watch --frames 1 " + c.args);
    EXPECT_EQ(r.status, 1) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(Watch, SavedSettingsGiveTheResultsOfTheOptionsTheyHold) {
  std::string file =
      WriteTemp("watch-settings.json",
                "{\"window\": [100, 120, 400, 360], \"average\": 2, \"slope\": 40, "
                "\"precision\": \"fine\", \"format\": \"json\", \"pixel-size\": 4.4}");
  std::string image = "mark:250.3,233.7";
  ProcessResult saved = RunZarnekto("measure --settings " + file + " " + image);
  ProcessResult given = RunZarnekto(
      "measure --window 100,120,400,360 --average 2 --slope 40 --precision fine --format json "
      "--pixel-size 4.4 " +
      image);
  EXPECT_EQ(saved.status, 0) << saved.output;
  EXPECT_EQ(saved.output, given.output);
  std::vector<json> s = Records(saved.output);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]["window"], json({100, 120, 400, 360}));
  EXPECT_DOUBLE_EQ(s[0]["x_um"].get<double>(), s[0]["x"].get<double>() * 4.4);
  // The command line overrides the file, wherever it stands.
  ProcessResult over = RunZarnekto("measure --average 0 --settings=" + file + " " + image);
  std::vector<json> o = Records(over.output);
  ASSERT_EQ(o.size(), 1u) << over.output;
  EXPECT_EQ(o[0]["settings"]["average"], 0);
  EXPECT_EQ(o[0]["settings"]["slope"], 40);
  // watch and selftest read the same file.
  ProcessResult watched = RunZarnekto("watch --frames 1 --settings " + file + " " + image);
  std::vector<json> w = Records(watched.output);
  ASSERT_EQ(w.size(), 1u) << watched.output;
  EXPECT_EQ(w[0]["x"], s[0]["x"]);
  EXPECT_EQ(w[0]["settings"], s[0]["settings"]);
  EXPECT_EQ(RunZarnekto("selftest --settings " + file + " --help").status, 0);
}

// The settings and limits the options give, as measure's tables set them.
struct InForce {
  BatchSettings settings;
  RunOptions run;
  WarningLimits limits;
};

InForce ParseInForce(const std::vector<std::string>& args) {
  InForce f;
  std::vector<Option> table = SettingsOptions(f.settings, f.run);
  std::vector<Option> warnings = WarningOptions(f.limits);
  table.insert(table.end(), warnings.begin(), warnings.end());
  std::vector<std::string> operands;
  EXPECT_EQ(ParseOptions("measure", table, "", nullptr, SplitOptionValues(args), operands), -1);
  return f;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::stringstream ss(text);
  for (std::string w; ss >> w;) words.push_back(w);
  return words;
}

TEST(Watch, TheSettingsTheLiveViewWritesGiveTheResultsOfTheSettingsInForce) {
  // A dark mark, of contrast about 100 and bars about 24 pixels wide: each limit on its own line
  // warns on it, so a limit the file loses shows in the results.
  const std::string image = "mark:250.3,233.7,background=200,foreground=40";
  const std::vector<std::string> cases = {
      "",
      // Every settings option away from its default.
      "--window 100,120,400,360 --direction x --average 2 --slope 40 --level 60 "
      "--precision fine --polarity dark --pixel-size 4.4 --kernels scalar",
      "--min-contrast 200",
      "--bar-width 12.5:0.25",
      "--max-edge-ratio 1.001",
      "--max-outside-slope 0.001",
      "--min-margin 0.9",
      "--max-uncertainty 0.001",
      "--max-disagreement 0.0001",
      "--polarity bright --max-width-ratio 1.01 --bar-width 24",
  };
  for (const std::string& options : cases) {
    SCOPED_TRACE(options);
    InForce given = ParseInForce(Words(options));
    std::string text = SettingsFileText(given.settings, given.run, given.limits);
    std::string file = WriteTemp("view-settings.json", text);
    // Read back, the file gives the same settings and limits: written again, the same file.
    std::vector<std::string> read;
    std::string error;
    ASSERT_TRUE(ExpandSettingsFiles({"--settings", file}, read, error)) << error;
    InForce back = ParseInForce(read);
    EXPECT_EQ(SettingsFileText(back.settings, back.run, back.limits), text);
    // And measure gives the results of the options themselves.
    ProcessResult saved = RunZarnekto("measure --format json --settings " + file + " " + image);
    ProcessResult direct = RunZarnekto("measure --format json " + options + " " + image);
    EXPECT_EQ(saved.output, direct.output) << text;
  }
}

TEST(Watch, UsageErrorsNameTheOptionOrTheSource) {
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  std::string broken = WriteTemp("broken-settings.json", "{\"average\": ");
  std::string listed = WriteTemp("object-settings.json", "{\"window\": {\"x\": 1}}");
  const Case cases[] = {
      {"watch", 2, "takes one SOURCE"},
      {"watch --target 1,2 mark:200,200", 2, "--target and --tolerance go together"},
      {"watch --frames 0 mark:200,200", 2, "--frames takes 1 to 2000000000"},
      {"watch mark:200,200,drift=1", 1, "drift takes DX,DY"},
      {"watch " + TempPath("no-such-video.mkv"), 1, "cannot open"},
      {"measure --settings " + broken + " mark:200,200", 2, "is not a JSON object"},
      {"measure --settings " + listed + " mark:200,200", 2, "window takes a text"},
      {"measure --settings " + TempPath("none.json") + " mark:200,200", 2, "cannot read"},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunZarnekto(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

}  // namespace
