// measure's regression fields and runs: truth, error, precision, image_hash, settings and version
// in every result, and --expect against an earlier JSON output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "process.h"
#include "sim.h"

namespace {

namespace fs = std::filesystem;

// A binary PGM of the synthetic mark centred on (x, y), without noise.
void WriteMark(const fs::path& path, double x, double y) {
  sim::MarkParams m;
  m.cx = x;
  m.cy = y;
  m.noise = 0;
  std::vector<std::uint8_t> pixels = sim::RenderMark(m, 1);
  // The header gives width, height and largest value, then one byte per pixel follows. The stream
  // is a temporary, so the file is closed and complete when the statement ends, before the binary
  // reads it.
  std::ofstream(path, std::ios::binary) << "P5\n512 480\n255\n"
                                        << std::string(pixels.begin(), pixels.end());
}

// Reads the first number after a match. The pattern is a regular expression, so braces in it need
// escaping, and it must hold no group of its own, because m[1] has to be the number. No match
// gives 1e9, which fails any EXPECT_NEAR used here.
double Number(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(pattern + "(-?[0-9.e-]+)"))) return 1e9;
  return std::atof(m[1].str().c_str());
}

TEST(MeasureFields, TruthErrorPrecisionHashSettingsAndVersion) {
  ProcessResult fine =
      RunZarnekto("measure --format json --precision fine --level 40 mark:250.3,234.7,noise=0");
  ASSERT_EQ(fine.status, 0) << fine.output;
  for (const char* field :
       {"\"precision\": \"fine\"", "\"truth\": {\"x\": 250.3, \"y\": 234.7}",
        "\"settings\": {\"window\": [0, 0, 511, 479], \"direction\": \"xy\", \"average\": 1, "
        "\"slope\": 50, \"level\": 40, \"precision\": \"fine\", \"polarity\": \"auto\"}",
        "\"version\": \"0.9.0\""})
    EXPECT_NE(fine.output.find(field), std::string::npos) << field << "\n" << fine.output;
  EXPECT_TRUE(
      std::regex_search(fine.output, std::regex("\"image_hash\": \"xxh3-128:[0-9a-f]{32}\"")));
  EXPECT_NEAR(Number(fine.output, "\"error\": \\{\"x\": "), 0, 0.01) << fine.output;
  EXPECT_NEAR(Number(fine.output, "\"x\": "), 250.3, 0.01);

  ProcessResult grid = RunZarnekto("measure --format csv mark:250.3,234.7,noise=0 /no/such.png");
  ASSERT_EQ(grid.status, 1) << grid.output;
  EXPECT_NE(grid.output.find(",precision,polarity,uncertainty.x,uncertainty.y,axes.x.rise,"),
            std::string::npos)
      << grid.output;
  EXPECT_NE(
      grid.output.find(",truth.x,truth.y,error.x,error.y,x_um,y_um,image_hash,settings.window,"
                       "settings.direction,settings.average,settings.slope,"
                       "settings.level,settings.precision,settings.polarity,version\n"),
      std::string::npos);
  // A file that did not load has no truth, error or hash, but its settings and version.
  EXPECT_NE(grid.output.find("/no/such.png,,load-error,"), std::string::npos);
  EXPECT_NE(grid.output.find(",,,,,0 0 511 479,xy,1,50,50,grid,auto,0.9.0\n"), std::string::npos)
      << grid.output;
}

// The hash of a known image as the reference tool gives it (xxhsum -H2 of its 245,760 samples),
// and the same pixels under another name and another file format hash alike.
TEST(MeasureFields, ImageHashIsXxh3Of512By480Samples) {
  fs::path dir = TempPath("image-hash");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string samples(512 * 480, '\x50');
  std::ofstream(dir / "flat.pgm", std::ios::binary) << "P5\n512 480\n255\n" << samples;
  std::ofstream(dir / "flat16.pgm", std::ios::binary)
      << "P5\n512 480\n65535\n"
      << std::string(512 * 480 * 2, '\x50');  // 0x5050 rounds to 0x50
  ProcessResult run = RunZarnekto("measure --format csv " + dir.string());
  EXPECT_EQ(run.status, 1) << run.output;  // no mark: edge errors
  const std::string hash = ",xxh3-128:8c3db3c14f1fe85e07333a0dc7562464,";
  size_t first = run.output.find(hash);
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_NE(run.output.find(hash, first + 1), std::string::npos) << run.output;
}

TEST(MeasureExpect, ARunAgainstItsOwnOutputPassesAndAMovedMarkIsNamed) {
  fs::path dir = TempPath("regression-set");
  fs::remove_all(dir);
  fs::create_directories(dir);
  WriteMark(dir / "a.pgm", 250.25, 240.5);
  WriteMark(dir / "b.pgm", 260.5, 230.75);
  WriteMark(dir / "c.pgm", 240.125, 250.0);
  std::string expected = TempPath("regression-expected.json");
  ProcessResult first =
      RunZarnekto("measure --format json --output " + expected + " " + dir.string());
  ASSERT_EQ(first.status, 0) << first.output;

  ProcessResult same = RunZarnekto("measure --expect " + expected + " " + dir.string());
  EXPECT_EQ(same.status, 0) << same.output;
  EXPECT_NE(same.output.find("every image as in"), std::string::npos) << same.output;

  WriteMark(dir / "b.pgm", 261.5, 230.75);  // one pixel to the right
  std::ofstream(dir / "c.pgm", std::ios::binary)
      << "P5\n512 480\n255\n"
      << std::string(512 * 480, '\x50');  // no mark at all
  ProcessResult moved =
      RunZarnekto("measure --expect " + expected + " --tolerance 0.1 " + dir.string());
  EXPECT_EQ(moved.status, 1) << moved.output;
  EXPECT_NE(moved.output.find("2 images differ from " + expected), std::string::npos)
      << moved.output;
  EXPECT_TRUE(std::regex_search(
      moved.output, std::regex("b\\.pgm: x 260\\.[0-9]+ -> 261\\.[0-9]+ \\(moved 1\\.")))
      << moved.output;
  EXPECT_NE(moved.output.find("c.pgm: status ok -> edge-error"), std::string::npos);
  for (const char* unmoved : {"a.pgm: x", "a.pgm: y", "a.pgm: status", "a.pgm: not"})
    EXPECT_EQ(moved.output.find(unmoved), std::string::npos) << unmoved;

  // Within a tolerance of two pixels b.pgm's centre is as it was, but its image is not.
  ProcessResult loose =
      RunZarnekto("measure --expect " + expected + " --tolerance 2 " + dir.string());
  EXPECT_EQ(loose.status, 1);
  EXPECT_NE(loose.output.find("2 images differ"), std::string::npos) << loose.output;
  EXPECT_TRUE(std::regex_search(
      loose.output, std::regex("b\\.pgm: image xxh3-128:[0-9a-f]{32} -> xxh3-128:[0-9a-f]{32}\n")))
      << loose.output;
  EXPECT_TRUE(std::regex_search(loose.output,
                                std::regex("c\\.pgm: status ok -> edge-error, image xxh3-128:")))
      << loose.output;

  EXPECT_EQ(RunZarnekto("measure --expect /no/such.json " + dir.string()).status, 2);
  EXPECT_EQ(RunZarnekto("measure --tolerance -1 " + dir.string()).status, 2);
}

}  // namespace
