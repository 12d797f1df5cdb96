// The camera: the synthetic register mark, image files and folders, live input and snapshots.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "board.h"
#include "fixture.h"
#include "media.h"

namespace {

namespace fs = std::filesystem;
using Image = std::vector<std::uint8_t>;

// Returns a copy, so an image taken here can still be compared after later commands have rewritten
// frame memory 0. While the input is live, this read through `Gray(0)` is itself one of the ways
// of looking at the frame.
Image Frame0() {
  const std::uint8_t* p = sim::TheBoard().frames.Gray(0);
  return Image(p, p + sim::kGrayBytes);
}

// Wraps at 256: with salt 1, byte 37 is 37 * 7 + 1 = 260, stored as 4. Salts that differ modulo
// 256 give images that differ at every byte, so one pattern cannot pass for another.
Image Pattern(int salt) {
  Image image(sim::kGrayBytes);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + salt);
  return image;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Bytes(const Image& image) {
  return std::string(image.begin(), image.end());
}

// `width` and `height` only go into the header, so `image` has to hold width * height bytes for a
// well-formed file. The comment line makes the reader skip one, and `maxval` is a parameter so
// that a test can announce deeper samples than the bytes hold.
std::string Pgm(const Image& image, int width = 512, int height = 480, int maxval = 255) {
  return "P5\n# a comment\n" + std::to_string(width) + " " + std::to_string(height) + "\n" +
         std::to_string(maxval) + "\n" + Bytes(image);
}

// An 8-bit grey PNG of 512 x 480 (or `colour`: an RGB one).
void WriteGrayPng(const fs::path& path, const Image& image) {
  FILE* f = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  // Eight bits of grey without interlacing make a row exactly 512 bytes, which is the step the row
  // loop takes through `image`. libpng needs this header set before `png_write_info`, and that
  // call before the first row.
  png_set_IHDR(png, info, 512, 480, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < 480; ++y) png_write_row(png, const_cast<png_bytep>(&image[y * 512]));
  // Writes the closing chunk; without it the PNG would be incomplete.
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // libpng leaves the stream open. Closing it flushes the buffered bytes, which has to happen
  // before the camera reads the file by its path.
  std::fclose(f);
}

// Gives each test a started board and an empty folder of its own for image files, and removes the
// folder before the board is torn down.
class CameraTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // The test name and the process id keep tests that run in parallel processes out of each
    // other's files.
    dir_ = fs::path(::testing::TempDir()) /
           (std::string("zk-camera") + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
            std::to_string(::getpid()));
    // A process id can come round again, so a folder left by an earlier run is emptied first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    BoardTest::TearDown();
  }
  // Saves the monitor picture for a person to look at; nothing compares it. It goes to a fixed
  // folder outside `dir_`, so it outlives the test. A failed ASSERT here leaves only this helper,
  // and the calling test goes on.
  void Snapshot(const std::string& name) {
    std::string error;
    fs::create_directories("/tmp/zk");
    ASSERT_TRUE(sim::WritePng(sim::RenderMonitor(board()), "/tmp/zk/" + name, error)) << error;
  }
  fs::path dir_;
};

struct Centroid {
  double x = 0, y = 0;
};

// The mean position of the image's weights above the background.
Centroid MarkCentroid(const Image& image, int background) {
  // Subtracting the background gives empty pixels weight 0, so only the mark pulls the mean. The
  // image must differ from the background in sum: with a total weight of 0 the division has no
  // usable result.
  double sum = 0, sx = 0, sy = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x) {
      double weight = image[y * 512 + x] - background;
      sum += weight;
      sx += weight * x;
      sy += weight * y;
    }
  return {sx / sum, sy / sum};
}

