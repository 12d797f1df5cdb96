// zarnekto measure over what people have: files of every format and depth, broken files among
// them, nested folders (CSV and JSON field by field, the summary), and a video made by ffmpeg.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "cli.h"
#include "ghostscript_marks.h"
#include "image_writers.h"
#include "process.h"
#include "sim.h"

namespace {

namespace fs = std::filesystem;

// RunZarnekto's output holds the messages and the summary as well as the records. Lines that begin
// with the command's name are dropped, so what is left can be counted as records (and a CSV
// header).
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);)
    if (!line.empty() && line.rfind("zarnekto measure:", 0) != 0) lines.push_back(line);
  return lines;
}

// The raw value of a field in a JSON line, found by its text before it ("\"x\": ").
std::string After(const std::string& line, const std::string& key) {
  // A missing key gives a text that names it, so a failed comparison shows what was looked for.
  size_t at = line.find(key);
  if (at == std::string::npos) return "<missing " + key + ">";
  at += key.size();
  // A quoted value runs to the next quote and keeps both quotes; it must not contain an escaped
  // one. Other values end at the first comma or bracket, so an array comes back cut: [0, 0, 319,
  // 239] gives "[0". That is why the tests look for windows as whole text.
  size_t end = line[at] == '"' ? line.find('"', at + 1) + 1 : line.find_first_of(",}]", at);
  return line.substr(at, end - at);
}
// Takes the first field of that name in the line. For one that occurs again deeper down, such as
// the x of the uncertainty, call After with the text that leads to it.
std::string Field(const std::string& line, const std::string& name) {
  return After(line, "\"" + name + "\": ");
}
// atof gives 0 for text that is not a number, so null or a missing field reads as 0; check the
// status before relying on the value.
double Number(const std::string& line, const std::string& name) {
  return std::atof(Field(line, name).c_str());
}

// Renders a mark from the same kind of source text the command line takes: Mark(200, 220,
// ",noise=0") parses "mark:200.0000,220.0000,noise=0". The keys must bring their own leading
// comma. The seed comes from the parsed mark.
GreyPixels Mark(double cx, double cy, const std::string& keys = "") {
  sim::MarkParams m;
  std::string error;
  char source[200];
  std::snprintf(source, sizeof source, "mark:%.4f,%.4f%s", cx, cy, keys.c_str());
  EXPECT_TRUE(sim::ParseMark(source, m, error)) << error;
  return sim::RenderMark(m, m.seed);
}

