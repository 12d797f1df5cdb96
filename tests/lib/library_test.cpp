// libzarnekto through its public header only: images in memory give the very line that
// `zarnekto measure --format json` writes for the same image in a file, settings are checked by
// measure's option table, and calls from several threads give what calls one after the other give.
#include <gtest/gtest.h>
#include <zarnekto/zarnekto.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "image_writers.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// Pixels lie row after row with no padding, width * height bytes in all, so the width also serves
// as the stride.
struct Image {
  int width = 0, height = 0;
  GreyPixels pixels;
};

// A register mark drawn by Ghostscript (anti-aliased): bars 24 wide crossing at (cx, cy) on a
// page of width x height points, bars of grey `bar` on grey `ground` (0 black to 1 white).
Image GhostscriptMark(int width, int height, double cx, double cy, double ground = 0.1,
                      double bar = 0.85) {
  // PostScript counts y from the bottom of the page, and the raster's first row is the top one. A
  // cy of 300.2 on a page 480 high therefore puts the bar's centre 179.8 below the top. The ground
  // is painted first because the bars paint over it.
  std::string ps = "%!PS\n" + std::to_string(ground) + " setgray 0 0 " + std::to_string(width) +
                   " " + std::to_string(height) + " rectfill\n" + std::to_string(bar) +
                   " setgray\n" + std::to_string(cx - 12) + " 0 24 " + std::to_string(height) +
                   " rectfill\n0 " + std::to_string(cy - 12) + " " + std::to_string(width) +
                   " 24 rectfill\nshowpage\n";
  // Each call writes the same two files, so marks have to be drawn one after the other, not from
  // several threads.
  std::string in = WriteTemp("lib_mark.ps", ps), out = TempPath("lib_mark.raw");
  // At 72 dots per inch one point is one pixel, and the bit device with 256 greys writes one byte
  // a pixel with no header. The anti-aliasing turns the fraction of an edge, such as 250.3 - 12 =
  // 238.3, into an intermediate grey.
  ProcessResult r = RunShell(
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bit -dGrayValues=256 "
      "-dGraphicsAlphaBits=4 -r72 -g" +
      std::to_string(width) + "x" + std::to_string(height) + " -sOutputFile=" + out + " " + in);
  EXPECT_EQ(r.status, 0) << r.output;
  std::string bytes = ReadFile(out);
  EXPECT_EQ(bytes.size(), size_t(width) * height);
  return {width, height, GreyPixels(bytes.begin(), bytes.end())};
}

// One grey everywhere leaves no edge to find.
Image Flat(int width, int height) {
  return {width, height, GreyPixels(size_t(width) * height, 90)};
}

// The same image written by libpng, for measure.
std::string AsPng(const Image& image, const std::string& name) {
  std::string path = TempPath(name);
  EXPECT_TRUE(WritePng(path, FromGrey(image.pixels, image.width, image.height, 1, 8)));
  return path;
}

// What measure --format json writes on standard output for these arguments.
std::string MeasureOutput(const std::string& arguments) {
  // Messages on standard error are dropped and the exit status is not looked at, so cases that end
  // in an error can be compared by their output too.
  return RunShell("{ " + std::string(ZARNEKTO_BINARY) + " measure --format json " + arguments +
                  " 2>/dev/null; }")
      .output;
}

// What measure writes for the file, with these options.
std::string MeasureLine(const std::string& path, const std::string& options) {
  // Without a line break find answers npos, and substr then keeps the whole output.
  std::string out = MeasureOutput(options + " " + path);
  return out.substr(0, out.find('\n'));
}

// The library's line for an image in memory, named as the file measure read.
std::string LibraryLine(zarnekto::Result r, const std::string& path) {
  r.file = path;
  return zarnekto::ToJson(r);
}

// The image is a function, so it is drawn when its case runs. A change to settings needs the same
// change in options, or the two lines compare different measurements.
struct Case {
  const char* name;
  std::function<Image()> image;
  std::function<void(zarnekto::Settings&)> settings;
  const char* options;  // the same settings for measure
};