// Noise is off so that the weights come from the mark alone. The centres have fractions on
// purpose: drawing 170.9 at the whole pixel 171 would be off by 0.1, ten times the tolerance.
TEST_F(CameraTest, MarkWeightsCentreOnTheSubPixelCentre) {
  struct Case {
    double cx, cy, blur;
  };
  for (Case c : {Case{255.5, 239.5, 1}, Case{200.25, 260.8, 0}, Case{300.1, 180.67, 1.5},
                 Case{170.9, 301.35, 0.4}}) {
    sim::MarkParams m;
    m.cx = c.cx;
    m.cy = c.cy;
    m.blur = c.blur;
    m.noise = 0;
    Centroid at = MarkCentroid(sim::RenderMark(m, 1), m.background);
    EXPECT_NEAR(at.x, c.cx, 0.01) << c.cx << ", " << c.cy << " blur " << c.blur;
    EXPECT_NEAR(at.y, c.cy, 0.01) << c.cx << ", " << c.cy << " blur " << c.blur;
  }
}

// A dark mark is the bright one mirrored in grey; a distractor adds a bar of its width and length
// centred where the keys say, in the cross's grey.
TEST_F(CameraTest, DarkMarksAndADistractorAreDrawnWhereTheKeysSay) {
  // The lambda returns an image, so it has to use EXPECT: gtest's ASSERT returns without a value
  // and would not compile here.
  auto render = [](const std::string& source) {
    sim::MarkParams m;
    std::string error;
    EXPECT_TRUE(sim::ParseMark(source, m, error)) << error;
    return sim::RenderMark(m, m.seed);
  };
  Image bright = render("mark:200.25,260.8,noise=0,background=40,foreground=200");
  Image dark = render("mark:200.25,260.8,noise=0,background=200,foreground=40");
  // Swapping 40 and 200 mirrors each grey level about 120, so the two images add up to 240 at
  // every pixel: background 40 becomes 200 and foreground 200 becomes 40.
  for (size_t i = 0; i < bright.size(); ++i) ASSERT_EQ(dark[i], 240 - bright[i]) << i;
  const char keys[] = ",arm=80,noise=0,blur=0.5";
  Image mark = render(std::string("mark:200.25,239.5") + keys);
  Image both = render(std::string("mark:200.25,239.5") + keys +
                      ",distractor-width=11,distractor-x=400.5,distractor-length=300");
  double sum = 0, sx = 0, sy = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x) {
      // Both images share the same cross and have no noise, so the difference cancels it and
      // leaves the distractor alone.
      double w = both[y * 512 + x] - mark[y * 512 + x];
      sum += w, sx += w * x, sy += w * y;
    }
  // Width 11 times length 300 times a contrast of 160 grey levels is 528000; the tolerance of 0.2%
  // allows 1056 for rounding at the blurred edges.
  EXPECT_NEAR(sum, 11 * 300 * 160, 11 * 300 * 160 * 0.002);
  EXPECT_NEAR(sx / sum, 400.5, 0.01);
  EXPECT_NEAR(sy / sum, 239.5, 0.01);
  std::string error;
  sim::MarkParams m;
  EXPECT_FALSE(sim::ParseMark("mark:1,2,distractor-length=0", m, error));
  EXPECT_EQ(error, "mark: distractor-length takes more than 0 to 1000000, not 0");
}

// The mean grey level per column (axis 0) or per row (axis 1) over the whole image.
std::vector<double> Profile(const Image& image, int axis) {
  // `across` is the number of pixels added into each entry, so dividing by it turns the sums into
  // means: 480 for a column, 512 for a row.
  int n = axis == 0 ? 512 : 480, across = axis == 0 ? 480 : 512;
  std::vector<double> profile(n);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x) profile[axis == 0 ? x : y] += image[y * 512 + x];
  for (double& v : profile) v /= across;
  return profile;
}

