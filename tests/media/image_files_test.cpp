// Image files into grey frames: every format and depth gives the picture its 8-bit PGM gives,
// larger images their region, smaller ones the frame's top-left corner, and broken or hostile
// files a reason without being measured.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "image_writers.h"
#include "media.h"
#include "process.h"
#include "sim.h"

namespace {

namespace fs = std::filesystem;

// A picture with detail at every level: the synthetic mark with noise, and a gradient.
GreyPixels Picture(int width = 512, int height = 480) {
  // The noise and the gradient give the flat areas of the mark many grey levels, so a decoder that
  // drops low bits or swaps samples shows up in the comparison.
  sim::MarkParams m;
  m.noise = 6;
  m.gradientX = 30;
  GreyPixels mark = sim::RenderMark(m, 3), out(size_t(width) * height);
  // The rendered mark is indexed as 512 by 480 pixels and repeats beyond that: pixel (600, 500) of
  // a larger picture is mark pixel (88, 20). At the default size the copy equals the mark.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out[size_t(y) * width + x] = mark[(y % 480) * 512 + x % 512];
  return out;
}

// A failed load is reported with its path and reason but does not stop the test; the caller then
// compares whatever the frame holds. The default region asks for the centred part of a larger
// image.
GreyPixels Load(const std::string& path, media::Region region = {}) {
  GreyPixels frame;
  std::string error;
  EXPECT_TRUE(media::LoadFrame(path, region, frame, error)) << path << ": " << error;
  return frame;
}

// Sizes that differ answer 256, one more than two 8-bit pixels can differ by, so no tolerance
// accepts a frame of the wrong size. Otherwise the worst single pixel decides, not an average that
// could hide it.
int LargestDifference(const GreyPixels& a, const GreyPixels& b) {
  if (a.size() != b.size()) return 256;
  int d = 0;
  for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

TEST(ImageFiles, EveryFormatAndDepthGivesThePictureOfItsGreyPgm) {
  GreyPixels grey = Picture();
  // The ending of the name chooses the writer below, and the names palette.png, interlaced.png and
  // lzw.tif also choose a variant of it. A new row needs a name that leads to the right branch.
  struct Case {
    const char* name;
    int channels, bits;
    int tolerance;  // grey levels (lossy JPEG)
  } cases[] = {
      {"grey8.png", 1, 8, 0},        {"grey16.png", 1, 16, 0}, {"grey1.png", 1, 1, 0},
      {"grey2.png", 1, 2, 0},        {"grey4.png", 1, 4, 0},   {"greyalpha8.png", 2, 8, 0},
      {"greyalpha16.png", 2, 16, 0}, {"rgb8.png", 3, 8, 0},    {"rgb16.png", 3, 16, 0},
      {"rgba8.png", 4, 8, 0},        {"rgba16.png", 4, 16, 0}, {"interlaced.png", 3, 16, 0},
      {"palette.png", 1, 8, 0},      {"grey8.tif", 1, 8, 0},   {"grey16.tif", 1, 16, 0},
      {"rgb8.tif", 3, 8, 0},         {"rgb16.tif", 3, 16, 0},  {"lzw.tif", 3, 16, 0},
      {"rgba8.tif", 4, 8, 0},        {"grey16.pgm", 1, 16, 0}, {"rgb8.ppm", 3, 8, 0},
      {"rgb16.ppm", 3, 16, 0},       {"grey.jpg", 1, 8, 2},    {"colour.jpg", 3, 8, 3},
  };
  for (const Case& c : cases) {
    std::string path = TempPath(c.name), name = c.name;
    TestImage t = FromGrey(grey, 512, 480, c.channels, c.bits);
    // Below 8 bits the file cannot hold all the levels of the picture, so the loaded frame is
    // compared with the stored samples expanded to 8 bits. At 8 and 16 bits the original grey
    // values must come back.
    GreyPixels want = c.bits < 8 ? Expanded(t) : grey;
    // This name is tested before the ending, because it ends in .png as well and would otherwise
    // be written as a plain grey file.
    if (name == "palette.png") {
      ASSERT_TRUE(WritePalettePng(path, grey, 512, 480));
    } else if (name.ends_with(".png")) {
      ASSERT_TRUE(WritePng(path, t, name == "interlaced.png"));
    } else if (name.ends_with(".tif")) {
      ASSERT_TRUE(WriteTiff(path, t, name == "lzw.tif"));
    } else if (name.ends_with(".jpg")) {
      // The JPEG is made from the 8-bit pixels rather than from t; the channel count only decides
      // between grey and colour.
      ASSERT_TRUE(WriteJpeg(path, grey, 512, 480, c.channels == 3, 100));
    } else {
      WriteBytes(path, PnmBytes(t));
    }
    EXPECT_LE(LargestDifference(Load(path), want), c.tolerance) << c.name;
  }
}

TEST(ImageFiles, LargerImagesGiveTheirRegionAndSmallerOnesTheTopLeftCorner) {
  GreyPixels big = Picture(700, 600);
  std::string path = TempPath("big.png");
  ASSERT_TRUE(WritePng(path, FromGrey(big, 700, 600, 3, 16)));
  auto cut = [&](int x0, int y0) {
    GreyPixels g;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 512; ++x) g.push_back(big[size_t(y0 + y) * 700 + x0 + x]);
    return g;
  };
  EXPECT_EQ(Load(path), cut(94, 60));  // centred: (700 - 512) / 2, (600 - 480) / 2
  EXPECT_EQ(Load(path, {0, 0}), cut(0, 0));
  EXPECT_EQ(Load(path, {188, 120}), cut(188, 120));
  GreyPixels frame;
  std::string error;
  EXPECT_FALSE(media::LoadFrame(path, {189, 0}, frame, error));
  EXPECT_EQ(error, "the region at 189,0 reaches outside the 700 x 600 image");
}

// A side smaller than the frame's lies at its start (the region then counts on the other side
// only); the frame beyond the image is the median of the image's outermost rows and columns.
TEST(ImageFiles, SmallerImagesLieAtTheTopLeftCornerInTheirBordersMedian) {
  struct Case {
    int width, height;
    media::Region region;
    int x0, y0;  // the image's pixel at the frame's (0, 0)
  } cases[] = {
      {320, 240, {}, 0, 0},  {500, 480, {}, 0, 0},       {1, 1, {}, 0, 0},
      {700, 300, {}, 94, 0}, {700, 300, {10, 0}, 10, 0}, {320, 600, {5, 100}, 0, 100},
  };
  for (const Case& c : cases) {
    GreyPixels image = Picture(c.width, c.height);
    int w = std::min(c.width, 512), h = std::min(c.height, 480);
    auto at = [&](int x, int y) { return image[size_t(c.y0 + y) * c.width + c.x0 + x]; };
    GreyPixels border;
    for (int x = 0; x < w; ++x) border.insert(border.end(), {at(x, 0), at(x, h - 1)});
    for (int y = 0; y < h; ++y) border.insert(border.end(), {at(0, y), at(w - 1, y)});
    std::sort(border.begin(), border.end());
    GreyPixels want;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 512; ++x)
        want.push_back(x < w && y < h ? at(x, y) : border[border.size() / 2]);
    std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
    std::string png = TempPath(name + ".png"), pgm = TempPath(name + ".pgm");
    ASSERT_TRUE(WritePng(png, FromGrey(image, c.width, c.height, 3, 8)));
    WriteBytes(pgm, PnmBytes(FromGrey(image, c.width, c.height, 1, 8)));
    for (const std::string& path : {png, pgm}) {
      GreyPixels frame;
      std::string error;
      media::Extent extent;
      ASSERT_TRUE(media::LoadFrame(path, c.region, frame, error, &extent)) << path << error;
      EXPECT_EQ(extent.width, w) << path;
      EXPECT_EQ(extent.height, h) << path;
      EXPECT_TRUE(frame == want) << path;
    }
  }
}

