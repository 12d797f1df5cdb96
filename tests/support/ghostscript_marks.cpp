// Register marks drawn by Ghostscript (pgmraw, GraphicsAlphaBits 4) and averaged down.
#include "ghostscript_marks.h"

#include <cstdio>
#include <sstream>

#include "process.h"

namespace {

constexpr int kScale = 16;

// The cross in PostScript units of one image pixel: x from the image's left edge, y up from its
// bottom edge.
std::string Program(const DrawnMark& m) {
  std::ostringstream ps;
  ps.precision(10);
  const double u = m.cx + 0.5, v = m.height - (m.cy + 0.5), h = m.bar / 2;
  ps << m.background / 255.0 << " setgray 0 0 " << m.width << " " << m.height << " rectfill\n"
     << m.foreground / 255.0 << " setgray\n"
     << u - m.arm << " " << v - h << " " << 2 * m.arm << " " << m.bar << " rectfill\n"
     << u - h << " " << v - m.arm << " " << m.bar << " " << 2 * m.arm << " rectfill\n"
     << "showpage\n";
  return ps.str();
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
  const std::size_t samples = std::size_t(w) * h;
  if (r.status != 0 || pgm.rfind("P5", 0) != 0 || pgm.size() < samples + 11) {
    error = "gs: " + r.output;
    return {};
  }
  const auto* big = reinterpret_cast<const unsigned char*>(pgm.data() + pgm.size() - samples);
  GreyPixels image(std::size_t(m.width) * m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      int sum = 0;
      for (int j = 0; j < kScale; ++j)
        for (int i = 0; i < kScale; ++i)
          sum += big[std::size_t(y * kScale + j) * w + x * kScale + i];
      image[std::size_t(y) * m.width + x] =
          static_cast<std::uint8_t>((sum + kScale * kScale / 2) / (kScale * kScale));
    }
  return image;
}