TEST_F(CameraTest, DefaultMarkProjectsToOneClearBarPerAxis) {
  sim::MarkParams m;
  Image image = sim::RenderMark(m, m.seed);
  for (int axis : {0, 1}) {
    std::vector<double> p = Profile(image, axis);
    double lo = *std::min_element(p.begin(), p.end()), hi = *std::max_element(p.begin(), p.end());
    // Halfway between the darkest and brightest mean; columns or rows above it count as the bar.
    double half = (lo + hi) / 2;
    int runs = 0, first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(p.size()); ++i) {
      // A run begins where the level rises above half, or at index 0 if the profile already starts
      // above it. Two separate bars would give 2.
      if (p[i] > half && (i == 0 || p[i - 1] <= half)) ++runs;
      if (p[i] > half) last = i, first = first < 0 ? i : first;
    }
    double centre = axis == 0 ? m.cx : m.cy;
    EXPECT_EQ(runs, 1) << "axis " << axis;
    // `first` and `last` are both inside the bar, hence the + 1 in the width below: 250 to 260 has
    // its middle at 255 and is 11 wide.
    EXPECT_NEAR((first + last) / 2.0, centre, 1) << "axis " << axis;
    EXPECT_NEAR(last - first + 1, m.bar, 2) << "axis " << axis;
    // The arm along the axis stays far below half the range.
    EXPECT_LT(p[static_cast<int>(centre) + 100] - lo, 0.15 * (hi - lo)) << "axis " << axis;
  }
}

TEST_F(CameraTest, LiveFramesShowWhatTheNextSnapTakesAndTheNoiseSeedAdvances) {
  std::string error;
  ASSERT_TRUE(sim::SetCameraSource("mark:250.5,230.25,noise=3,seed=7", error)) << error;
  // A copy, so the expected images are rendered from fixed parameters while the seed is passed
  // separately.
  sim::MarkParams m = board().camera.mark;
  StartLive();
  EXPECT_TRUE(board().camera.live);
  EXPECT_EQ(Frame0(), sim::RenderMark(m, 7));
  Snapshot("camera-live.png");
  // The snap takes the image the live view was showing, seed 7, and also ends live input. The seed
  // moves on only for the next image, which the second `StartLive` shows with 8.
  SendFreezeVideo(1);
  EXPECT_FALSE(board().camera.live);
  EXPECT_EQ(Frame0(), sim::RenderMark(m, 7));
  StartLive();
  Image second = Frame0();
  EXPECT_EQ(second, sim::RenderMark(m, 8));
  // Without this, a renderer that ignored the seed would pass the comparison with seed 8 too.
  EXPECT_NE(second, sim::RenderMark(m, 7));
  SendFreezeVideo(0);  // only stops the input
  EXPECT_EQ(Frame0(), second);
  EXPECT_FALSE(board().camera.live);
  Snapshot("camera-frozen.png");
}

// The truth of a snapped mark is its centre, and the snap's trace carries it; an image has none.
TEST_F(CameraTest, ASnapOfTheMarkKeepsItsTrueCentreAndTracesIt) {
  std::string error;
  // Both coordinates are exact in binary (230.0625 is 3681/16), so they can be compared with
  // EXPECT_EQ and searched for as text in the trace.
  ASSERT_TRUE(sim::SetCameraSource("mark:250.5,230.0625", error)) << error;
  // Emptied so that the last record read below comes from the snap.
  board().trace.Clear();
  SendFreezeVideo(1);
  EXPECT_TRUE(board().camera.truth.known);
  EXPECT_EQ(board().camera.truth.x, 250.5);
  EXPECT_EQ(board().camera.truth.y, 230.0625);
  const sim::TraceRecord& snap = board().trace.Records().back();
  ASSERT_EQ(snap.code, 255);
  // The closing brace is part of the search: the truth has to be the last field of the record.
  EXPECT_NE(sim::Trace::ToJson(snap).find(", \"truth\": [250.5, 230.0625]}"), std::string::npos)
      << sim::Trace::ToJson(snap);
  SendFreezeVideo(0);  // takes no image: the truth stays
  EXPECT_TRUE(board().camera.truth.known);
  EXPECT_EQ(sim::Trace::ToJson(board().trace.Records().back()).find("truth"), std::string::npos);

  WriteFile(dir_ / "plain.raw", Bytes(Pattern(4)));
  ASSERT_TRUE(sim::SetCameraSource((dir_ / "plain.raw").string(), error)) << error;
  SendFreezeVideo(1);
  // The earlier mark left a known truth; snapping a file has to clear it, or the old centre would
  // be reported for an image that has none.
  EXPECT_FALSE(board().camera.truth.known);
  EXPECT_EQ(sim::Trace::ToJson(board().trace.Records().back()).find("truth"), std::string::npos);
}