TEST(ImageFiles, BrokenFilesOfEachFormatGiveAReason) {
  GreyPixels grey = Picture();
  TestImage t = FromGrey(grey, 512, 480, 1, 8);
  // The whole files are written first so that the cut cases below can take real beginnings of
  // them.
  std::string png = TempPath("whole.png"), jpg = TempPath("whole.jpg"), tif = TempPath("whole.tif");
  ASSERT_TRUE(WritePng(png, t));
  ASSERT_TRUE(WriteJpeg(jpg, grey, 512, 480, false, 90));
  ASSERT_TRUE(WriteTiff(tif, t));
  std::string pgm = PnmBytes(t);
  struct Case {
    const char* name;
    // A std::string because the contents may hold zero bytes. The TIFF signature is built with its
    // length for that reason: from the bare literal the string would end before its zero.
    std::string bytes;
    // The beginning the error must have. Where it ends in a colon and a space, the wording after
    // it is left open.
    const char* reason;
  } cases[] = {
      {"cut.png", ReadFile(png).substr(0, 3000), "cannot read PNG: "},
      {"bad.png", std::string("\x89PNG\r\n\x1a\n") + "garbage after the signature",
       "cannot read PNG"},
      {"cut.jpg", ReadFile(jpg).substr(0, 4000), "cannot read JPEG: "},
      {"bad.jpg", "\xff\xd8\xff\xe0 not a JPEG stream", "cannot read JPEG: "},
      {"cut.tif", ReadFile(tif).substr(0, 20000), "cannot read TIFF: "},
      {"bad.tif", std::string("II*\0", 4) + "\xff\xff\xff\x7f", "cannot read TIFF: "},
      {"cut.pgm", pgm.substr(0, 1000), "cannot read PGM: "},
      {"long.pgm", pgm + "x", "cannot read PGM: bytes after the image"},
      {"header.pgm", "P5\n512 480\n", "cannot read PGM: "},
      {"huge.pgm", "P5 16000 16000 255\n", "cannot read PGM: "},
      {"wide.pgm", "P5 99999 480 255\n", "cannot read PGM: larger than 16384 pixels a side"},
      {"cut.raw", std::string(1000, 'x'), "a raw frame has 512 x 480 = 245760 bytes, not 1000"},
      {"notes.txt", "just some words", "not an image file"},
  };
  for (const Case& c : cases) {
    std::string path = TempPath(c.name);
    WriteBytes(path, c.bytes);
    // Frame and error are new for each case, so a reason left by the case before cannot pass for
    // this one.
    GreyPixels frame;
    std::string error;
    EXPECT_FALSE(media::LoadFrame(path, {}, frame, error)) << c.name;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix; any other error gives npos.
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.name << ": " << error;
  }
}

