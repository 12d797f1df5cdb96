// The precise edge locator: blur spans, reference lines, levels and interpolated crossings.
#include "precise_edges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kBlurFraction = 0.05;  // slope, relative to the edge's peak, still in its blur
constexpr int kPeakReach = 2;           // samples from the rough edge searched for the peak
constexpr int kGap = 2;                 // from the last sample of the blur to the first reference
constexpr int kReferences = 6;          // samples averaged on each side of an edge
constexpr double kWeightWidth = 2;      // width of the slope weights, in blurs
constexpr double kWeightFloor = 3;      // and at least this, in samples
constexpr int kCentroidRounds = 50;     // iterations of the slope centre at most

struct Profile {
  const double* v;
  int n;
  double operator[](int i) const { return v[i]; }
};

// One edge: its sense along the profile (1 rising, -1 falling) and the side of the background
// (-1 before the edge, 1 after it).
struct Edge {
  double rough;
  int sense;
  int outward;
  int peak = 0, outer = 0, inner = 0;  // steepest sample and the ends of the blur
};

// A straight line through two points; flat when they coincide.
struct Line {
  double x0, y0, x1, y1;
  double Slope() const { return x1 == x0 ? 0 : (y1 - y0) / (x1 - x0); }
  double At(double x) const {
    return x1 == x0 ? (y0 + y1) / 2 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
  }
};

struct Mean {
  double at = 0, value = 0;
};

double Slope(const Profile& p, int i, int sense) {
  return sense * (p[i + 1] - p[i - 1]) / 2;
}

// Whether sample i lies on the edge's own side of the bar's mid-point.
bool OwnSide(const Edge& e, int i, double mid) {
  return e.outward < 0 ? i <= mid : i >= mid;
}

// The steepest sample near the rough edge and the blur around it; false without a slope of the
// edge's sense.
bool FindBlur(const Profile& p, double mid, Edge& e) {
  const int c = static_cast<int>(std::lround(e.rough));
  double best = 0;
  for (int i = std::max(1, c - kPeakReach); i <= std::min(p.n - 2, c + kPeakReach); ++i) {
    if (!OwnSide(e, i, mid)) continue;
    double s = Slope(p, i, e.sense);
    if (s > best) {
      best = s;
      e.peak = i;
    }
  }
  if (best <= 0) return false;
  const double limit = kBlurFraction * best;
  auto within = [&](int i) { return i >= 1 && i <= p.n - 2 && Slope(p, i, e.sense) > limit; };
  e.outer = e.peak;
  while (within(e.outer + e.outward)) e.outer += e.outward;
  e.inner = e.peak;
  while (OwnSide(e, e.inner - e.outward, mid) && within(e.inner - e.outward)) e.inner -= e.outward;
  return true;
}

// The mean of up to kReferences samples from `from` in steps of `step`, while keep(i) holds.
template <typename Keep>
bool MeanOf(const Profile& p, int from, int step, Keep keep, Mean& m) {
  int count = 0;
  double at = 0, sum = 0;
  for (int k = 0, i = from; k < kReferences && i >= 0 && i < p.n && keep(i); ++k, i += step) {
    at += i;
    sum += p[i];
    ++count;
  }
  if (count == 0) return false;
  m = {at / count, sum / count};
  return true;
}

// The background beyond an edge; at the profile's end when the blur reaches it.
Mean Outside(const Profile& p, const Edge& e) {
  Mean m;
  auto any = [](int) { return true; };
  if (!MeanOf(p, e.outer + kGap * e.outward, e.outward, any, m)) {
    const int end = e.outward < 0 ? 0 : p.n - 1;
    m = {double(end), p[end]};
  }
  return m;
}

// The bar's extreme sample between the two peaks: its level when the blurs meet inside it.
Mean BarExtreme(const Profile& p, const Edge& first, const Edge& second, bool brightBar) {
  Mean m{double(first.peak), p[first.peak]};
  for (int i = first.peak; i <= second.peak; ++i)
    if (brightBar ? p[i] > m.value : p[i] < m.value) m = {double(i), p[i]};
  return m;
}

// The crossing of h (the profile minus the level, in the edge's sense: rising through the edge)
// nearest the edge's peak, interpolated; false when there is none.
template <typename Level>
bool Crossing(const Profile& p, const Edge& e, Level level, double& at) {
  const int lo = std::max(0, std::min(e.outer, e.inner) - 1);
  const int hi = std::min(p.n - 1, std::max(e.outer, e.inner) + 1);
  auto h = [&](int k) { return e.sense * (p[k] - level(k)); };
  bool found = false;
  for (int k = lo; k < hi; ++k) {
    const double a = h(k), b = h(k + 1);
    if (!(a <= 0 && b > 0)) continue;
    const double x = k + a / (a - b);
    if (!found || std::fabs(x - e.peak) < std::fabs(at - e.peak)) at = x;
    found = true;
  }
  return found;
}