TEST_F(CameraTest, FilesDeliverTheirPixelsUnchangedAndAFolderTakesThemInTurn) {
  Image a = Pattern(1), b = Pattern(2), c = Pattern(3);
  fs::create_directories(dir_ / "folder");
  // Written before `a.pgm`, so the order of creation differs from the order by name that the
  // folder has to follow.
  WriteGrayPng(dir_ / "folder" / "b.png", b);
  WriteFile(dir_ / "folder" / "a.pgm", Pgm(a));
  WriteFile(dir_ / "folder" / "c.dat", Bytes(c));
  WriteFile(dir_ / "folder" / "notes.txt", "not an image");
  std::string error;
  for (const auto& [name, image] :
       {std::pair{"folder/a.pgm", a}, {"folder/b.png", b}, {"folder/c.dat", c}}) {
    ASSERT_TRUE(sim::SetCameraSource((dir_ / name).string(), error)) << error;
    SendFreezeVideo(1);
    EXPECT_EQ(Frame0(), image) << name;
  }
  ASSERT_TRUE(sim::SetCameraSource((dir_ / "folder").string(), error)) << error;
  // Each `StartLive` moves to the next image and the snap after it takes that same one, so one
  // pass uses one image, not two. The fourth pass wraps round to `a`, and `notes.txt` is passed
  // over.
  for (const Image* want : {&a, &b, &c, &a}) {
    StartLive();
    EXPECT_EQ(Frame0(), *want);
    SendFreezeVideo(1);
    EXPECT_EQ(Frame0(), *want);
  }
  ShowFrame(0, 32);
  Snapshot("camera-file.png");
  sim::Picture p = sim::RenderMonitor(board());
  // Frame memory 0 still holds `a` from the last pass. Byte 200 * 512 + 300 = 102700 of
  // `Pattern(1)` is 718901 modulo 256, which is 53.
  EXPECT_EQ(p.At(300, 200).r, a[200 * 512 + 300]);
}

TEST_F(CameraTest, ColourAndLargerImagesBecomeGreyFrames) {
  std::string error;
  sim::Picture rgb(512, 480);
  rgb.Set(10, 20, {100, 200, 50});
  ASSERT_TRUE(sim::WritePng(rgb, (dir_ / "colour.png").string(), error)) << error;
  ASSERT_TRUE(sim::SetCameraSource((dir_ / "colour.png").string(), error)) << error;
  SendFreezeVideo(1);
  EXPECT_EQ(Frame0()[20 * 512 + 10], 153);  // 0.299 * 100 + 0.587 * 200 + 0.114 * 50
  // The frame is cut from the middle: (600 - 512) / 2 = 44 columns and (500 - 480) / 2 = 10 rows
  // are left off before it. One pixel in an otherwise black image shows an offset that is wrong by
  // even one.
  Image large(600 * 500, 0);
  large[(10 + 100) * 600 + 44 + 200] = 77;  // the centred region starts at 44, 10
  WriteFile(dir_ / "large.pgm", Pgm(large, 600, 500));
  ASSERT_TRUE(sim::SetCameraSource((dir_ / "large.pgm").string(), error)) << error;
  SendFreezeVideo(1);
  EXPECT_EQ(Frame0()[100 * 512 + 200], 77);
}