TEST(Library, ImageInMemoryGivesMeasuresJsonLine) {
  auto none = [](zarnekto::Settings&) {};
  // The greys 0.1 and 0.85 lie about 191 of 255 levels apart, below the min_contrast of 250. The
  // 700 x 560 image is cut to the frame from column (700 - 512) / 2 = 94 and row (560 - 480) / 2 =
  // 40.
  const Case cases[] = {
      {"a mark", [] { return GhostscriptMark(512, 480, 250.3, 240.7); }, none, ""},
      {"a mark, fine, two passes, a window",
       [] { return GhostscriptMark(512, 480, 201.45, 300.2); },
       [](zarnekto::Settings& s) {
         s.precision = "fine";
         s.average = 2;
         s.window = {100, 150, 400, 460};
       },
       "--precision fine --average 2 --window 100,150,400,460"},
      {"X only, thresholds", [] { return GhostscriptMark(512, 480, 260.6, 230.1); },
       [](zarnekto::Settings& s) {
         s.direction = "x";
         s.slope = 30;
         s.level = 70;
       },
       "--direction x --slope 30 --level 70"},
      {"a warning by a limit", [] { return GhostscriptMark(512, 480, 250.3, 240.7); },
       [](zarnekto::Settings& s) { s.min_contrast = 250; }, "--min-contrast 250"},
      {"a pixel size", [] { return GhostscriptMark(512, 480, 250.3, 240.7); },
       [](zarnekto::Settings& s) { s.pixel_size = 5.5; }, "--pixel-size 5.5"},
      {"a dark cross, dark bars taken",
       [] { return GhostscriptMark(512, 480, 250.3, 240.7, 0.8, 0.2); },
       [](zarnekto::Settings& s) { s.polarity = "dark"; }, "--polarity dark"},
      {"a bright cross where dark bars are taken",
       [] { return GhostscriptMark(512, 480, 250.3, 240.7); },
       [](zarnekto::Settings& s) { s.polarity = "dark"; }, "--polarity dark"},
      {"a bar width expected", [] { return GhostscriptMark(512, 480, 250.3, 240.7); },
       [](zarnekto::Settings& s) { s.bar_width = "30:1"; }, "--bar-width 30:1"},
      {"no mark: an edge error", [] { return Flat(512, 480); }, none, ""},
      {"larger: the centred region", [] { return GhostscriptMark(700, 560, 340.2, 281.9); }, none,
       ""},
      {"smaller: as a file of that size", [] { return GhostscriptMark(300, 200, 150.5, 100.5); },
       none, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image = c.image();
    // Fresh settings for each case keep one case's changes out of the next.
    zarnekto::Settings settings;
    c.settings(settings);
    std::string png = AsPng(image, "lib_case.png");
    zarnekto::Result r =
        zarnekto::Measure(image.pixels.data(), image.width, image.height, image.width, settings);
    EXPECT_EQ(LibraryLine(r, png), MeasureLine(png, c.options));
  }
}

TEST(Library, RowsAtAnyStrideGiveTheSameResult) {
  Image image = GhostscriptMark(512, 480, 250.3, 240.7);
  zarnekto::Result plain = zarnekto::Measure(image.pixels.data(), 512, 480, 512);
  // The rows inside a wider buffer, and the rows stored bottom-up.
  GreyPixels wide(size_t(600) * 480, 0), upsideDown(image.pixels.size());
  for (int y = 0; y < 480; ++y) {
    std::copy_n(&image.pixels[size_t(y) * 512], 512, &wide[size_t(y) * 600 + 40]);
    std::copy_n(&image.pixels[size_t(y) * 512], 512, &upsideDown[size_t(479 - y) * 512]);
  }
  EXPECT_EQ(zarnekto::ToJson(zarnekto::Measure(wide.data() + 40, 512, 480, 600)),
            zarnekto::ToJson(plain));
  // The pointer names the image's top row, which is the last in memory, and the negative stride
  // steps back from there: row y is found at 479 - y.
  EXPECT_EQ(zarnekto::ToJson(zarnekto::Measure(&upsideDown[size_t(479) * 512], 512, 480, -512)),
            zarnekto::ToJson(plain));
  // Two equal errors would pass the comparisons above, so the mark must also have been measured.
  ASSERT_EQ(plain.status, "ok");
  EXPECT_TRUE(plain.x && plain.y && plain.axes.x.pairs == 1 && plain.axes.y.width);
  EXPECT_FALSE(plain.reason || plain.truth.x);
}

TEST(Library, MeasureFileGivesMeasuresLines) {
  fs::path folder = TempPath("lib_folder");
  // Files left by an earlier run would add lines of their own.
  fs::remove_all(folder);
  fs::create_directories(folder);
  AsPng(GhostscriptMark(512, 480, 250.3, 240.7), "lib_folder/a.png");
  AsPng(Flat(512, 480), "lib_folder/b.png");
  // With a mark, an image without edges and bytes that are no image, the folder compares failures
  // as well as a good result.
  WriteBytes((folder / "c.png").string(), "not an image");
  for (const std::string& input : {folder.string(), std::string("mark:250.3,240.7")}) {
    SCOPED_TRACE(input);
    std::string lines;
    for (const zarnekto::Result& r : zarnekto::MeasureFile(input))
      lines += zarnekto::ToJson(r) + "\n";
    // The whole output is compared, so the order and number of the lines count too.
    EXPECT_EQ(lines, MeasureOutput(input));
  }
}

TEST(Library, BadSettingsThrowOneTypeNamingTheSetting) {
  const struct {
    std::function<void(zarnekto::Settings&)> change;
    const char* what;
  } cases[] = {
      {[](zarnekto::Settings& s) { s.average = 7; }, "average takes 0 to 3, not '7'"},
      {[](zarnekto::Settings& s) {
         // Corners are inclusive, so the last column of a 512 wide image is 511 and 512 lies just
         // outside.
         s.window = {0, 0, 512, 479};
       },
       "window takes X0,Y0,X1,Y1"},
      {[](zarnekto::Settings& s) { s.direction = "z"; }, "direction takes xy, x or y, not 'z'"},
      {[](zarnekto::Settings& s) { s.max_edge_ratio = 0.5; },
       "max_edge_ratio takes 1 to 100, not '0.5'"},
      {[](zarnekto::Settings& s) { s.Set("size", "3"); }, "unknown setting 'size'"},
      {[](zarnekto::Settings& s) { s.Set("level", "100"); }, "level takes 1 to 99, not '100'"},
  };
  std::uint8_t pixels[512 * 480] = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      zarnekto::Settings s;
      // The change is made inside the try, so the exception counts whether Set or Measure throws
      // it.
      c.change(s);
      zarnekto::Measure(pixels, 512, 480, 512, s);
      ADD_FAILURE() << "no exception";
    } catch (const zarnekto::SettingsError& e) {
      // rfind from position 0 matches at the start alone: what is a prefix, and the message may go
      // on after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.what, 0), 0u) << e.what();
    }
  }
  zarnekto::Settings s;
  s.Set("window", "10,20,100x50");
  s.Set("max_outside_slope", "0.25");
  // A size after the first corner becomes an inclusive second corner: 10 + 100 - 1 = 109 and 20 +
  // 50 - 1 = 69.
  EXPECT_EQ(s.window, (std::array<int, 4>{10, 20, 109, 69}));
  EXPECT_EQ(s.max_outside_slope, 0.25);
}