// The centre of the edge's slope: the centroid of the differences of neighbouring samples (less
// the background's own slope), weighted by a Gaussian around the centre itself, found by
// iteration from `start`. For a step blurred by a symmetric spread this is where its half-way
// level crosses, without the sampling error of a straight interpolation, and the weights keep
// the noise of the flat tails out. The weights are twice as wide as the blur (at least
// kWeightFloor samples) and end at the bar's mid-point. False when the slope vanishes.
bool SlopeCentre(const Profile& p, const Edge& e, double mid, double amplitude, double shading,
                 double start, double& at) {
  const double peak = Slope(p, e.peak, e.sense);
  const double blur = amplitude / (peak * std::sqrt(2 * std::numbers::pi));
  // A nearly flat slope would make the weights wider than any profile.
  const double width =
      std::clamp(kWeightWidth * blur, kWeightFloor, std::max(kWeightFloor, 1.0 * p.n));
  const int reach = static_cast<int>(std::ceil(3 * width)) + 1;
  double x = start;
  for (int round = 0; round < kCentroidRounds; ++round) {
    const int c = static_cast<int>(std::lround(x));
    double weights = 0, moments = 0;
    for (int j = std::max(0, c - reach); j <= std::min(p.n - 2, c + reach - 1); ++j) {
      const double pos = j + 0.5;
      if (!OwnSide(e, static_cast<int>(e.outward < 0 ? j + 1 : j), mid)) continue;
      const double d = e.sense * (p[j + 1] - p[j] - shading);
      const double w = std::exp(-(pos - x) * (pos - x) / (2 * width * width));
      weights += w * d;
      moments += w * d * pos;
    }
    if (!(weights > 0)) return false;
    const double next = moments / weights;
    // Slopes of both senses can cancel into a centre outside the profile: no centre then.
    if (!(next >= 0 && next <= p.n - 1)) return false;
    const bool settled = std::fabs(next - x) < 1e-9;
    x = next;
    if (settled) break;
  }
  at = x;
  return true;
}

}  // namespace

int LocatePreciseEdges(const double* profile, int count, double rise, double fall, int levelPercent,
                       PreciseEdgePair* pair) {
  auto inside = [&](double x) { return x >= 0 && x <= count - 1; };
  if (count < 5 || levelPercent < 0 || levelPercent > 100 || !inside(rise) || !inside(fall) ||
      rise == fall)
    return kPreciseBadInput;
  const Profile p{profile, count};
  const bool brightBar = rise < fall;
  Edge first{std::min(rise, fall), brightBar ? 1 : -1, -1};
  Edge second{std::max(rise, fall), brightBar ? -1 : 1, 1};
  const double mid = (first.rough + second.rough) / 2;
  if (!FindBlur(p, mid, first) || !FindBlur(p, mid, second)) return kPreciseNoSlope;

  const Mean out1 = Outside(p, first), out2 = Outside(p, second);
  const Line background{out1.at, out1.value, out2.at, out2.value};
  Mean in1, in2;
  auto firstHalf = [&](int i) { return i <= mid; };
  auto secondHalf = [&](int i) { return i >= mid; };
  Line bar{};
  if (MeanOf(p, first.inner + kGap, 1, firstHalf, in1) &&
      MeanOf(p, second.inner - kGap, -1, secondHalf, in2)) {
    bar = {in1.at, in1.value, in2.at, in2.value};
  } else {
    // The blurs meet inside the bar: its line runs parallel to the background through the bar's
    // extreme sample.
    const Mean top = BarExtreme(p, first, second, brightBar);
    const double lift = top.value - background.At(top.at);
    bar = {out1.at, out1.value + lift, out2.at, out2.value + lift};
  }
  // The bar must stand out of its background at both edges (this also keeps the fractions finite).
  const double sense = brightBar ? 1 : -1;
  if (!(sense * (bar.At(first.rough) - background.At(first.rough)) > 0) ||
      !(sense * (bar.At(second.rough) - background.At(second.rough)) > 0))
    return kPreciseNoCrossing;
  auto levelAt = [&](double q) {
    return [&, q](double x) {
      const double dark = brightBar ? background.At(x) : bar.At(x);
      const double bright = brightBar ? bar.At(x) : background.At(x);
      return dark + q * (bright - dark);
    };
  };
  const double q = levelPercent / 100.0;
  // The slope centre, moved by the interpolated distance from the half-way crossing to the
  // crossing of the edge's own level.
  const double shading = (background.Slope() + bar.Slope()) / 2;
  auto place = [&](const Edge& e, double& at) {
    double crossing = 0, halfway = 0, centre = 0;
    const double amplitude = std::fabs(bar.At(e.peak) - background.At(e.peak));
    if (!Crossing(p, e, levelAt(q), crossing) || !Crossing(p, e, levelAt(0.5), halfway) ||
        !SlopeCentre(p, e, mid, amplitude, shading, halfway, centre))
      return false;
    at = centre + (crossing - halfway);
    return true;
  };
  double x1 = 0, x2 = 0;
  if (!place(first, x1) || !place(second, x2)) return kPreciseNoCrossing;
  PreciseEdgePair r;
  r.rise = brightBar ? x1 : x2;
  r.fall = brightBar ? x2 : x1;
  r.centre = std::round((x1 + x2) / 2 * 1000) / 1000;
  r.riseLevel = levelAt(q)(r.rise);
  r.fallLevel = levelAt(q)(r.fall);
  r.riseOutside = background.At(r.rise);
  r.fallOutside = background.At(r.fall);
  r.riseInside = bar.At(r.rise);
  r.fallInside = bar.At(r.fall);
  *pair = r;
  return kPreciseOk;
}