TEST_F(CameraTest, BadSourcesAreRefusedWithAMessageAndKeepTheOldOne) {
  Image a = Pattern(5);
  // The files fail in different ways: this one announces 16-bit samples, the next ends early, the
  // raw one is one byte short of 245760, `plain.pgm` is the text form of PGM, and `trailing.pgm`
  // has one byte too many.
  WriteFile(dir_ / "deep.pgm", Pgm(a, 512, 480, 65535));
  WriteFile(dir_ / "short.pgm", Pgm(a).substr(0, 1000));
  WriteFile(dir_ / "short.raw", Bytes(a).substr(1));
  WriteFile(dir_ / "plain.pgm", "P2\n512 480\n255\n0 0 0\n");
  WriteFile(dir_ / "trailing.pgm", Pgm(a) + "x");
  std::string error;
  // The signature is a valid PNG one, so the failure comes only when the contents are decoded.
  WriteFile(dir_ / "broken.png", "\x89PNG\r\n\x1a\nnot really");
  fs::create_directories(dir_ / "empty");
  WriteFile(dir_ / "empty" / "readme.txt", "no images here");
  // A good source comes first, so the loop can tell that a refusal left it in place: its centre
  // stays at 100 and no images are loaded.
  ASSERT_TRUE(sim::SetCameraSource("mark:100,120,noise=0", error)) << error;
  for (std::string source :
       {std::string("mark:1"), std::string("mark:1,2,arm=-1"), std::string("mark:1,2,arm=1e308"),
        std::string("mark:1e300,2"), std::string("mark:1,2,colour=3"),
        std::string("mark:1,2,background=300"), std::string("mark:x,2"),
        std::string("mark:1,2,seed=1.5"), (dir_ / "missing.png").string(),
        (dir_ / "deep.pgm").string(), (dir_ / "short.pgm").string(), (dir_ / "short.raw").string(),
        (dir_ / "plain.pgm").string(), (dir_ / "trailing.pgm").string(),
        (dir_ / "broken.png").string(), (dir_ / "empty").string()}) {
    // Cleared each time, so that a message from the previous refusal cannot satisfy the check
    // below.
    error.clear();
    EXPECT_FALSE(sim::SetCameraSource(source, error)) << source;
    EXPECT_FALSE(error.empty()) << source;
    EXPECT_EQ(board().camera.mark.cx, 100) << source;
    EXPECT_TRUE(board().camera.images.empty()) << source;
  }
}

// A smaller image lies at the frame's top-left corner; the rest of the frame is the median grey
// of the image's border (here 60 on three sides and 200 on the fourth).
TEST_F(CameraTest, ASmallerImageLiesAtTheTopLeftInTheGreyOfItsBorder) {
  Image small(100 * 80, 60);
  // The border has 356 pixels, 80 of them at 200 and 276 at 60, so the median is 60, where a mean
  // would give about 91. The 255 set next lies inside the image and must not count.
  for (int y = 0; y < 80; ++y) small[y * 100 + 99] = 200;
  small[40 * 100 + 50] = 255;
  WriteFile(dir_ / "small.pgm", Pgm(small, 100, 80));
  std::string error;
  ASSERT_TRUE(sim::SetCameraSource((dir_ / "small.pgm").string(), error)) << error;
  Image want(sim::kGrayBytes, 60);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) want[y * 512 + x] = small[y * 100 + x];
  EXPECT_TRUE(*board().camera.NextImage() == want);
}

TEST_F(CameraTest, AVideoGivesItsFramesInTurnAndStartsAgainAfterTheLast) {
  std::vector<Image> frames;
  for (int k = 0; k < 3; ++k) {
    frames.push_back(Pattern(10 * k));
    char name[16];
    std::snprintf(name, sizeof name, "f%d.pgm", k);
    WriteFile(dir_ / name, Pgm(frames.back()));
  }
  std::string video = (dir_ / "three.mkv").string();
  // FFV1 is lossless and the pixel format stays grey, so the decoded frames can be compared byte
  // for byte. The test needs the `ffmpeg` program on the path.
  std::string make = "ffmpeg -loglevel error -y -i " + (dir_ / "f%d.pgm").string() +
                     " -c:v ffv1 -pix_fmt gray " + video;
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::string error;
  ASSERT_TRUE(sim::SetCameraSource(video, error)) << error;
  // Five snaps of a three-frame video: the fourth has to be frame 0 again.
  for (int k : {0, 1, 2, 0, 1}) {
    SendFreezeVideo(1);
    EXPECT_EQ(Frame0(), frames[k]) << "snap of frame " << k;
  }
  EXPECT_FALSE(board().camera.NextTruth().known);
  // A file named like a video that is none is refused with the library's reason.
  WriteFile(dir_ / "fake.mp4", "not a video");
  EXPECT_FALSE(sim::SetCameraSource((dir_ / "fake.mp4").string(), error));
  EXPECT_NE(error.find("cannot open video"), std::string::npos) << error;
  // One that does not exist is refused as every missing file is.
  EXPECT_FALSE(sim::SetCameraSource((dir_ / "missing.mkv").string(), error));
  EXPECT_TRUE(error.ends_with("missing.mkv: cannot open: No such file or directory")) << error;
}