// Emptied first, because a test that measures the whole folder would otherwise count files left by
// an earlier run.
std::string Folder(const std::string& name) {
  std::string dir = TempPath(name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(MeasureInputs, EveryFormatMeasuresToTheCentreOfItsPgmAndBrokenFilesDoNotStopTheRun) {
  GreyPixels grey = Mark(250.3, 233.7);
  std::string dir = Folder("formats");
  WriteBytes(dir + "/00-reference.pgm", PnmBytes(FromGrey(grey, 512, 480, 1, 8)));
  std::vector<std::string> files = {dir + "/00-reference.pgm"};
  // Adds the path to the list and returns a copy of it. The copy matters, since a reference into
  // the vector would not survive the next addition.
  auto add = [&](const std::string& name) { return files.emplace_back(dir + "/" + name); };
  ASSERT_TRUE(WritePng(add("grey16.png"), FromGrey(grey, 512, 480, 1, 16)));
  // files[1] is grey16.png, written just before. Its first 2000 bytes keep the signature, so the
  // file is still recognised as a PNG and fails only while it is read.
  WriteBytes(add("broken.png"), ReadFile(files[1]).substr(0, 2000));
  ASSERT_TRUE(WritePng(add("rgba16.png"), FromGrey(grey, 512, 480, 4, 16), true));
  ASSERT_TRUE(WritePalettePng(add("palette.png"), grey, 512, 480));
  ASSERT_TRUE(WriteJpeg(add("colour.jpg"), grey, 512, 480, true, 100));
  WriteBytes(add("broken.jpg"), ReadFile(files.back()).substr(0, 3000));
  ASSERT_TRUE(WriteTiff(add("rgb16.tif"), FromGrey(grey, 512, 480, 3, 16), true));
  WriteBytes(add("broken.tif"), ReadFile(files.back()).substr(0, 3000));
  ASSERT_TRUE(WriteTiff(add("grey8.tif"), FromGrey(grey, 512, 480, 1, 8)));
  WriteBytes(add("rgb16.ppm"), PnmBytes(FromGrey(grey, 512, 480, 3, 16)));
  // The picture itself is complete here; the eight bytes after the last sample are what makes it a
  // load error.
  WriteBytes(add("broken.pgm"), PnmBytes(FromGrey(grey, 512, 480, 1, 8)) + "trailing");
  // A larger image whose centred region is the same picture.
  GreyPixels large(640 * 520, 40);
  // The region lies (640 - 512) / 2 = 64 columns and (520 - 480) / 2 = 20 rows inside the larger
  // image. The result below must equal the reference, so it is counted from the region's corner,
  // not the image's.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x) large[(y + 20) * 640 + x + 64] = grey[y * 512 + x];
  ASSERT_TRUE(WritePng(add("large.png"), FromGrey(large, 640, 520, 1, 8)));
  std::string args;
  for (const std::string& f : files) args += " " + f;
  // The status is 1 because of the broken files, yet there must be one record for each file, in
  // the order given, since the loop below pairs them by index.
  ProcessResult r = RunZarnekto("measure --format json" + args);
  EXPECT_EQ(r.status, 1) << r.output;
  std::vector<std::string> lines = SplitLines(r.output);
  ASSERT_EQ(lines.size(), files.size()) << r.output;
  const std::string& reference = lines[0];
  ASSERT_EQ(Field(reference, "status"), "\"ok\"") << reference;
  for (size_t k = 1; k < files.size(); ++k) {
    const std::string& line = lines[k];
    EXPECT_EQ(Field(line, "file"), "\"" + files[k] + "\"");
    if (files[k].find("broken") != std::string::npos) {
      EXPECT_EQ(Field(line, "status"), "\"load-error\"") << line;
      // rfind with position 0 looks only at the start, so the reason has to begin with these
      // words.
      EXPECT_EQ(Field(line, "reason").rfind("\"cannot read ", 0), 0u) << line;
      continue;
    }
    EXPECT_EQ(Field(line, "status"), "\"ok\"") << line;
    // The other formats keep the 8-bit grey values exactly, also when stored in 16 bits, so their
    // centre must be the same number. JPEG changes the samples and may move it by 1/16 of a pixel.
    bool lossy = files[k].ends_with(".jpg");
    EXPECT_NEAR(Number(line, "x"), Number(reference, "x"), lossy ? 0.0625 : 0) << line;
    EXPECT_NEAR(Number(line, "y"), Number(reference, "y"), lossy ? 0.0625 : 0) << line;
  }
}

// An image smaller than the frame lies at its top-left corner: measured in the whole image, or in
// a window inside it, in the image's own coordinates; a window beyond it is that image's error.
TEST(MeasureInputs, ASmallerImageIsMeasuredInItsOwnCoordinates) {
  // The centre lies off the pixel grid on both axes, so a result that was merely rounded to whole
  // pixels would miss the tolerances below.
  DrawnMark m;
  m.width = 320, m.height = 240, m.cx = 161.37, m.cy = 118.81, m.arm = 80, m.bar = 16;
  std::string error;
  GreyPixels grey = DrawMark(m, error);
  ASSERT_FALSE(grey.empty()) << error;
  std::string path = TempPath("crop.png");
  ASSERT_TRUE(WritePng(path, FromGrey(grey, 320, 240, 3, 8)));
  // Window bounds are inclusive, so the last column of this image is 319 and the last row 239; 320
  // or 240 is one too far. The exception is 0,0,511,479, the whole frame, which is narrowed to the
  // image instead of refused.
  struct Case {
    std::string options, status, window;
    double tolerance;  // of the centre, pixels
  } cases[] = {
      {"", "ok", "[0, 0, 319, 239]", 0.07},
      {"--precision fine", "ok", "[0, 0, 319, 239]", 0.02},
      {"--window 0,0,511,479", "ok", "[0, 0, 319, 239]", 0.07},
      {"--window 100,40,250,200", "ok", "[100, 40, 250, 200]", 0.07},
      {"--window 100,40,320,200", "load-error", "", 0},
      {"--window 100,40,250,240", "load-error", "", 0},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunZarnekto("measure --format json " + c.options + " " + path);
    std::vector<std::string> lines = SplitLines(r.output);
    ASSERT_EQ(lines.size(), 1u) << c.options << "\n" << r.output;
    EXPECT_EQ(Field(lines[0], "status"), "\"" + c.status + "\"") << c.options << lines[0];
    if (c.status != "ok") {
      EXPECT_NE(Field(lines[0], "reason").find("outside the 320 x 240 image"), std::string::npos)
          << lines[0];
      continue;
    }
    EXPECT_NE(lines[0].find("\"window\": " + c.window), std::string::npos) << lines[0];
    EXPECT_NEAR(Number(lines[0], "x"), m.cx, c.tolerance) << c.options << lines[0];
    EXPECT_NEAR(Number(lines[0], "y"), m.cy, c.tolerance) << c.options << lines[0];
  }
  // A video of that size: each frame as the image.
  std::string video = TempPath("crop.mkv");
  // FFV1 in grey loses nothing, so the three frames are the very picture measured above and may be
  // held to the same tolerance.
  ASSERT_EQ(RunShell("ffmpeg -loglevel error -y -loop 1 -i " + path +
                     " -frames:v 3 -c:v ffv1 -pix_fmt gray " + video)
                .status,
            0);
  std::vector<std::string> frames =
      SplitLines(RunZarnekto("measure --format json " + video).output);
  ASSERT_EQ(frames.size(), 3u);
  for (const std::string& frame : frames) {
    EXPECT_NE(frame.find("\"window\": [0, 0, 319, 239]"), std::string::npos) << frame;
    EXPECT_NEAR(Number(frame, "x"), m.cx, 0.07) << frame;
    EXPECT_NEAR(Number(frame, "y"), m.cy, 0.07) << frame;
  }
  // Images of both sizes in turn: each in its own window.
  std::string full = TempPath("full.pgm");
  // The full-size image stands between two uses of the small one, so a window kept from the image
  // before would show in either direction.
  WriteBytes(full, PnmBytes(FromGrey(Mark(250.3, 233.7), 512, 480, 1, 8)));
  ProcessResult r = RunZarnekto("measure --format json " + path + " " + full + " " + path);
  std::vector<std::string> lines = SplitLines(r.output);
  ASSERT_EQ(lines.size(), 3u) << r.output;
  for (size_t k = 0; k < 3; ++k) {
    bool crop = k != 1;
    EXPECT_NE(lines[k].find(crop ? "\"window\": [0, 0, 319, 239]" : "\"window\": [0, 0, 511, 479]"),
              std::string::npos)
        << lines[k];
    // Only x is compared, which is enough to tell the two pictures apart: 161.37 against 250.3.
    EXPECT_NEAR(Number(lines[k], "x"), crop ? m.cx : 250.3, 0.07) << lines[k];
  }
}

// What is no image is a load error whose reason names the fault in the user's terms.
TEST(MeasureInputs, WhatIsNoImageIsALoadErrorThatSaysWhy) {
  // The folder is new and empty, so both names in it are sure to be missing.
  std::string dir = Folder("measure-no-image");
  struct Case {
    std::string input, reason;
  } cases[] = {
      {"/dev/null", "not a camera device (it answers no video request)"},
      {dir + "/missing.png", "cannot open: No such file or directory"},
      {dir + "/missing.mkv", "cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunZarnekto("measure --format json " + c.input);
    EXPECT_EQ(r.status, 1) << c.input << "\n" << r.output;
    std::vector<std::string> lines = SplitLines(r.output);
    ASSERT_EQ(lines.size(), 1u) << r.output;
    EXPECT_EQ(Field(lines[0], "status"), "\"load-error\"") << lines[0];
    // The closing quote is part of the comparison: the reason must be exactly this text, with
    // nothing added after it.
    EXPECT_EQ(Field(lines[0], "reason"), "\"" + c.reason + "\"") << lines[0];
  }
}

TEST(MeasureInputs, NestedFoldersInCsvAndJsonFieldByFieldWithTheSummary) {
  std::string dir = Folder("nested");
  fs::create_directories(dir + "/b/inner");
  WriteBytes(dir + "/a.pgm", PnmBytes(FromGrey(Mark(200, 220, ",noise=0"), 512, 480, 1, 8)));
  ASSERT_TRUE(WritePng(dir + "/b/c.png", FromGrey(Mark(300, 260, ",noise=0"), 512, 480, 1, 8)));
  // A raw file has no header, only the 512 x 480 samples. The two bars give two pairs of edges on
  // X, so no single centre can be chosen.
  WriteBytes(dir + "/b/inner/d.raw", BarPixels({150, 350}, 240));  // two bars: an edge error
  WriteBytes(dir + "/b/notes.txt", "not an image");
  ProcessResult flat = RunZarnekto("measure --format json " + dir);
  // The folder b is not entered here. In the recursive run b/notes.txt gives no record, which
  // leaves three.
  EXPECT_EQ(SplitLines(flat.output).size(), 1u) << "without --recursive only a.pgm";
  ProcessResult json = RunZarnekto("measure --recursive --format json " + dir);
  ProcessResult csv = RunZarnekto("measure --recursive --format=csv " + dir);
  EXPECT_EQ(json.status, 1);
  std::vector<std::string> j = SplitLines(json.output), c = SplitLines(csv.output);
  ASSERT_EQ(j.size(), 3u) << json.output;
  ASSERT_EQ(c.size(), 4u) << csv.output;
  EXPECT_EQ(c[0],
            "file,frame,status,reason,warning,x,y,window,precision,polarity,uncertainty.x,"
            "uncertainty.y,axes.x.rise,axes.x.fall,"
            "axes.x.width,axes.x.contrast,axes.x.pairs,axes.y.rise,axes.y.fall,axes.y.width,"
            "axes.y.contrast,axes.y.pairs,truth.x,truth.y,error.x,error.y,x_um,y_um,image_hash,"
            "settings.window,settings.direction,settings.average,settings.slope,settings.level,"
            "settings.precision,settings.polarity,version");
  // The order expected of a recursive run: the file at the top, then the folder b with its own
  // file before the one in its subfolder.
  const char* names[3] = {"/a.pgm", "/b/c.png", "/b/inner/d.raw"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Field(j[k], "file"), "\"" + dir + names[k] + "\"");
    // The two commas enclose an empty frame cell, the CSV form of the null that JSON gives for a
    // still image.
    EXPECT_EQ(c[k + 1].rfind(dir + names[k] + ",,", 0), 0u) << c[k + 1];
    EXPECT_EQ(Field(j[k], "frame"), "null");
    EXPECT_NE(j[k].find("\"window\": [0, 0, 511, 479]"), std::string::npos) << j[k];
  }
  // a.pgm: every field, in JSON and the same in CSV.
  double x = Number(j[0], "x"), y = Number(j[0], "y");
  EXPECT_NEAR(x, 200, 0.07);
  EXPECT_NEAR(y, 220, 0.07);
  // The key for the fall contains the rise just read, so it can match only inside the x axis. The
  // two must stay in this order within the declaration.
  std::string rise = After(j[0], "\"axes\": {\"x\": {\"rise\": "),
              fall = After(j[0], "\"x\": {\"rise\": " + rise + ", \"fall\": ");
  // The centre is the midpoint of the two edges: a rise at 190 and a fall at 210 would give 200.
  // The printed digits must be enough for this to hold to the last place.
  EXPECT_DOUBLE_EQ((std::atof(rise.c_str()) + std::atof(fall.c_str())) / 2, x);
  std::stringstream row(c[1]);
  // Splitting at each comma works because no cell of this row contains one; the window is written
  // with spaces for that reason.
  std::vector<std::string> cells;
  for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
  // The cells are addressed by position from here on, so a column added to the header above moves
  // the indices below as well.
  ASSERT_EQ(cells.size(), 37u) << c[1];
  EXPECT_EQ(cells[2], "ok");
  EXPECT_EQ(cells[3], "");
  EXPECT_EQ(cells[5], Field(j[0], "x"));
  EXPECT_EQ(cells[6], Field(j[0], "y"));
  EXPECT_EQ(cells[7], "0 0 511 479");
  EXPECT_EQ(cells[8], "grid");
  EXPECT_EQ(cells[9], "bright");
  EXPECT_EQ(cells[10], After(j[0], "\"uncertainty\": {\"x\": "));
  EXPECT_GT(std::atof(cells[10].c_str()), 0);
  EXPECT_EQ(cells[12], rise);
  EXPECT_EQ(cells[13], fall);
  EXPECT_DOUBLE_EQ(std::atof(cells[14].c_str()), std::atof(fall.c_str()) - std::atof(rise.c_str()));
  EXPECT_EQ(cells[16], "1");
  // Field finds the first contrast in the line, which is the one of the x axis, the same as column
  // 15.
  EXPECT_EQ(cells[15], Field(j[0], "contrast"));
  // d.raw: the edge error with its reason, in both.
  EXPECT_EQ(Field(j[2], "status"), "\"edge-error\"");
  EXPECT_EQ(Field(j[2], "reason"), "\"X: 2 pairs found\"");
  EXPECT_EQ(Field(j[2], "x"), "null");
  // After the reason come three empty cells, for warning, x and y, and then the window, which is
  // known even when the measurement fails.
  EXPECT_NE(c[3].find(",edge-error,X: 2 pairs found,,,,0 0 511 479,"), std::string::npos) << c[3];
  // The summary on standard error: 3 images, 2 ok, 1 error; mean, deviation, range of x and y.
  size_t at = json.output.find("zarnekto measure: 3 images: 2 ok (0 with a warning), 1 error");
  // The rest is searched from this point on, so that the numbers in the records cannot satisfy the
  // checks of the summary.
  ASSERT_NE(at, std::string::npos) << json.output;
  std::string summary = json.output.substr(at);
  for (const char* axis : {"x", "y"}) {
    double a = Number(j[0], axis), b = Number(j[1], axis);
    char want[160];
    // Only the two good images count. For two values the sample deviation is |a - b| / sqrt(2):
    // 200 and 300 have the mean 250.0000 and the deviation 70.7107.
    std::snprintf(want, sizeof want, "; %s mean %.4f, sd %.4f, range %.4f to %.4f", axis,
                  (a + b) / 2, std::fabs(a - b) / std::sqrt(2.0), std::min(a, b), std::max(a, b));
    EXPECT_NE(summary.find(want), std::string::npos) << want << "\n" << summary;
  }
}

TEST(MeasureInputs, AVideoOfTwentyFramesMeasuresFrameByFrame) {
  std::string dir = Folder("video");
  std::vector<std::pair<double, double>> centres;
  for (int k = 0; k < 20; ++k) {
    // The mark moves by a different amount on each axis, from (180, 200) to (279.75, 266.5) in
    // frame 19, so a frame skipped, repeated or out of order gives a wrong centre.
    centres.push_back({180 + 5.25 * k, 200 + 3.5 * k});
    char name[32];
    // Two digits make the order of the names the order of the frames, both for ffmpeg's %02d
    // pattern and for the folder's listing.
    std::snprintf(name, sizeof name, "/%02d.pgm", k);
    GreyPixels g = Mark(centres.back().first, centres.back().second, ",noise=0");
    WriteBytes(dir + name, PnmBytes(FromGrey(g, 512, 480, 1, 8)));
  }
  std::string video = dir + "/marks.mkv";
  std::string make = "ffmpeg -loglevel error -y -framerate 10 -i " + dir +
                     "/%02d.pgm -c:v ffv1 -pix_fmt gray " + video;
  ASSERT_EQ(std::system(make.c_str()), 0);
  // The folder also holds marks.mkv by now. It must not be taken along with the images: 20 records
  // are expected, not 40.
  ProcessResult frames = RunZarnekto("measure --format json " + dir);  // the PGMs, in order
  ProcessResult r = RunZarnekto("measure --format json " + video);
  EXPECT_EQ(r.status, 0) << r.output;
  std::vector<std::string> v = SplitLines(r.output), p = SplitLines(frames.output);
  ASSERT_EQ(v.size(), 20u) << r.output;
  ASSERT_EQ(p.size(), 20u);
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(Field(v[k], "file"), "\"" + video + "\"");
    EXPECT_EQ(Field(v[k], "frame"), std::to_string(k));
    EXPECT_EQ(Field(v[k], "x"), Field(p[k], "x")) << k;  // lossless: the PGM's own centre
    EXPECT_EQ(Field(v[k], "y"), Field(p[k], "y")) << k;
    EXPECT_NEAR(Number(v[k], "x"), centres[k].first, 0.1) << k;
    EXPECT_NEAR(Number(v[k], "y"), centres[k].second, 0.1) << k;
  }
  ProcessResult every = RunZarnekto("measure --every 6 --format csv " + video);
  std::vector<std::string> e = SplitLines(every.output);
  ASSERT_EQ(e.size(), 5u) << every.output;  // header and frames 0, 6, 12, 18
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(e[k + 1].rfind(video + "," + std::to_string(6 * k) + ",ok,", 0), 0u) << e[k + 1];
  // Workers: the video's frames stay together and before the images after it, which the other
  // workers measure meanwhile.
  std::string both = " --format csv " + video + " " + dir;
  ProcessResult one = RunZarnekto("measure -j 1" + both), many = RunZarnekto("measure -j 3" + both);
  EXPECT_EQ(many.status, 0) << many.output;
  EXPECT_EQ(SplitLines(many.output).size(), 41u);  // the header, 20 frames, 20 images
  // The whole output is compared, summary included, so the number of workers must not show in it
  // anywhere.
  EXPECT_EQ(many.output, one.output);
  // The camera of a run takes the video's frames in turn.
  std::string script =
      "click 100 10\nclick 440 10\nexpect-text 1 26 \"トンボ中心( 180.0, 200.0 )\"\n"
      "click 470 10\nclick 100 10\nclick 440 10\n"
      "expect-text 1 26 \"トンボ中心( 185.2, 203.5 )\"\nclick 470 10\nclick 470 10\n";
  // The second measurement of the script has to show frame 1, whose centre is 180 + 5.25 = 185.25
  // and 200 + 3.5 = 203.5; the screen gives one decimal, 185.2.
  ProcessResult run =
      RunZarnekto("run --camera " + video + " --script " + WriteTemp("video.txt", script));
  EXPECT_EQ(run.status, 0) << run.output;
}

// An image whose file's rows the board reads straight into frame memory 0 gives the result and
// the fingerprint of the same image loaded first; a file cut after it was opened, before the board
// read it, is a load error that says why, and the images after it are measured.
TEST(MeasureInputs, ImagesTheBoardReadsGiveTheResultsOfImagesLoadedFirst) {
  std::string dir = Folder("board-reads");
  std::vector<std::string> files, bytes;
  // The three centres lie 7 pixels apart in x and 5 in y, so a result given to the wrong image
  // would be noticed.
  for (int k = 0; k < 3; ++k) {
    files.push_back(dir + "/" + std::to_string(k) + ".pgm");
    bytes.push_back(PnmBytes(FromGrey(Mark(250.3 + 7 * k, 233.7 - 5 * k), 512, 480, 1, 8)));
  }
  // Measures the folder once and returns its results. With rows the image files are left open for
  // the board to read; cut is the index of the image to shorten on the way, or -1 for none.
  auto run = [&](bool rows, int cut) {
    // Written anew for every run, since the run before may have left one of them shortened.
    for (size_t k = 0; k < files.size(); ++k) WriteBytes(files[k], bytes[k]);
    BatchInputs inputs({dir}, media::Region{}, false, 1);
    if (rows) inputs.LeaveRowsToTheBoard(true);
    std::vector<BatchResult> results;
    int taken = 0;
    auto next = [&](BatchItem& item) {
      if (!inputs.Next(item)) return false;
      // An item carries either an open file or loaded pixels, never both. This shows that the run
      // really takes the path it is meant to test.
      EXPECT_EQ(item.file != nullptr, rows) << item.result.file;
      EXPECT_EQ(item.pixels == nullptr, rows) << item.result.file;
      // The file is shortened after Next has opened it and before MeasureBatch gets the item.
      // taken counts from 0, so a cut of -1 is never reached.
      if (taken++ == cut) fs::resize_file(item.result.file, fs::file_size(item.result.file) - 1000);
      return true;
    };
    auto done = [&](const BatchResult& r, const BatchItem&) { results.push_back(r); };
    const RunOptions options;
    // An image that cannot be read is reported in its own result; the batch as a whole still
    // returns 0, also in the run with the cut file.
    EXPECT_EQ(MeasureBatch(BatchSettings{}, next, done, options), 0);
    return results;
  };
  const std::vector<BatchResult> loaded = run(false, -1), read = run(true, -1), cut = run(true, 1);
  ASSERT_EQ(loaded.size(), files.size());
  ASSERT_EQ(read.size(), files.size());
  ASSERT_EQ(cut.size(), files.size());
  for (size_t k = 0; k < files.size(); ++k) {
    for (const BatchResult* r : {&read[k], &cut[k]}) {
      // Only the shortened image is left out. Those before and after it in the same run must match
      // the loaded ones exactly, which shows that the failed read leaves nothing behind.
      if (r == &cut[1]) continue;
      EXPECT_EQ(r->file, files[k]);
      EXPECT_EQ(r->status, BatchStatus::Ok) << r->file << ": " << r->reason;
      EXPECT_EQ(r->x, loaded[k].x) << r->file;
      EXPECT_EQ(r->y, loaded[k].y) << r->file;
      EXPECT_EQ(r->axes[0].profile, loaded[k].axes[0].profile) << r->file;
      EXPECT_EQ(r->imageHash, loaded[k].imageHash) << r->file << ": the fingerprint as read";
    }
  }
  EXPECT_EQ(loaded[1].status, BatchStatus::Ok);
  EXPECT_EQ(loaded[1].imageHash.substr(0, 9), "xxh3-128:");
  EXPECT_EQ(cut[1].file, files[1]);
  EXPECT_EQ(cut[1].status, BatchStatus::LoadError);
  // Of the 512 * 480 = 245760 samples 244760 are left. 478 whole rows take 244736 of them, so the
  // data ends 24 samples into row 478.
  EXPECT_EQ(cut[1].reason, "cannot read PGM: the samples end early, in row 478");
}

}  // namespace