// 8-bit grey PGM files as wide as the frame are read in place, every other PGM from its bytes:
// either way a file gives the frame, or the reason, that decoding its bytes gives.
TEST(ImageFiles, GreyPgmFilesGiveWhatTheirBytesDecodeTo) {
  std::string frame = PnmBytes(FromGrey(Picture(), 512, 480, 1, 8));
  std::string pixels = frame.substr(frame.size() - 512 * 480);
  struct Case {
    const char* name;
    std::string bytes;
    media::Region region;
  } cases[] = {
      {"frame.pgm", frame, {}},
      {"comment.pgm", "P5 # a note\n512 480\n# and another\n255\n" + pixels, {}},
      {"noted.pgm", "P5\n#" + std::string(600, 'n') + "\n512 480 255\n" + pixels, {}},
      {"tall.pgm", "P5 512 600 255\n" + pixels + pixels.substr(0, 512 * 120), {}},
      {"tall-top.pgm", "P5 512 600 255\n" + pixels + pixels.substr(0, 512 * 120), {-1, 0}},
      {"tall-low.pgm", "P5 512 600 255\n" + pixels.substr(0, 512 * 120) + pixels, {0, 120}},
      {"tall-out.pgm", "P5 512 600 255\n" + pixels + pixels.substr(0, 512 * 120), {0, 121}},
      {"wide.pgm", PnmBytes(FromGrey(Picture(513, 480), 513, 480, 1, 8)), {}},
      {"short.pgm", "P5 512 479 255\n" + pixels.substr(512), {}},
      {"maxval.pgm", "P5 512 480 254\n" + pixels, {}},
      {"cut.pgm", frame.substr(0, frame.size() - 1), {}},
      {"long.pgm", frame + "x", {}},
      {"frame.raw", frame, {}},
  };
  for (const Case& c : cases) {
    std::string path = TempPath(c.name);
    WriteBytes(path, c.bytes);
    GreyPixels read, decoded;
    std::string readError, decodeError;
    bool ok = media::LoadFrame(path, c.region, read, readError);
    EXPECT_EQ(ok, media::DecodeFrame(c.bytes, path, c.region, decoded, decodeError)) << c.name;
    EXPECT_EQ(readError, decodeError) << c.name;
    EXPECT_TRUE(read == decoded) << c.name;
    GreyPixels reused(512 * 480, 77);  // the memory of an earlier frame, read into uncleared
    std::string reusedError;
    EXPECT_EQ(media::LoadFrame(path, c.region, reused, reusedError), ok) << c.name;
    if (ok) {
      EXPECT_TRUE(reused == decoded) << c.name << " into an earlier frame";
    }
    // Left in the file to be read into a frame later: the same pixels, or loaded as above.
    GreyPixels loaded;
    media::FrameRows rows;
    bool inRows = false;
    std::string rowsError;
    EXPECT_EQ(media::LoadFrameOrRows(path, c.region, loaded, rows, inRows, rowsError), ok);
    EXPECT_EQ(rowsError, readError) << c.name;
    // 8 bits, 512 wide, at least 480 high, the header within the first bytes read.
    const std::set<std::string> whole = {"frame.pgm", "comment.pgm", "tall.pgm", "tall-top.pgm",
                                         "tall-low.pgm"};
    EXPECT_EQ(inRows, whole.count(c.name) == 1) << c.name << ": rows that are a whole frame";
    if (inRows) {
      GreyPixels into(512 * 480, 77);
      EXPECT_TRUE(rows.ReadInto(into.data(), rowsError)) << c.name << ": " << rowsError;
      EXPECT_TRUE(into == decoded && loaded.empty()) << c.name;
    } else if (ok) {
      EXPECT_TRUE(loaded == decoded) << c.name;
    }
  }
  EXPECT_EQ(Load(TempPath("frame.pgm")), Picture());
}