TEST_F(CameraTest, ANewSourceReachesFrameMemoryZeroAtOnceWhileLive) {
  Image a = Pattern(9);
  WriteFile(dir_ / "a.raw", Bytes(a));
  StartLive();
  std::string error;
  ASSERT_TRUE(sim::SetCameraSource((dir_ / "a.raw").string(), error)) << error;
  EXPECT_EQ(Frame0(), a);
  SendFreezeVideo(0);
  ASSERT_TRUE(sim::SetCameraSource("mark", error)) << error;
  // The bare word `mark` is accepted as a source, but with the input stopped it waits for the next
  // snap or live start.
  EXPECT_EQ(Frame0(), a);  // not live: the frame stays
}

// The rows of a PGM file read straight into frame memory 0 as it receives them, as a batch gives
// its images to the camera.
class PgmRows : public sim::FrameWriter {
 public:
  explicit PgmRows(const fs::path& pgm) {
    std::vector<std::uint8_t> unused;
    bool inRows = false;
    std::string error;
    // The loader can deliver either a whole image or rows still to be read. The next check insists
    // on the rows, because otherwise `WriteInto` would have nothing to read.
    EXPECT_TRUE(media::LoadFrameOrRows(pgm.string(), {}, unused, rows_, inRows, error)) << error;
    EXPECT_TRUE(inRows && unused.empty()) << "a whole frame's rows";
  }
  void WriteInto(std::uint8_t* frame) const override {
    std::string error;
    EXPECT_TRUE(rows_.ReadInto(frame, error)) << error;
  }

 private:
  media::FrameRows rows_;
};

