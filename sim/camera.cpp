// Camera input and the video display: the camera sources, live input, snapshots, the shown frame.
#include "camera.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>

#include "board_state.h"
#include "dispatch.h"

namespace sim {
namespace {

// The integral of the unit step blurred by a Gaussian of deviation s, from -inf to t.
double StepIntegral(double t, double s) {
  double u = t / s;
  return t * 0.5 * std::erfc(-u / std::sqrt(2.0)) +
         s * std::exp(-0.5 * u * u) / std::sqrt(2 * std::numbers::pi);
}

// The mean over pixel i (covering [i - 0.5, i + 0.5)) of the box [lo, hi] blurred by deviation s.
double AxisCoverage(int i, double lo, double hi, double s) {
  double a = i - 0.5, b = i + 0.5;
  if (s <= 0) return std::max(0.0, std::min(b, hi) - std::max(a, lo));
  return StepIntegral(b - lo, s) - StepIntegral(a - lo, s) - StepIntegral(b - hi, s) +
         StepIntegral(a - hi, s);
}

std::vector<double> AxisCoverages(int n, double lo, double hi, double s) {
  std::vector<double> c(n);
  for (int i = 0; i < n; ++i) c[i] = AxisCoverage(i, lo, hi, s);
  return c;
}

// A small deterministic generator (splitmix64) and normal deviates from it (Box-Muller).
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double Normal() {
    if (spare_) {
      spare_ = false;
      return other_;
    }
    double u = (Next() + 1.0) / 18446744073709551617.0, v = Next() / 18446744073709551616.0;
    double r = std::sqrt(-2 * std::log(u));
    other_ = r * std::sin(2 * std::numbers::pi * v);
    spare_ = true;
    return r * std::cos(2 * std::numbers::pi * v);
  }

 private:
  double Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<double>(z ^ (z >> 31));
  }
  std::uint64_t state_;
  bool spare_ = false;
  double other_ = 0;
};

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ReadBytes(const std::string& path, std::string& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot read " + path);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof() ? true : Fail(error, "cannot read " + path);
}

bool CheckSize(const std::string& path, long width, long height, std::string& error) {
  if (width == kFrameWidth && height == kFrameHeight) return true;
  return Fail(error, path + " is " + std::to_string(width) + " x " + std::to_string(height) +
                         ", not 512 x 480");
}

// The next header number of a binary PGM, skipping white space and comments.
bool PgmNumber(const std::string& s, size_t& at, long& value) {
  while (at < s.size() && (std::isspace(static_cast<unsigned char>(s[at])) || s[at] == '#')) {
    if (s[at] == '#')
      while (at < s.size() && s[at] != '\n') ++at;
    else
      ++at;
  }
  size_t start = at;
  while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && at - start < 9) ++at;
  if (at == start) return false;
  value = std::strtol(s.substr(start, at - start).c_str(), nullptr, 10);
  return true;
}

bool ReadPgm(const std::string& path, std::vector<std::uint8_t>& pixels, std::string& error) {
  std::string s;
  if (!ReadBytes(path, s, error)) return false;
  size_t at = 2;
  long width = 0, height = 0, maxval = 0;
  if (s.compare(0, 2, "P5") != 0 || !PgmNumber(s, at, width) || !PgmNumber(s, at, height) ||
      !PgmNumber(s, at, maxval) || at >= s.size() ||
      !std::isspace(static_cast<unsigned char>(s[at])))
    return Fail(error, path + " is not a binary (P5) PGM file");
  if (maxval < 1 || maxval > 255) return Fail(error, path + " is not an 8-bit grey PGM file");
  if (!CheckSize(path, width, height, error)) return false;
  if (s.size() - at - 1 < kGrayBytes) return Fail(error, path + " is shorter than its image");
  pixels.assign(s.begin() + static_cast<long>(at) + 1,
                s.begin() + static_cast<long>(at + 1 + kGrayBytes));
  return true;
}

// libpng's faults become the message of the read (instead of lines on stderr).
void PngError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

bool ReadPng(const std::string& path, std::vector<std::uint8_t>& pixels, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Fail(error, "cannot read " + path);
  std::string why;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_bytep> rows(kFrameHeight);
  pixels.assign(kGrayBytes, 0);
  for (int y = 0; y < kFrameHeight; ++y) rows[y] = &pixels[size_t(y) * kFrameWidth];
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_GRAY || png_get_bit_depth(png, info) != 8) {
      error = path +
              " is not an 8-bit grey PNG (colour, alpha, palette and other depths are not "
              "camera images)";
    } else if (CheckSize(path, width, height, error)) {
      png_set_interlace_handling(png);
      png_read_update_info(png, info);
      png_read_image(png, rows.data());
      ok = true;
    }
  } else {
    error = "cannot decode " + path + ": " + why;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return ok;
}

