// The precise edge locator: blur spans, reference lines, levels and interpolated crossings.
#include "precise_edges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bar_fit.h"

namespace {

constexpr double kBlurFraction = 0.05;  // slope, relative to the edge's peak, still in its blur
constexpr int kPeakReach = 2;           // samples from the rough edge searched for the peak
constexpr int kGap = 2;                 // from the last sample of the blur to the first reference
constexpr int kReferences = 6;          // samples averaged on each side of an edge
constexpr double kStartBlur = 0.3;      // the fit's first blur at least, in samples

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

// The fit's first guess: the half-way crossings, the reference lines at the bar's mid-point and
// each edge's blur from its steepest slope (a blurred step of height h rises at most
// h / (blur sqrt(2 pi)) per sample), less what the pixel and the smoothing add to it.
BarModel StartModel(const Profile& p, const Edge& e1, const Edge& e2, double half1, double half2,
                    const Line& background, const Line& bar, int smoothing) {
  const double mid = (half1 + half2) / 2;
  BarModel m;
  m.first = half1;
  m.second = half2;
  m.base = background.At(mid);
  m.shading = (background.Slope() + bar.Slope()) / 2;
  m.height = bar.At(mid) - background.At(mid);
  auto blur = [&](const Edge& e) {
    const double whole =
        std::fabs(m.height) / (Slope(p, e.peak, e.sense) * std::sqrt(2 * std::numbers::pi));
    return std::sqrt(
        std::max(kStartBlur * kStartBlur, whole * whole - 1.0 / 12 - smoothing * 2.0 / 3));
  };
  m.firstBlur = blur(e1);
  m.secondBlur = blur(e2);
  return m;
}

// Whether x lies on the edge's blur, as far as its crossings are looked for.
bool OnBlur(const Edge& e, double x) {
  return x >= std::min(e.outer, e.inner) - 1 && x <= std::max(e.outer, e.inner) + 1;
}

}  // namespace

int LocatePreciseEdges(const double* profile, int count, double rise, double fall, int levelPercent,
                       int smoothing, PreciseEdgePair* pair) {
  auto inside = [&](double x) { return x >= 0 && x <= count - 1; };
  if (count < 5 || levelPercent < 0 || levelPercent > 100 || smoothing < 0 ||
      smoothing > kMaxSmoothing || !inside(rise) || !inside(fall) || rise == fall)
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
  double half1 = 0, half2 = 0, cross1 = 0, cross2 = 0;
  if (!Crossing(p, first, levelAt(0.5), half1) || !Crossing(p, second, levelAt(0.5), half2) ||
      !Crossing(p, first, levelAt(q), cross1) || !Crossing(p, second, levelAt(q), cross2))
    return kPreciseNoCrossing;
  // The fit takes the bar and, beyond each edge, as many samples as the bar is wide, and at least
  // the edge's references.
  BarModel model = StartModel(p, first, second, half1, half2, background, bar, smoothing);
  const double beyond = std::max(
      {half2 - half1, half1 - out1.at + kReferences / 2.0, out2.at - half2 + kReferences / 2.0});
  const int from = std::max(0, static_cast<int>(std::floor(half1 - beyond)));
  const int to = std::min(count - 1, static_cast<int>(std::ceil(half2 + beyond)));
  BarFit fit(profile, from, to, smoothing);
  if (!fit.Run(&model) || !OnBlur(first, model.first) || !OnBlur(second, model.second))
    return kPreciseNoFit;
  // Each edge where the fit crosses half-way, moved by the interpolated distance from the half-way
  // crossing to the crossing of the edge's own level.
  const double x1 = model.first + (cross1 - half1), x2 = model.second + (cross2 - half2);
  // Edges that crossed (no bar of positive width) or left the profile are no fit of the bar.
  if (!(x1 < x2) || !inside(x1) || !inside(x2)) return kPreciseNoFit;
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
  const double noise = ProfileNoise(profile, count, smoothing, model);
  r.deviation = fit.CentreDeviation(noise);
  *pair = r;
  return kPreciseOk;
}
