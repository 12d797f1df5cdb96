// Marks drawn by Ghostscript, averaged down, blurred, shaded and noised.
#include "drawn_marks.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

namespace {

// Turns a DrawnMark into 512 x 480 grey bytes. Page writes the mark as PostScript, Render has gs
// draw it at 16 times the size and averages the samples read from a pipe, and Blur smooths the
// result. DrawMark then adds shading and noise and rounds to bytes; the noise comes after the
// blur, so it is not smoothed. The image stays in doubles until that last step, row by row from
// the top.
constexpr int kWidth = 512, kHeight = 480, kScale = 16;

// The PostScript page: one point per image pixel, y upwards from the image's bottom edge.
std::string Page(const DrawnMark& m) {
  std::ostringstream ps;
  ps.precision(10);
  auto grey = [](int level) { return level / 255.0; };
  ps << grey(m.background) << " setgray clippath fill " << grey(m.foreground) << " setgray\n";
  // Pixel i is centred on i, so its left edge lies at i + 0.5 on the page. Since y is turned over,
  // y1 gives the lower edge: y0 = 10 and y1 = 20 start at 480 - 20.5 = 459.5 with height 10. These
  // bars come before the rotation and stay upright.
  for (const DrawnBar& b : m.extra)
    ps << b.x0 + 0.5 << " " << kHeight - (b.y1 + 0.5) << " " << b.x1 - b.x0 << " " << b.y1 - b.y0
       << " rectfill\n";
  ps << "gsave " << m.cx + 0.5 << " " << kHeight - (m.cy + 0.5) << " translate " << m.rotation
     << " rotate\n"
     << -m.arm << " " << -m.bar / 2 << " " << 2 * m.arm << " " << m.bar << " rectfill\n"
     << -m.bar / 2 << " " << -m.arm << " " << m.bar << " " << 2 * m.arm << " rectfill\n"
     << "grestore showpage\n";
  return ps.str();
}

// The next number of a PGM header, past white space and comment lines.
bool HeaderNumber(std::FILE* f, int& value) {
  int c = std::fgetc(f);
  while (c == '#' || std::isspace(c)) {
    if (c == '#')
      while (c != '\n' && c != EOF) c = std::fgetc(f);
    c = std::fgetc(f);
  }
  if (c == EOF) return false;
  // The character that ended the skipping is the first digit, so it goes back for fscanf to read.
  std::ungetc(c, f);
  return std::fscanf(f, "%d", &value) == 1;
}

// "P5", width, height and the largest value, then the one white-space byte before the samples.
bool Header(std::FILE* f, int& w, int& h, int& max) {
  // The operands read the stream in this order. The last one takes exactly one byte, because a
  // sample may itself have the value of a space or newline and must not be skipped.
  return std::fgetc(f) == 'P' && std::fgetc(f) == '5' && HeaderNumber(f, w) && HeaderNumber(f, h) &&
         HeaderNumber(f, max) && std::isspace(std::fgetc(f));
}

// The page rendered at kScale times the resolution and averaged down, in grey levels.
bool Render(const DrawnMark& m, std::vector<double>& image, std::string& error) {
  const std::string page = "/tmp/zk_drawn_" + std::to_string(getpid()) + ".ps";
  if (std::FILE* f = std::fopen(page.c_str(), "w")) {
    std::fputs(Page(m).c_str(), f);
    std::fclose(f);
  }
  // A point is 1/72 inch, so 72 * 16 = 1152 dots per inch make one point 16 samples wide, and the
  // page 8192 x 7680 samples.
  const std::string command =
      "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw "
      "-dGraphicsAlphaBits=4 -r" +
      std::to_string(72 * kScale) + " -g" + std::to_string(kWidth * kScale) + "x" +
      std::to_string(kHeight * kScale) + " -sOutputFile=- " + page;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return error = "gs did not start", false;
  int w = 0, h = 0, max = 0;
  const bool header = Header(pipe, w, h, max);
  std::vector<unsigned char> row(size_t(kWidth) * kScale);
  image.assign(size_t(kWidth) * kHeight, 0);
  bool complete = header && w == kWidth * kScale && h == kHeight * kScale && max == 255;
  for (int y = 0; complete && y < h; ++y) {
    // A short read clears complete, which stops both loops before a partly filled row is added.
    complete = std::fread(row.data(), 1, row.size(), pipe) == row.size();
    for (int x = 0; complete && x < w; ++x) image[(y / kScale) * kWidth + x / kScale] += row[x];
  }
  // pclose waits for gs to finish, so the page file is removed only after gs is done with it.
  const int status = pclose(pipe);
  std::remove(page.c_str());
  if (!complete || status != 0) return error = "gs gave no page: " + command, false;
  for (double& v : image) v /= kScale * kScale;
  return true;
}

// A separable Gaussian blur, the image's edges repeated outwards.
void Blur(std::vector<double>& image, double sigma) {
  if (sigma <= 0) return;
  const int reach = static_cast<int>(std::ceil(4 * sigma));
  std::vector<double> w(2 * reach + 1);
  double sum = 0;
  for (int k = -reach; k <= reach; ++k)
    sum += w[k + reach] = std::exp(-0.5 * k * k / (sigma * sigma));
  // With weights that sum to 1, an even area keeps its grey level.
  for (double& v : w) v /= sum;
  std::vector<double> out(image.size());
  auto pass = [&](int along, int across, int stepAlong, int stepAcross) {
    for (int j = 0; j < across; ++j)
      for (int i = 0; i < along; ++i) {
        double v = 0;
        for (int k = -reach; k <= reach; ++k)
          v += w[k + reach] * image[j * stepAcross + std::clamp(i + k, 0, along - 1) * stepAlong];
        out[j * stepAcross + i * stepAlong] = v;
      }
    image.swap(out);
  };
  // Rows first, with neighbours 1 apart, then columns, with neighbours kWidth apart. Each pass
  // swaps its result into image, so the second works on the output of the first.
  pass(kWidth, kHeight, 1, kWidth);
  pass(kHeight, kWidth, kWidth, 1);
}

}  // namespace

std::vector<std::uint8_t> DrawMark(const DrawnMark& m, std::string& error) {
  std::vector<double> image;
  if (!Render(m, image, error)) return {};
  Blur(image, m.blur);
  std::mt19937 random(m.seed);
  std::normal_distribution<double> normal(0, 1);
  std::vector<std::uint8_t> bytes(image.size());
  for (size_t i = 0; i < image.size(); ++i) {
    const int x = static_cast<int>(i % kWidth);
    double v = image[i] + m.shadingX * x / (kWidth - 1);
    if (m.noise > 0) v += m.noise * normal(random);
    // Clamping comes before the cast: a value of 270 becomes 255, where the cast alone would wrap
    // it to 14.
    bytes[i] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  }
  return bytes;
}