bool ReadRaw(const std::string& path, std::vector<std::uint8_t>& pixels, std::string& error) {
  std::string s;
  if (!ReadBytes(path, s, error)) return false;
  if (s.size() != kGrayBytes)
    return Fail(error, path + " has " + std::to_string(s.size()) +
                           " bytes; a raw image has 512 x 480 = 245760");
  pixels.assign(s.begin(), s.end());
  return true;
}

bool IsImageName(const std::filesystem::path& p) {
  std::string ext = Lower(p.extension().string());
  return ext == ".png" || ext == ".pgm" || ext == ".raw" || ext == ".dat";
}

bool ReadFolder(const std::string& path, std::vector<std::vector<std::uint8_t>>& images,
                std::string& error) {
  std::vector<std::filesystem::path> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path, ec))
    if (entry.is_regular_file() && IsImageName(entry.path())) names.push_back(entry.path());
  if (ec) return Fail(error, "cannot read the folder " + path);
  if (names.empty()) return Fail(error, "no .png, .pgm, .raw or .dat images in " + path);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    images.emplace_back();
    if (!ReadCameraImage(name.string(), images.back(), error)) return false;
  }
  return true;
}

// The largest magnitude of a mark's centre, sizes, blur and noise: far beyond the frame, and
// small enough that the mark's arithmetic stays finite.
constexpr double kMarkLimit = 1e6;

bool ToNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

// A centre, size, blur or noise within the mark's limit.
bool ToMarkNumber(const std::string& text, double& value) {
  return ToNumber(text, value) && std::fabs(value) <= kMarkLimit;
}

// One KEY=VALUE of a mark source.
bool ApplyMarkKey(MarkParams& m, const std::string& item, std::string& error) {
  size_t eq = item.find('=');
  std::string key = item.substr(0, eq == std::string::npos ? item.size() : eq);
  double v = 0;
  if (eq == std::string::npos || !ToNumber(item.substr(eq + 1), v))
    return Fail(error, "mark: '" + item + "' is not KEY=NUMBER");
  if (key != "seed" && std::fabs(v) > kMarkLimit)
    return Fail(error, "mark: " + key + " is at most 1e6 in magnitude");
  auto level = [&](int& into) {
    if (v < 0 || v > 255 || v != std::floor(v)) return Fail(error, "mark: " + key + " is 0 to 255");
    into = static_cast<int>(v);
    return true;
  };
  if (key == "arm" || key == "bar") {
    if (v <= 0) return Fail(error, "mark: " + key + " must be positive");
    (key == "arm" ? m.arm : m.bar) = v;
  } else if (key == "blur" || key == "noise") {
    if (v < 0) return Fail(error, "mark: " + key + " must not be negative");
    (key == "blur" ? m.blur : m.noise) = v;
  } else if (key == "background" || key == "foreground") {
    return level(key == "background" ? m.background : m.foreground);
  } else if (key == "seed") {
    if (v < 0 || v > 4294967295.0 || v != std::floor(v))
      return Fail(error, "mark: seed is 0 to 4294967295");
    m.seed = static_cast<std::uint32_t>(v);
  } else {
    return Fail(error, "mark: unknown key '" + key +
                           "' (arm, bar, background, foreground, blur, noise, seed)");
  }
  return true;
}

// "mark" or "mark:CX,CY[,KEY=VALUE...]".
bool ParseMark(const std::string& source, MarkParams& m, std::string& error) {
  if (source == "mark") return true;
  std::vector<std::string> items;
  std::stringstream ss(source.substr(5));
  for (std::string item; std::getline(ss, item, ',');) items.push_back(item);
  if (items.size() < 2 || !ToMarkNumber(items[0], m.cx) || !ToMarkNumber(items[1], m.cy))
    return Fail(error,
                "mark: expected mark:CX,CY[,KEY=VALUE...] (numbers at most 1e6 in "
                "magnitude), not '" +
                    source + "'");
  for (size_t k = 2; k < items.size(); ++k)
    if (!ApplyMarkKey(m, items[k], error)) return false;
  return true;
}

