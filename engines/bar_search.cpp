// The bar search: box fits over every candidate bar, then the blurred-bar fit from the best.
#include "bar_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bar_fit.h"

namespace {

constexpr int kMinFlank = 4;   // samples beyond each edge in a box fit, at least
constexpr int kMinBeyond = 6;  // samples beyond each edge in the blurred-bar fit, at least

// Running sums of the profile, so that a box fit over any samples takes a few subtractions.
struct Sums {
  std::vector<double> x, xx, y, xy;  // entry i: the sum over samples 0 to i - 1

  explicit Sums(const double* p, int n) : x(n + 1), xx(n + 1), y(n + 1), xy(n + 1) {
    for (int i = 0; i < n; ++i) {
      x[i + 1] = x[i] + i;
      xx[i + 1] = xx[i] + double(i) * i;
      y[i + 1] = y[i] + p[i];
      xy[i + 1] = xy[i] + i * p[i];
    }
  }
};

// A box of samples a..b over a straight background on samples from..to: its height, how much it
// lowers the squares, and the background line (at sample x: level + slope * (x - at)).
struct BoxFit {
  double height = 0, gain = -1;
  double level = 0, slope = 0, at = 0;
};

BoxFit FitBox(const Sums& s, int from, int to, int a, int b) {
  auto sum = [](const std::vector<double>& v, int lo, int hi) { return v[hi + 1] - v[lo]; };
  const double n = to - from + 1, nb = b - a + 1;
  const double sx = sum(s.x, from, to), sy = sum(s.y, from, to);
  const double mean = sx / n;
  const double stt = sum(s.xx, from, to) - sx * mean;
  const double sty = sum(s.xy, from, to) - mean * sy;
  const double stb = sum(s.x, a, b) - mean * nb;  // the box against the centred positions
  BoxFit f;
  if (!(stt > 0)) return f;
  const double bb = nb - nb * nb / n - stb * stb / stt;
  const double yb = sum(s.y, a, b) - nb * sy / n - stb / stt * sty;
  if (!(bb > 0)) return f;
  f.height = yb / bb;
  f.gain = yb * yb / bb;
  f.at = mean;
  f.slope = (sty - f.height * stb) / stt;
  f.level = (sy - f.height * nb) / n;
  return f;
}

// The box that lowers the squares most, as the start of the blurred-bar fit and its samples.
struct Start {
  BarModel model;
  int from = 0, to = -1;
};

bool BestBox(const double* p, int n, Start& start) {
  const Sums s(p, n);
  double best = 0;
  for (int w = 2; w <= n / 3; ++w) {
    const int flank = std::max(w, kMinFlank);
    for (int a = kMinFlank; a + w - 1 + kMinFlank <= n - 1; ++a) {
      const int b = a + w - 1;
      const int from = std::max(0, a - flank), to = std::min(n - 1, b + flank);
      const BoxFit f = FitBox(s, from, to, a, b);
      if (!(f.gain > best)) continue;
      best = f.gain;
      BarModel& m = start.model;
      m.first = a - 0.5;
      m.second = b + 0.5;
      m.firstBlur = m.secondBlur = 1;
      m.base = f.level + f.slope * ((a + b) / 2.0 - f.at);
      m.shading = f.slope;
      m.height = f.height;
      start.from = from;
      start.to = to;
    }
  }
  return best > 0;
}

// z with P(Z < z) = q for a standard normal Z, q kept inside (0.001, 0.999).
double NormalQuantile(double q) {
  q = std::clamp(q, 0.001, 0.999);
  double lo = -8, hi = 8;
  for (int k = 0; k < 60; ++k) {
    const double mid = (lo + hi) / 2;
    (0.5 * std::erfc(-mid / std::sqrt(2.0)) < q ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

}  // namespace

int FindBar(const double* profile, int count, int levelPercent, int smoothing,
            PreciseEdgePair* pair) {
  if (count < 8 || levelPercent < 0 || levelPercent > 100 || smoothing < 0 ||
      smoothing > kMaxSmoothing)
    return kPreciseBadInput;
  Start start;
  if (!BestBox(profile, count, start)) return kPreciseNoFit;
  BarModel m = start.model;
  const bool bright = m.height > 0;
  if (!FitBlurredBar(profile, start.from, start.to, smoothing, &m)) return kPreciseNoFit;
  // Again on the samples around the fitted edges, which the box's whole-sample edges only
  // approached.
  const double beyond = std::max<double>(m.second - m.first, kMinBeyond);
  const int from = std::max(0, static_cast<int>(std::floor(m.first - beyond)));
  const int to = std::min(count - 1, static_cast<int>(std::ceil(m.second + beyond)));
  if (!FitBlurredBar(profile, from, to, smoothing, &m)) return kPreciseNoFit;
  if ((m.height > 0) != bright || !(m.first >= 0) || !(m.second <= count - 1)) return kPreciseNoFit;

  // Each edge where the model crosses its level: its half-way point moved by the level's quantile
  // of the edge's whole blur (the Gaussian, the pixel and the smoothing).
  const double q = levelPercent / 100.0, z = NormalQuantile(q), sense = bright ? 1 : -1;
  auto whole = [&](double blur) { return std::sqrt(blur * blur + 1.0 / 12 + smoothing * 2.0 / 3); };
  const double x1 = m.first + sense * whole(m.firstBlur) * z;
  const double x2 = m.second - sense * whole(m.secondBlur) * z;
  if (!(x1 < x2)) return kPreciseNoFit;
  const double mid = (m.first + m.second) / 2;
  auto outside = [&](double x) { return m.base + m.shading * (x - mid); };
  auto level = [&](double x) {
    const double dark = bright ? outside(x) : outside(x) + m.height;
    return dark + q * std::fabs(m.height);
  };
  PreciseEdgePair r;
  r.rise = bright ? x1 : x2;
  r.fall = bright ? x2 : x1;
  r.centre = std::round((x1 + x2) / 2 * 1000) / 1000;
  r.riseLevel = level(r.rise);
  r.fallLevel = level(r.fall);
  r.riseOutside = outside(r.rise);
  r.fallOutside = outside(r.fall);
  r.riseInside = outside(r.rise) + m.height;
  r.fallInside = outside(r.fall) + m.height;
  const double noise = ProfileNoise(profile, count, smoothing, m);
  r.deviation = BarCentreDeviation(from, to, smoothing, m, noise);
  *pair = r;
  return kPreciseOk;
}
