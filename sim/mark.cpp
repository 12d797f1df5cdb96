// The synthetic register mark: exact rendering of the blurred cross, noise, the source's keys.
#include "mark.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "board_state.h"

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

bool ToNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

// The keys of a mark source: name, range (low exclusive when `positive`), whole numbers only,
// the value's meaning for the usage, and where it goes (and its default comes from).
struct MarkKey {
  const char* name;
  double low, high;
  bool positive, whole;
  const char* help;
  void (*set)(MarkParams&, double);
  double (*get)(const MarkParams&);
};
#define MARK_FIELD(f)                                      \
  [](MarkParams& m, double v) { m.f = decltype(m.f)(v); }, \
      [](const MarkParams& m) { return double(m.f); }
const MarkKey kMarkKeys[] = {
    {"arm", 0, 1e6, true, false, "half the length of each bar, pixels", MARK_FIELD(arm)},
    {"bar", 0, 1e6, true, false, "thickness of the bars, pixels", MARK_FIELD(bar)},
    {"background", 0, 255, false, true, "grey of the background", MARK_FIELD(background)},
    {"foreground", 0, 255, false, true, "grey of the cross (below the background's: a dark mark)",
     MARK_FIELD(foreground)},
    {"blur", 0, 1e3, false, false, "deviation of the Gaussian blur, pixels", MARK_FIELD(blur)},
    {"noise", 0, 1e3, false, false, "deviation of the noise, grey levels", MARK_FIELD(noise)},
    {"seed", 0, 4294967295.0, false, true, "the noise's seed", MARK_FIELD(seed)},
    {"gradient-x", -255, 255, false, false, "grey levels added from the first column to the last",
     MARK_FIELD(gradientX)},
    {"gradient-y", -255, 255, false, false, "grey levels added from the first row to the last",
     MARK_FIELD(gradientY)},
    {"distractor-width", 0, 1e6, false, false,
     "a vertical bar beside the mark in the cross's grey, pixels wide (0: none)",
     MARK_FIELD(distractorWidth)},
    {"distractor-x", -1e6, 1e6, false, false, "the column of the distractor's centre",
     MARK_FIELD(distractorX)},
    {"distractor-length", 0, 1e6, true, false,
     "the distractor's length, pixels, centred on the mark's row", MARK_FIELD(distractorLength)},
};
#undef MARK_FIELD

// A number as a stream writes it with the precision given (%g); formatted without a stream, whose
// locale the process would otherwise set up at every start for the help text alone.
std::string Number(double v, int precision) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", precision, v);
  return text;
}

std::string Range(const MarkKey& k) {
  return (k.positive ? "more than " : "") + Number(k.low, 10) + " to " + Number(k.high, 10) +
         (k.whole ? ", whole numbers" : "");
}

// One KEY=VALUE of a mark source.
bool ApplyMarkKey(MarkParams& m, const std::string& item, std::string& error) {
  size_t eq = item.find('=');
  std::string key = item.substr(0, eq == std::string::npos ? item.size() : eq);
  double v = 0;
  if (eq == std::string::npos || !ToNumber(item.substr(eq + 1), v))
    return Fail(error, "mark: '" + item + "' is not KEY=NUMBER");
  for (const MarkKey& k : kMarkKeys) {
    if (key != k.name) continue;
    bool low = k.positive ? v > k.low : v >= k.low;
    if (!low || v > k.high || (k.whole && v != std::floor(v)))
      return Fail(error, "mark: " + key + " takes " + Range(k) + ", not " + item.substr(eq + 1));
    k.set(m, v);
    return true;
  }
  return Fail(error, "mark: unknown key '" + key + "' (" + MarkKeysHelp() + ")");
}

}  // namespace

std::vector<std::uint8_t> RenderMark(const MarkParams& m, std::uint32_t seed) {
  double half = m.bar / 2;
  std::vector<double> hx = AxisCoverages(kFrameWidth, m.cx - m.arm, m.cx + m.arm, m.blur);
  std::vector<double> vx = AxisCoverages(kFrameWidth, m.cx - half, m.cx + half, m.blur);
  std::vector<double> hy = AxisCoverages(kFrameHeight, m.cy - half, m.cy + half, m.blur);
  std::vector<double> vy = AxisCoverages(kFrameHeight, m.cy - m.arm, m.cy + m.arm, m.blur);
  // The distractor: its cover is added to the cross's (where they meet, up to full cover).
  const double dHalf = m.distractorWidth / 2, dArm = m.distractorLength / 2;
  std::vector<double> dx(kFrameWidth, 0.0), dy(kFrameHeight, 0.0);
  if (m.distractorWidth > 0) {
    dx = AxisCoverages(kFrameWidth, m.distractorX - dHalf, m.distractorX + dHalf, m.blur);
    dy = AxisCoverages(kFrameHeight, m.cy - dArm, m.cy + dArm, m.blur);
  }
  std::vector<std::uint8_t> image(kGrayBytes);
  Noise noise(seed);
  double contrast = m.foreground - m.background;
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x) {
      // The union of the two bars: each bar's cover, less the square they share.
      double cover = hx[x] * hy[y] + vx[x] * vy[y] - vx[x] * hy[y];
      if (m.distractorWidth > 0) cover = std::min(1.0, cover + dx[x] * dy[y]);
      double v = m.background + contrast * cover;
      v += m.gradientX * x / (kFrameWidth - 1) + m.gradientY * y / (kFrameHeight - 1);
      if (m.noise > 0) v += m.noise * noise.Normal();
      image[size_t(y) * kFrameWidth + x] =
          static_cast<std::uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
    }
  return image;
}