// Frame memory 0 receives the image the next snap takes, and the camera keeps its truth; the
// trace of the command that delivered it carries the truth when it is known.
void Deliver(Board& b) {
  const std::vector<std::uint8_t> image = b.camera.NextImage();
  std::memcpy(b.frames.Gray(0), image.data(), kGrayBytes);
  b.camera.truth = b.camera.NextTruth();
  if (b.camera.truth.known)
    b.trace.Note("truth",
                 "[" + JsonNumber(b.camera.truth.x) + ", " + JsonNumber(b.camera.truth.y) + "]");
  b.Changed();
}

std::int32_t StartLive(Board& b, Words w) {
  b.camera.live = true;
  b.camera.shownFrame = 0;
  Deliver(b);
  return Answer(w, 0);
}

// 255: with a non-zero snap flag one new image into frame memory 0; the live input stops.
std::int32_t FreezeVideo(Board& b, Words w) {
  if (Int(w, 1) != 0) {
    Deliver(b);
    ++b.camera.snaps;
  }
  b.camera.live = false;
  return Answer(w, 0);
}

// 257: the frame on the monitor (-1: the current grey one); the mode word is not used.
std::int32_t ShowFrame(Board& b, Words w) {
  int frame = Int(w, 1) == -1 ? b.frames.currentGray : Int(w, 1);
  if (!b.frames.Gray(frame)) return Answer(w, -1);
  b.camera.shownFrame = frame;
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::StartLive, StartLive},
    {Cmd::SendFreezeVideo, FreezeVideo},
    {Cmd::ShowFrame, ShowFrame},
};

}  // namespace

std::vector<std::uint8_t> RenderMark(const MarkParams& m, std::uint32_t seed) {
  double half = m.bar / 2;
  std::vector<double> hx = AxisCoverages(kFrameWidth, m.cx - m.arm, m.cx + m.arm, m.blur);
  std::vector<double> vx = AxisCoverages(kFrameWidth, m.cx - half, m.cx + half, m.blur);
  std::vector<double> hy = AxisCoverages(kFrameHeight, m.cy - half, m.cy + half, m.blur);
  std::vector<double> vy = AxisCoverages(kFrameHeight, m.cy - m.arm, m.cy + m.arm, m.blur);
  std::vector<std::uint8_t> image(kGrayBytes);
  Noise noise(seed);
  double contrast = m.foreground - m.background;
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x) {
      // The union of the two bars: each bar's cover, less the square they share.
      double cover = hx[x] * hy[y] + vx[x] * vy[y] - vx[x] * hy[y];
      double v = m.background + contrast * cover;
      if (m.noise > 0) v += m.noise * noise.Normal();
      image[size_t(y) * kFrameWidth + x] =
          static_cast<std::uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
    }
  return image;
}

std::vector<std::uint8_t> Camera::NextImage() const {
  if (images.empty()) return RenderMark(mark, static_cast<std::uint32_t>(mark.seed + snaps));
  return images[snaps % images.size()];
}

MarkTruth Camera::NextTruth() const {
  if (!images.empty()) return {};
  return {true, mark.cx, mark.cy};
}

bool ReadCameraImage(const std::string& path, std::vector<std::uint8_t>& pixels,
                     std::string& error) {
  std::string ext = Lower(std::filesystem::path(path).extension().string());
  if (ext == ".png") return ReadPng(path, pixels, error);
  if (ext == ".pgm") return ReadPgm(path, pixels, error);
  return ReadRaw(path, pixels, error);
}

bool SetCameraSource(const std::string& source, std::string& error) {
  MarkParams mark;
  std::vector<std::vector<std::uint8_t>> images;
  std::error_code ec;
  if (source == "mark" || source.rfind("mark:", 0) == 0) {
    if (!ParseMark(source, mark, error)) return false;
  } else if (std::filesystem::is_directory(source, ec)) {
    if (!ReadFolder(source, images, error)) return false;
  } else if (std::filesystem::exists(source, ec)) {
    images.emplace_back();
    if (!ReadCameraImage(source, images.back(), error)) return false;
  } else {
    return Fail(error, "no such camera source '" + source +
                           "' (an image file, a folder, or mark:CX,CY[,KEY=VALUE...])");
  }
  Board& b = TheBoard();
  b.camera.mark = mark;
  b.camera.images = std::move(images);
  b.camera.snaps = 0;
  if (b.camera.live) Deliver(b);
  return true;
}

const CommandTable kCameraCommands = kHandlers;

}  // namespace sim
