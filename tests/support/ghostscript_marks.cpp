// Register marks drawn by Ghostscript (pgmraw, GraphicsAlphaBits 4), averaged down, then blurred,
// shaded and noised.
#include "ghostscript_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "process.h"

namespace {

// Draws a DrawnMark of any width and height through gs and returns its grey pixels. Program writes
// the PostScript, DrawMark runs gs from one temporary file to another, averages each block of 16 x
// 16 samples, and then blurs, shades and adds noise. On failure it returns no pixels and puts the
// output of gs in error.
constexpr int kScale = 16;

// The cross in PostScript units of one image pixel: x from the image's left edge, y up from its
// bottom edge.
std::string Program(const DrawnMark& m) {
  std::ostringstream ps;
  ps.precision(10);
  // u and v are the cross's centre on the page, and h is half its thickness. In a 512 x 480 image
  // a centre of 255.5, 239.5 becomes 256, 240, the middle of the page.
  const double u = m.cx + 0.5, v = m.height - (m.cy + 0.5), h = m.bar / 2;
  ps << m.background / 255.0 << " setgray 0 0 " << m.width << " " << m.height << " rectfill\n"
     << m.foreground / 255.0 << " setgray\n";
  for (const DrawnBar& b : m.extra)
    ps << b.x0 + 0.5 << " " << m.height - (b.y1 + 0.5) << " " << b.x1 - b.x0 << " " << b.y1 - b.y0
       << " rectfill\n";
  // The origin moves to the centre before the rotation, so the cross turns about its own middle.
  // The arm is half a length, hence the doubled width and height.
  ps << "gsave " << u << " " << v << " translate " << m.rotation << " rotate\n"
     << -m.arm << " " << -h << " " << 2 * m.arm << " " << m.bar << " rectfill\n"
     << -h << " " << -m.arm << " " << m.bar << " " << 2 * m.arm << " rectfill\n"
     << "grestore showpage\n";
  return ps.str();
}

// A separable Gaussian blur, the image's edges repeated outwards.
void Blur(std::vector<double>& image, int width, int height, double sigma) {
  if (sigma <= 0) return;
  // The weights reach four deviations to each side: a sigma of 1.5 gives a reach of 6 and 13
  // weights.
  const int reach = static_cast<int>(std::ceil(4 * sigma));
  std::vector<double> w(2 * reach + 1);
  double sum = 0;
  for (int k = -reach; k <= reach; ++k)
    sum += w[k + reach] = std::exp(-0.5 * k * k / (sigma * sigma));
  for (double& v : w) v /= sum;
  std::vector<double> out(image.size());
  // One routine serves both directions: stepAlong leads to the next pixel of a line and stepAcross
  // to the next line. It writes to out, because later pixels of the line still need the old
  // values.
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
  pass(width, height, 1, width);
  pass(height, width, width, 1);
}

}  // namespace

GreyPixels DrawMark(const DrawnMark& m, std::string& error) {
  const int w = m.width * kScale, h = m.height * kScale;
  std::string ps = WriteTemp("mark.ps", Program(m)), out = TempPath("mark.pgm");
  ProcessResult r = RunShell(
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -dGraphicsAlphaBits=4 "
      "-r" +
      std::to_string(72 * kScale) + " -g" + std::to_string(w) + "x" + std::to_string(h) +
      " -sOutputFile=" + out + " " + ps);
  // The samples are the file's last bytes, after a header with a comment of gs's own.
  std::string pgm = ReadFile(out);
  std::remove(out.c_str());
  const std::size_t samples = std::size_t(w) * h;
  // The size has to be checked before the samples are located, since they are found by counting
  // back from the end of the file.
  if (r.status != 0 || pgm.rfind("P5", 0) != 0 || pgm.size() < samples + 11) {
    error = "gs: " + r.output;
    return {};
  }
  // Read as unsigned, so that samples above 127 do not turn negative in the sum.
  const auto* big = reinterpret_cast<const unsigned char*>(pgm.data() + pgm.size() - samples);
  std::vector<double> image(std::size_t(m.width) * m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      int sum = 0;
      for (int j = 0; j < kScale; ++j)
        for (int i = 0; i < kScale; ++i)
          sum += big[std::size_t(y * kScale + j) * w + x * kScale + i];
      image[std::size_t(y) * m.width + x] = double(sum) / (kScale * kScale);
    }
  Blur(image, m.width, m.height, m.blur);
  // The generator is seeded from the mark, so the same mark gets the same noise on every call.
  std::mt19937 random(m.seed);
  std::normal_distribution<double> normal(0, 1);
  GreyPixels grey(image.size());
  for (std::size_t i = 0; i < image.size(); ++i) {
    const int x = static_cast<int>(i % m.width);
    // The shading grows from 0 in the first column to shadingX in the last. The lower limit of 1
    // keeps an image one pixel wide from dividing by zero.
    double v = image[i] + m.shadingX * x / std::max(1, m.width - 1);
    if (m.noise > 0) v += m.noise * normal(random);
    grey[i] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
  }
  return grey;
}