// While live, frame memory 0 is written only when something looks at it; every way of looking
// sees the live image, and whatever was written into it while live stands as it would have. So
// for an image file the camera loads, and for a file's rows it reads into frame memory 0.
TEST_F(CameraTest, EveryReaderOfFrameMemoryZeroSeesTheLiveImage) {
  Image a = Pattern(5), b = Pattern(6);
  WriteFile(dir_ / "a.raw", Bytes(a));
  WriteFile(dir_ / "b.raw", Bytes(b));
  WriteFile(dir_ / "a.pgm", Pgm(a));
  WriteFile(dir_ / "b.pgm", Pgm(b));
  for (bool rows : {false, true}) {
    SCOPED_TRACE(rows ? "rows read into frame memory 0" : "files loaded by the camera");
    // Starts each pass on a fresh board, so frame memories and flags set with files do not carry
    // over to rows.
    Restart(settings_);
    std::string error;
    // Replaces the camera's source without touching the input, so it can be used both before
    // `StartLive` and while live. The ASSERT inside leaves only the lambda.
    auto give = [&](const char* name) {
      if (rows)
        sim::SetCameraWriter(std::make_shared<PgmRows>(dir_ / (name + std::string(".pgm"))));
      else
        ASSERT_TRUE(sim::SetCameraSource((dir_ / (name + std::string(".raw"))).string(), error))
            << error;
    };
    // Asked for once, before the input is live. Later reads through this pointer call nothing on
    // the board, so they show what has really been written to memory.
    auto* frame0 = reinterpret_cast<const std::uint8_t*>(GetFrameAddress(0));
    auto live = [&](const char* name) {
      // The input is stopped first because `Gray(0)` is itself a look at the live frame. Filling
      // it with 1 then makes a reader that misses the pending image see 1s instead of the pattern.
      SendFreezeVideo(0);
      std::fill_n(board().frames.Gray(0), sim::kGrayBytes, 1);  // not the image
      give(name);
      StartLive();
    };
    live("a");
    auto* address = reinterpret_cast<const std::uint8_t*>(GetFrameAddress(0));
    EXPECT_EQ(Image(address, address + sim::kGrayBytes), a) << "through the address asked for";
    live("a");
    ShowFrame(0, 32);
    EXPECT_EQ(sim::RenderMonitor(board()).At(300, 200).r, a[200 * 512 + 300]) << "on the monitor";
    live("a");
    int work = AllocFrameMemory();
    ASSERT_GT(work, 0);
    ASSERT_EQ(AverageFilter(0, work), 0);
    EXPECT_EQ(board().frames.Gray(work)[0], a[0]) << "by a command (the border is copied)";
    live("a");
    // The live image has to be written before the rectangle is drawn; the other way round it would
    // wipe out the ten pixels.
    ASSERT_EQ(FillRect(0, 0, 9, 0, 32, 200), 0);  // drawn into the live frame
    Image filled = a;
    std::fill_n(filled.begin(), 10, 200);
    EXPECT_EQ(Frame0(), filled);
    live("a");
    give("b");
    SendFreezeVideo(0);  // stops the input: the last live image stays, a never seen
    // Stopping the input must write the pending image, since this pointer gives the board no later
    // chance to do so.
    EXPECT_EQ(Image(frame0, frame0 + sim::kGrayBytes), b) << "through the address asked before";
    live("a");
    SendFreezeVideo(1);
    EXPECT_EQ(Image(frame0, frame0 + sim::kGrayBytes), a) << "the snap";
    EXPECT_FALSE(board().camera.truth.known);
    board().state.State().flagWord = 32;  // a capture sequence into grey frame memories
    give("b");
    ASSERT_EQ(CaptureFrameSequence(work, 1, 0), 0);
    const std::uint8_t* captured = board().frames.Gray(work);
    EXPECT_EQ(Image(captured, captured + sim::kGrayBytes), b) << "a capture sequence";
    // The sequence took `b` from the camera into `work` alone; the snapped `a` has to survive in
    // frame memory 0.
    EXPECT_EQ(Image(frame0, frame0 + sim::kGrayBytes), a) << "frame memory 0 as it was";
  }
}

TEST_F(CameraTest, ShowFrameChoosesTheMonitorsFrame) {
  EXPECT_EQ(ShowFrame(3, 32), -1);  // not allocated
  int frame = AllocFrameMemory();
  ASSERT_GT(frame, 0);
  // A uniform grey makes the monitor pixel tell which frame is shown: 123 for this one, 0 for
  // frame memory 0, into which no image has been taken in this test.
  std::fill_n(board().frames.Gray(frame), sim::kGrayBytes, 123);
  EXPECT_EQ(ShowFrame(frame, 32), 0);
  EXPECT_EQ(sim::RenderMonitor(board()).At(10, 400).g, 123);
  EXPECT_EQ(ShowFrame(0, 32), 0);
  EXPECT_EQ(sim::RenderMonitor(board()).At(10, 400).g, 0);
}

TEST_F(CameraTest, TheScriptsCameraCommandSwitchesTheSource) {
  Operate(
      "camera mark:100.5,80.25,noise=0\n"
      "click 470 10\n");
  EXPECT_EQ(RunApplication(), 0);
  EXPECT_EQ(board().camera.mark.cx, 100.5);
  EXPECT_EQ(board().camera.mark.cy, 80.25);
  // A source that cannot be set ends the run with status 3, and the end message has to name it so
  // that the script's author can find the line.
  Operate("camera no-such-source\nclick 470 10\n");
  EXPECT_EQ(RunApplication(), 3);
  EXPECT_NE(EndMessage().find("no-such-source"), std::string::npos) << EndMessage();
}

}  // namespace