namespace {

// The deviates of the live renderer's noise: twice a frame, so that a frame's stretch can start
// anywhere in the first half.
constexpr size_t kNoiseTable = 2 * kGrayBytes;

// The offset of a seed's stretch of the noise table (splitmix64 of the seed).
size_t NoiseOffset(std::uint32_t seed) {
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return size_t((z ^ (z >> 31)) % (kNoiseTable - kGrayBytes));
}

// AxisCoverages in single precision, exact only near the box's edges: further than 8 deviations
// from both, the blurred box is the sharp one to within 1e-15.
std::vector<float> NearCoverages(int n, double lo, double hi, double s) {
  std::vector<float> c(n);
  for (int i = 0; i < n; ++i) {
    bool near = s > 0 && (std::fabs(i - lo) < 8 * s + 1 || std::fabs(i - hi) < 8 * s + 1);
    c[i] = float(AxisCoverage(i, lo, hi, near ? s : 0));
  }
  return c;
}

}  // namespace

LiveMarkRenderer::LiveMarkRenderer() : noise_(kNoiseTable) {
  Noise noise(1);
  for (float& n : noise_) n = static_cast<float>(noise.Normal());
}

std::vector<std::uint8_t> LiveMarkRenderer::Render(const MarkParams& m, std::uint32_t seed) const {
  double half = m.bar / 2;
  std::vector<float> hx = NearCoverages(kFrameWidth, m.cx - m.arm, m.cx + m.arm, m.blur);
  std::vector<float> vx = NearCoverages(kFrameWidth, m.cx - half, m.cx + half, m.blur);
  std::vector<float> hy = NearCoverages(kFrameHeight, m.cy - half, m.cy + half, m.blur);
  std::vector<float> vy = NearCoverages(kFrameHeight, m.cy - m.arm, m.cy + m.arm, m.blur);
  // Per column: the horizontal bar less the shared square, and the gradient along the row.
  std::vector<float> across(kFrameWidth), slope(kFrameWidth);
  for (int x = 0; x < kFrameWidth; ++x) {
    across[x] = hx[x] - vx[x];
    slope[x] = float(m.gradientX * x / (kFrameWidth - 1));
  }
  std::vector<std::uint8_t> image(kGrayBytes);
  const float* noise = noise_.data() + NoiseOffset(seed);
  const float amount = float(m.noise), contrast = float(m.foreground - m.background);
  for (int y = 0; y < kFrameHeight; ++y) {
    // cover = hx hy + vx vy - vx hy = (hx - vx) hy + vx vy, as RenderMark's
    const float a = contrast * hy[y], b = contrast * vy[y];
    const float base = float(m.background + m.gradientY * y / (kFrameHeight - 1)) + 0.5f;
    std::uint8_t* row = image.data() + size_t(y) * kFrameWidth;
    const float* n = noise + size_t(y) * kFrameWidth;
    for (int x = 0; x < kFrameWidth; ++x) {
      float v = base + slope[x] + a * across[x] + b * vx[x] + amount * n[x];
      v = std::min(std::max(v, 0.0f), 255.0f);
      row[x] = static_cast<std::uint8_t>(v);  // v + 0.5 truncated: rounded to the nearest
    }
  }
  return image;
}

bool IsMarkSource(const std::string& source) {
  return source == "mark" || source.rfind("mark:", 0) == 0;
}

bool ParseMark(const std::string& source, MarkParams& m, std::string& error) {
  if (source == "mark") return true;
  std::vector<std::string> items;  // split at the commas; nothing after a last one
  const std::string list = source.substr(5);
  for (size_t at = 0, comma; at < list.size(); at = comma + 1) {
    comma = std::min(list.find(',', at), list.size());
    items.push_back(list.substr(at, comma - at));
  }
  // A centre beyond 1e6 pixels lies as far outside the frame as a mark can reach.
  auto centre = [](const std::string& text, double& into) {
    return ToNumber(text, into) && std::fabs(into) <= 1e6;
  };
  if (items.size() < 2 || !centre(items[0], m.cx) || !centre(items[1], m.cy))
    return Fail(error,
                "mark: expected mark:CX,CY[,KEY=VALUE...] with CX and CY at most 1e6 in "
                "magnitude, not '" +
                    source + "'");
  for (size_t k = 2; k < items.size(); ++k)
    if (!ApplyMarkKey(m, items[k], error)) return false;
  return true;
}

std::string MarkKeysUsage() {
  const MarkParams defaults;
  std::string out = "The keys of mark:CX,CY[,KEY=VALUE...], the synthetic register mark:\n";
  for (const MarkKey& k : kMarkKeys) {
    std::string name = k.name;
    name.resize(std::max<size_t>(name.size(), 18), ' ');
    out += "  " + name + " " + k.help + ";\n" + std::string(21, ' ') + Range(k) + " (default " +
           Number(k.get(defaults), 6) + ")\n";
  }
  return out;
}

std::string MarkKeysHelp() {
  std::string s;
  for (const MarkKey& k : kMarkKeys) s += (s.empty() ? "" : ", ") + std::string(k.name);
  return s;
}

}  // namespace sim
