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

// The parts of a box fit from the sums over its samples (n of them, positions sx, grey sy,
// squares sxx, products sxy) and over the box's (nb, positions sbx, grey sby): the centred
// positions' squares stt and products sty, and the box orthogonal to the background, bb and yb.
// T is a double or a Pair of two candidates, which takes the same arithmetic in each lane.
template <typename T>
struct BoxParts {
  T mean, stt, sty, stb, bb, yb;
};

template <typename T>
BoxParts<T> PartsOf(T n, T nb, T sx, T sy, T sxx, T sxy, T sbx, T sby) {
  BoxParts<T> p;
  p.mean = sx / n;
  p.stt = sxx - sx * p.mean;
  p.sty = sxy - p.mean * sy;
  p.stb = sbx - p.mean * nb;  // the box against the centred positions
  p.bb = nb - nb * nb / n - p.stb * p.stb / p.stt;
  p.yb = sby - nb * sy / n - p.stb / p.stt * p.sty;
  return p;
}

double Sum(const std::vector<double>& v, int lo, int hi) {
  return v[hi + 1] - v[lo];
}

BoxFit FitBox(const Sums& s, int from, int to, int a, int b) {
  const double n = to - from + 1, nb = b - a + 1, sy = Sum(s.y, from, to);
  const BoxParts<double> p = PartsOf(n, nb, Sum(s.x, from, to), sy, Sum(s.xx, from, to),
                                     Sum(s.xy, from, to), Sum(s.x, a, b), Sum(s.y, a, b));
  BoxFit f;
  if (!(p.stt > 0) || !(p.bb > 0)) return f;
  f.height = p.yb / p.bb;
  f.gain = p.yb * p.yb / p.bb;
  f.at = p.mean;
  f.slope = (p.sty - f.height * p.stb) / p.stt;
  f.level = (sy - f.height * nb) / n;
  return f;
}

// Two candidates' boxes of w samples from a and from a + 1 at once, each with its flank.
using Pair = double __attribute__((vector_size(16)));

struct Candidates {
  int from[2], to[2], a[2], b[2];
  double gain[2];  // -1 where the fit has no box (FitBox's gain)
};

Candidates TwoBoxes(const Sums& s, int n, int w, int flank, int a) {
  Candidates c;
  for (int k = 0; k < 2; ++k) {
    c.a[k] = a + k;
    c.b[k] = a + k + w - 1;
    c.from[k] = std::max(0, c.a[k] - flank);
    c.to[k] = std::min(n - 1, c.b[k] + flank);
  }
  auto sums = [&](const std::vector<double>& v, const int* lo, const int* hi) {
    return Pair{Sum(v, lo[0], hi[0]), Sum(v, lo[1], hi[1])};
  };
  const Pair count = {double(c.to[0] - c.from[0] + 1), double(c.to[1] - c.from[1] + 1)};
  const Pair nb = {double(w), double(w)};
  const BoxParts<Pair> p =
      PartsOf(count, nb, sums(s.x, c.from, c.to), sums(s.y, c.from, c.to), sums(s.xx, c.from, c.to),
              sums(s.xy, c.from, c.to), sums(s.x, c.a, c.b), sums(s.y, c.a, c.b));
  const Pair gain = p.yb * p.yb / p.bb;
  for (int k = 0; k < 2; ++k) c.gain[k] = p.stt[k] > 0 && p.bb[k] > 0 ? gain[k] : -1;
  return c;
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
    // The candidates two at a time (the last pair may reach one beyond them); in their order,
    // each fitted whole only where its gain is the best so far.
    const int last = n - 1 - kMinFlank - (w - 1);
    for (int pair = kMinFlank; pair <= last; pair += 2) {
      const Candidates c = TwoBoxes(s, n, w, flank, pair);
      for (int k = 0; k < 2 && pair + k <= last; ++k) {
        if (!(c.gain[k] > best)) continue;
        const int a = c.a[k], b = c.b[k], from = c.from[k], to = c.to[k];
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
  BarFit fit(profile, from, to, smoothing);
  if (!fit.Run(&m)) return kPreciseNoFit;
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
  r.deviation = fit.CentreDeviation(noise);
  *pair = r;
  return kPreciseOk;
}