// Rows left in their file are read as the file is when they are read: rewritten in place, its
// new rows; cut or grown, it is loaded whole again, or fails with the reason.
TEST(ImageFiles, RowsLeftInTheirFileAreReadAsTheFileIsThen) {
  std::string frame = PnmBytes(FromGrey(Picture(), 512, 480, 1, 8));
  std::string other = frame;  // the same header, other rows
  for (size_t i = other.size() - 512 * 480; i < other.size(); ++i) other[i] = char(~other[i]);
  struct Case {
    const char* name;
    std::string then;  // the file's bytes when the rows are read
    bool ok;
    const char* error;
  } cases[] = {
      {"the same", frame, true, ""},
      {"rewritten", other, true, ""},
      {"cut", frame.substr(0, frame.size() - 10), false,
       "cannot read PGM: the samples end early, in row 479"},
      {"grown", frame + "x", false, "cannot read PGM: bytes after the image (1)"},
      {"smaller", PnmBytes(FromGrey(Picture(512, 400), 512, 400, 1, 8)), false,
       "the file changed while it was measured"},
  };
  for (const Case& c : cases) {
    std::string path = TempPath("later.pgm");
    WriteBytes(path, frame);
    GreyPixels unused;
    media::FrameRows rows;
    bool inRows = false;
    std::string error;
    ASSERT_TRUE(media::LoadFrameOrRows(path, {}, unused, rows, inRows, error) && inRows) << error;
    {
      std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::trunc);
      out << c.then;
    }
    GreyPixels into(512 * 480, 77), want;
    std::string wantError;
    EXPECT_EQ(rows.ReadInto(into.data(), error), c.ok) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    if (c.ok) {
      ASSERT_TRUE(media::DecodeFrame(c.then, path, {}, want, wantError)) << wantError;
      EXPECT_TRUE(into == want) << c.name;
    }
    error.clear();
  }
}

// Names are told apart by their extension as std::filesystem tells it, in any case.
TEST(ImageFiles, NamesAreToldByTheirFileNamesExtension) {
  for (const char* name : {"a.pgm", "dir/a.PNG", "/x.y/b.Jpeg", "a.b.tif", "./c.raw", "..d.dat"})
    EXPECT_TRUE(media::IsImageName(name)) << name;
  for (const char* name : {".pgm", "dir/.png", "a.pgm/", "a.pgm/b", "pgm", "a.", ".", "..",
                           "/x.png/..", "a.pgmx", "dir.png/raw"})
    EXPECT_FALSE(media::IsImageName(name)) << name;
  EXPECT_TRUE(media::IsVideoName("clip.MKV"));
  EXPECT_TRUE(media::IsRawName("frame.Dat"));
  EXPECT_FALSE(media::IsRawName("frame.pgm"));
}