TEST(Library, CallsFromThreadsGiveWhatCallsInTurnGive) {
  std::vector<Image> images;
  // The centres differ, x being 240, 243.3, 246.6 and 249.9, so a result that reached the wrong
  // thread would show.
  for (int k = 0; k < 4; ++k) images.push_back(GhostscriptMark(512, 480, 240 + 3.3 * k, 230 + k));
  // fromThreads has its full size before the threads start, so each writes its own element without
  // a lock and nothing is moved.
  std::vector<std::string> inTurn, fromThreads(images.size());
  for (const Image& i : images)
    inTurn.push_back(zarnekto::ToJson(zarnekto::Measure(i.pixels.data(), 512, 480, 512)));
  std::vector<std::thread> threads;
  for (size_t k = 0; k < images.size(); ++k)
    threads.emplace_back([&, k] {
      for (int round = 0; round < 5; ++round) {
        std::string line =
            zarnekto::ToJson(zarnekto::Measure(images[k].pixels.data(), 512, 480, 512));
        // The first round stores the line and a later one adds to it if it differs, so a single
        // deviating round leaves a longer string that fails the comparison below.
        if (round == 0 || line != fromThreads[k]) fromThreads[k] += line;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(fromThreads, inTurn);
  EXPECT_EQ(zarnekto::Version(), ZARNEKTO_VERSION);
}

}  // namespace