// Many operands in one folder (a shell's *.pgm) are told apart by the folder's listing instead of
// a look at each: each is still the file or folder it is alone, through links, and what the
// listing cannot tell (a link, a missing name, a name ending in a slash) is looked at.
TEST(MeasureInputs, ManyOperandsInOneFolderAreEachWhatItIsAlone) {
  // All the regular files hold the same picture, so the records differ only in the names, and
  // those have to come out right.
  std::string dir = Folder("many-operands");
  const std::string image = PnmBytes(FromGrey(Mark(240.5, 230.25, ",noise=0"), 512, 480, 1, 8));
  std::vector<std::string> operands;
  for (int k = 0; k < 34; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/%02d.pgm", k);
    WriteBytes(operands.emplace_back(dir + name), image);
  }
  fs::create_directory(dir + "/folder.pgm");  // a folder named like an image
  WriteBytes(dir + "/folder.pgm/inside.pgm", image);
  // The target of a relative link is looked up from the folder the link lies in, so the bare name
  // is enough.
  fs::create_directory_symlink("folder.pgm", dir + "/to-folder");
  fs::create_symlink("00.pgm", dir + "/to-file.pgm");
  fs::create_symlink("nowhere.pgm", dir + "/dangling.pgm");
  // No one writes to this FIFO: if the program opened it like a file, the test would hang instead
  // of failing.
  mkfifo((dir + "/fifo.pgm").c_str(), 0600);
  // 01.pgm is given a second time and must be measured again, not merged with the first. The name
  // ending in /. stands for the whole folder, with its links and the FIFO.
  for (const char* name : {"/folder.pgm", "/to-folder", "/to-file.pgm", "/dangling.pgm",
                           "/fifo.pgm", "/missing.pgm", "/folder.pgm/", "/.", "/01.pgm"})
    operands.push_back(dir + name);
  std::string all, alone;
  for (const std::string& operand : operands) {
    all += " " + operand;
    // One process for each operand gives the result it has by itself. The texts are joined in the
    // order of the operands, which is the order the common run has to keep.
    alone += RunZarnekto("measure -j 1 " + operand).output;
  }
  // The summaries have to go because 43 single runs print one each and the common run prints one
  // for all.
  auto results = [](const std::string& output) {
    std::string lines;  // without the summaries
    for (const std::string& line : SplitLines(output)) lines += line + "\n";
    return lines;
  };
  ProcessResult together = RunZarnekto("measure -j 1" + all);
  EXPECT_EQ(results(together.output), results(alone));
  // The comparison alone would also hold if both ways left out the linked folder. Its image must
  // appear, under the name of the link and not of the folder behind it.
  EXPECT_NE(together.output.find(dir + "/to-folder/inside.pgm"), std::string::npos)
      << together.output;
}