// A PNG header that claims a huge image with (almost) no data: refused by the largest side, as
// every format is, or by the end of the data, never by allocating the image.
TEST(ImageFiles, HugeClaimsAndFilesThatAreNotRegularAreRefused) {
  GreyPixels frame;
  std::string error;
  for (const char* special : {"/dev/zero", "/dev/null"}) {
    EXPECT_FALSE(media::LoadFrame(special, {}, frame, error));
    EXPECT_EQ(error, "not a regular file (a character device)") << special;
  }
  std::string fifo = TempPath("fifo.pgm");
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(media::LoadFrame(fifo, {}, frame, error));  // returns without a writer
  EXPECT_EQ(error, "not a regular file (a FIFO)");
  EXPECT_FALSE(media::LoadFrame(::testing::TempDir(), {}, frame, error));
  EXPECT_EQ(error, "is a folder");
  // A progressive JPEG that claims 16000 x 16000: its coefficients would need 1 GB.
  std::string jpg = TempPath("claim.jpg");
  ASSERT_TRUE(WriteJpeg(jpg, GreyPixels(64 * 64, 90), 64, 64, false, 90, true));
  std::string bytes = ReadFile(jpg);
  size_t sof = bytes.find("\xff\xc2");
  ASSERT_NE(sof, std::string::npos);
  for (size_t at : {sof + 5, sof + 7})
    bytes[at] = char(16000 >> 8), bytes[at + 1] = char(16000 & 255);
  WriteBytes(jpg, bytes);
  EXPECT_FALSE(media::LoadFrame(jpg, {}, frame, error));
  EXPECT_EQ(error, "cannot read JPEG: the image needs more than 64 MiB");
  // A PNG of 20000 x 20000 and of 16000 x 16000, each with no image data.
  for (std::uint32_t side : {20000u, 16000u}) {
    TestImage t = FromGrey(GreyPixels(1, 0), 1, 1, 1, 8);
    std::string path = TempPath("claim.png");
    ASSERT_TRUE(WritePng(path, t));
    std::string png = ReadFile(path);
    auto put = [&](size_t at, std::uint32_t v) {  // big-endian
      for (int b = 0; b < 4; ++b) png[at + b] = char(v >> (24 - 8 * b));
    };
    put(16, side);  // IHDR's width and height, after the signature, length and "IHDR"
    put(20, side);
    put(29, crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
    WriteBytes(path, png);
    EXPECT_FALSE(media::LoadFrame(path, {}, frame, error)) << side;
    EXPECT_EQ(error, side > 16384 ? "cannot read PNG: larger than 16384 pixels a side"
                                  : "cannot read PNG: Not enough image data")
        << side;
  }
}

// A file a folder's listing gave as a regular file is opened at once; one that has changed since
// (removed, or replaced by a link, a FIFO, a folder) loads, or fails with the reason, exactly as
// the same path given directly does.
TEST(ImageFiles, AListedFileThatChangedSinceLoadsAsItsPathDoes) {
  std::string folder = TempPath("listed");
  fs::remove_all(folder);
  fs::create_directory(folder);
  std::string good = folder + "/good.pgm";
  WriteBytes(good, PnmBytes(FromGrey(Picture(), 512, 480, 1, 8)));
  const std::vector<std::function<void(const std::string&)>> changes = {
      [](const std::string&) {},  // unchanged
      [](const std::string& p) { fs::remove(p); },
      [&](const std::string& p) { fs::remove(p), fs::create_symlink(good, p); },
      [](const std::string& p) { fs::remove(p), fs::create_symlink("nowhere.pgm", p); },
      [](const std::string& p) { fs::remove(p), mkfifo(p.c_str(), 0600); },
      [](const std::string& p) { fs::remove(p), fs::create_directory(p); },
      [](const std::string& p) { WriteBytes(p, "P5 512 480 255\n"); },
  };
  for (size_t k = 0; k < changes.size(); ++k) {
    std::string path = folder + "/changed.pgm";
    fs::remove_all(path);
    WriteBytes(path, ReadFile(good));
    std::vector<media::FolderEntry> entries;
    std::string error;
    ASSERT_TRUE(media::ListFolder(folder, false, entries, error));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].regular && entries[0].path == path) << entries[0].path;
    changes[k](path);
    GreyPixels listed, given;
    std::string listedError, givenError;
    bool listedOk = media::LoadFrame(path, {}, listed, listedError, nullptr, true);
    bool givenOk = media::LoadFrame(path, {}, given, givenError);
    EXPECT_EQ(listedOk, givenOk) << "change " << k;
    EXPECT_EQ(listedError, givenError) << "change " << k;
    EXPECT_EQ(listed, given) << "change " << k;
    EXPECT_EQ(givenOk, k == 0 || k == 2) << "change " << k << ": " << givenError;
  }
}

}  // namespace
