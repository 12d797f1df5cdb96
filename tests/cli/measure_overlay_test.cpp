// zarnekto measure --overlay: one picture per image with the window, the edges and the centre,
// and the two profiles with the threshold level and the edges.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

#include "process.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

struct Png {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  Rgb At(int x, int y) const {
    const std::uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Png ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Png out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  out.width = image.width;
  out.height = image.height;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr);
  return out;
}

bool Orange(Rgb c) {
  return c.r > 200 && c.g > 120 && c.g < 180 && c.b < 60;
}
bool Red(Rgb c) {
  return c.r > 200 && c.g < 60 && c.b < 60;
}
bool Green(Rgb c) {
  return c.g > 200 && c.r < 60 && c.b < 90;
}

TEST(MeasureOverlay, ShowsTheWindowEdgesCentreAndProfiles) {
  std::string dir = TempPath("overlays");
  fs::remove_all(dir);
  std::string flat = WriteTemp("flat.raw", std::string(512 * 480, char(30)));
  ProcessResult r = RunZarnekto("measure --overlay " + dir +
                                " --window 60,40,460,440 mark:220.5,260.5,noise=0 " + flat);
  EXPECT_EQ(r.status, 1) << r.output;  // the flat image has no pair
  EXPECT_TRUE(fs::exists(dir + "/0002-" + fs::path(flat).filename().string() + ".png"))
      << "edge errors have pictures too";
  Png p = ReadPng(dir + "/0001-mark:220.5,260.5,noise=0.png");
  ASSERT_EQ(p.width, 712);
  ASSERT_EQ(p.height, 720);
  EXPECT_TRUE(Green(p.At(60, 40)));
  EXPECT_TRUE(Green(p.At(460, 300)));
  EXPECT_TRUE(Red(p.At(221, 261))) << "the centre's cross";
  EXPECT_TRUE(Red(p.At(230, 261)));
  // The X profile below the image: an edge line of the bar near column 220 - 12, from top to
  // bottom of the plot, and the profile itself (white) across it.
  int edges = 0;
  for (int x = 200; x < 240; ++x) edges += Orange(p.At(x, 490)) && Orange(p.At(x, 670));
  EXPECT_EQ(edges, 2) << "the rising and the falling edge";
  int profile = 0;
  for (int y = 482; y < 680; ++y) profile += p.At(100, y).r > 220 && p.At(100, y).b > 220;
  EXPECT_GE(profile, 1);
  // The Y profile to the right, with the edges across it near row 260 - 12 and 260 + 12.
  edges = 0;
  for (int y = 240; y < 280; ++y) edges += Orange(p.At(530, y)) && Orange(p.At(700, y));
  EXPECT_EQ(edges, 2);
}

TEST(MeasureOverlay, ALongCaptionIsWrappedWithinThePicture) {
  // Lines of text in the caption's rows, and whether any reaches the picture's right edge.
  auto captionRows = [](const Png& p, int& lines, bool& atEdge) {
    lines = 0, atEdge = false;
    bool inLine = false;
    for (int y = 680; y < p.height; ++y) {
      bool ink = false;
      for (int x = 0; x < p.width; ++x) ink = ink || p.At(x, y).r > 128;
      for (int x = p.width - 3; x < p.width; ++x) atEdge = atEdge || p.At(x, y).r > 128;
      lines += ink && !inLine;
      inLine = ink;
    }
  };
  std::string dir = TempPath("overlay-caption");
  fs::remove_all(dir);
  std::string folder = TempPath(std::string(90, 'f') + "/" + std::string(60, 'g'));
  fs::create_directories(folder);
  std::string flat = folder + "/flat.raw";
  std::ofstream(flat, std::ios::binary) << std::string(512 * 480, char(30));
  ProcessResult r = RunZarnekto("measure --overlay " + dir + " mark:220.5,260.5 " + flat);
  EXPECT_EQ(r.status, 1) << r.output;
  // A short caption keeps the picture's own two lines; the long path is wrapped over more lines,
  // the picture as much taller.
  for (const char* picture : {"/0001-mark:220.5,260.5.png", "/0002-flat.raw.png"}) {
    SCOPED_TRACE(picture);
    Png p = ReadPng(dir + picture);
    ASSERT_EQ(p.width, 712);
    int lines = 0;
    bool atEdge = false;
    captionRows(p, lines, atEdge);
    if (std::string(picture).find("flat") == std::string::npos)
      EXPECT_EQ(lines, 2);
    else
      EXPECT_GE(lines, 3);
    EXPECT_EQ(p.height, 720 + (lines - 2) * 17);
    EXPECT_FALSE(atEdge) << "the caption runs to the picture's edge";
  }
}

}  // namespace
