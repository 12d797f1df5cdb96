// The least-squares fit of a blurred bar: the model's samples, their derivatives, and the
// Levenberg-Marquardt steps.
#include "bar_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr int kParameters = 7;     // first, second, firstBlur, secondBlur, base, shading, height
constexpr int kRounds = 100;       // Levenberg-Marquardt steps at most
constexpr int kTries = 12;         // larger dampings tried for one step
constexpr double kMinBlur = 0.05;  // samples: a sharper edge is a step inside one pixel
constexpr double kSettled = 1e-7;  // samples: an edge step this small ends the fit

// Parameter vectors and matrix rows carry one entry more, always 0, so that they split into pairs.
constexpr int kPadded = 8;
using Vector = std::array<double, kPadded>;
using Matrix = std::array<Vector, kParameters>;

// The weights of `passes` means of three neighbouring samples, from -passes to passes.
std::vector<double> Smoothing(int passes) {
  std::vector<double> w{1};
  for (int pass = 0; pass < passes; ++pass) {
    std::vector<double> next(w.size() + 2, 0);
    for (size_t k = 0; k < w.size(); ++k)
      for (int d = 0; d < 3; ++d) next[k + d] += w[k] / 3;
    w = std::move(next);
  }
  return w;
}

// Beyond this many deviations from an edge its blurred step is taken as 0 or 1 and its density as
// 0, and the special functions are left out there. What is left out, at most erfc(12 / sqrt 2) / 2
// = 1.8e-33 of the step and exp(-72) / sqrt(2 pi) = 2.2e-32 of the density, is 1e-17 of the
// rounding of a double at the bar's height (2.2e-16 of it): no sample's value changes, and the
// blur's derivatives far from the edge only lose terms that their sums did not hold either.
// (40 deviations, where both underflow to 0, took four times the evaluations at a blur of 0.6.)
constexpr double kFar = 12;

// One edge's blurred unit step over the pixels of the samples: at each pixel's borders the
// integral from -inf to t of the step blurred by a Gaussian of deviation s, and its derivatives in
// t (the blurred step) and in s (the Gaussian's density), kept as their differences across each
// pixel (what a sample's mean takes of them). Neighbouring pixels share their borders, so each
// border's erfc and exp are evaluated once for the whole profile, not once for every sample and
// weight that meets it. The buffers are filled again for every model of a fit.
struct EdgeTable {
  std::vector<double> integral, step, density;  // pixel k: border k + 1 less border k

  // The borders t0, t0 + 1, ..., t0 + borders - 1 from the edge.
  void Fill(double t0, int borders, double s) {
    integral.resize(borders - 1);
    step.resize(borders - 1);
    density.resize(borders - 1);
    // Borders before `near` are 0 and from `far` on 1, as At() tells them, without its division.
    int near = 0, far = borders;
    if (s > 0 && std::isfinite(t0)) {
      near = FirstBorder(t0, borders, s, -kFar, [](double u) { return !(u <= -kFar); });
      far = FirstBorder(t0, borders, s, kFar, [](double u) { return u >= kFar; });
    }
    auto border = [&](int j) -> Border {
      const double t = t0 + j;
      if (j < near) return {};
      if (j >= far) return {t, 1, 0};
      return At(t, s);
    };
    Border last = border(0);
    for (int j = 1; j < borders; ++j) {
      const Border next = border(j);
      integral[j - 1] = next.integral - last.integral;
      step[j - 1] = next.step - last.step;
      density[j - 1] = next.density - last.density;
      last = next;
    }
  }

 private:
  struct Border {
    double integral = 0, step = 0, density = 0;
  };

  // The first border j in [0, borders) whose u = (t0 + j) / s passes, or borders: u grows with j
  // (s > 0) and passing, which begins near u = from, holds from some border on. Found in steps from
  // where it is expected.
  template <typename Passes>
  static int FirstBorder(double t0, int borders, double s, double from, Passes passes) {
    auto at = [&](int j) { return passes((t0 + j) / s); };
    const double expected = std::clamp(std::floor(from * s - t0), 0.0, double(borders));
    int j = static_cast<int>(expected);
    while (j < borders && !at(j)) ++j;
    while (j > 0 && at(j - 1)) --j;
    return j;
  }

  static Border At(double t, double s) {
    const double u = t / s;
    if (u <= -kFar) return {};
    if (u >= kFar) return {t, 1, 0};
    const double e = std::erfc(-u / std::numbers::sqrt2);
    const double g = std::exp(-0.5 * u * u) / std::sqrt(2 * std::numbers::pi);
    return {t * 0.5 * e + s * g, 0.5 * e, g};
  }
};

// Two neighbouring entries of a vector at once (GCC's and clang's vectors): each lane adds and
// multiplies as a double does, so the sums below are those of entry by entry, in the same order.
using Pair = double __attribute__((vector_size(16)));

Pair PairAt(const double* v) {
  Pair p;
  std::memcpy(&p, v, sizeof p);
  return p;
}

// The model's figures of one sample (T = double) or of two neighbouring samples at once, a lane
// each (T = Pair): the same operations in the same order in each lane.
template <typename T>
T Splat(double v) {
  if constexpr (std::is_same_v<T, Pair>)
    return Pair{v, v};
  else
    return v;
}

template <typename T>
T Load(const double* v) {
  if constexpr (std::is_same_v<T, Pair>)
    return PairAt(v);
  else
    return *v;
}

// Sample i's position (and i + 1's).
template <typename T>
T Position(int i) {
  if constexpr (std::is_same_v<T, Pair>)
    return Pair{double(i), double(i + 1)};
  else
    return i;
}

// A rising unit step blurred by s, in one sample (or two): its value and its derivatives in x
// and s.
template <typename T>
struct StepSample {
  T value{}, dx{}, ds{};
};

// The model of a bar in samples from..to: each edge's table over the pixels those samples and
// the smoothing's reach meet, pixel k lying at from - reach + k. Set to a bar, it answers the
// model's samples and gradients until it is set again.
class BarSamples {
 public:
  BarSamples(const std::vector<double>& smoothing, int from, int to)
      : w_(smoothing), from_(from), to_(to) {}

  void Set(const BarModel& b) {
    b_ = b;
    const int borders = to_ - from_ + static_cast<int>(w_.size()) + 1;
    up_.Fill(Start(b.first), borders, b.firstBlur);
    down_.Fill(Start(b.second), borders, b.secondBlur);
  }

  // Sample i's value (T = double), or samples i and i + 1's (T = Pair).
  template <typename T>
  T Value(int i) const {
    const T along = Position<T>(i) - Splat<T>((b_.first + b_.second) / 2);
    return Splat<T>(b_.base) + Splat<T>(b_.shading) * along +
           Splat<T>(b_.height) * (Mean<T>(up_.integral, i) - Mean<T>(down_.integral, i));
  }

  // The gradients of samples from..to into g and, unless null, their values into `values` (n
  // entries each).
  void At(double* values, std::vector<Vector>& g) const {
    int i = from_;
    for (; i + 1 <= to_; i += 2) {
      const Gradients<Pair> d = Sample<Pair>(i);
      if (values) std::memcpy(values + (i - from_), &d.value, sizeof d.value);
      // Each sample's gradient written in the pairs in which it is read (a whole vector built
      // aside and copied, or entries written one by one and read in pairs, cannot be forwarded
      // from the processor's stores).
      Store(g[i - from_], d, 0);
      Store(g[i + 1 - from_], d, 1);
    }
    if (i <= to_) {
      const Gradients<double> d = Sample<double>(i);
      if (values) values[i - from_] = d.value;
      Vector& gradient = g[i - from_];
      gradient = {d.upCentre, d.downCentre, d.upBlur, d.downBlur, 1, d.along, d.bar, 0};
    }
  }

 private:
  // A sample's value (or two samples') and the entries of its gradient, in the order of
  // kParameters, but for the background's 1 and the padding's 0.
  template <typename T>
  struct Gradients {
    T value, upCentre, downCentre, upBlur, downBlur, along, bar;
  };

  template <typename T>
  Gradients<T> Sample(int i) const {
    const StepSample<T> up = Step<T>(up_, i), down = Step<T>(down_, i);
    const T along = Position<T>(i) - Splat<T>((b_.first + b_.second) / 2);
    const T bar = up.value - down.value;
    const T height = Splat<T>(b_.height), negative = Splat<T>(-b_.height);
    // The background is kept at the mid-point of the bar, which moves with its edges.
    const T centreShift = Splat<T>(-b_.shading / 2);
    return {Splat<T>(b_.base) + Splat<T>(b_.shading) * along + height * bar,
            height * up.dx + centreShift,
            negative * down.dx + centreShift,
            height * up.ds,
            negative * down.ds,
            along,
            bar};
  }

  // Lane `lane` of two samples' gradients as the pairs of its vector.
  static void Store(Vector& gradient, const Gradients<Pair>& d, int lane) {
    const Pair pairs[4] = {
        lane == 0 ? __builtin_shufflevector(d.upCentre, d.downCentre, 0, 2)
                  : __builtin_shufflevector(d.upCentre, d.downCentre, 1, 3),
        lane == 0 ? __builtin_shufflevector(d.upBlur, d.downBlur, 0, 2)
                  : __builtin_shufflevector(d.upBlur, d.downBlur, 1, 3),
        Pair{1, d.along[lane]},
        Pair{d.bar[lane], 0},
    };
    std::memcpy(gradient.data(), pairs, sizeof pairs);
  }

  int Reach() const { return static_cast<int>(w_.size() / 2); }
  double Start(double edge) const { return from_ - Reach() - edge - 0.5; }

  // Sample i meets the pixels of samples i - reach .. i + reach, weighted.
  template <typename T>
  T Mean(const std::vector<double>& pixels, int i) const {
    T sum{};
    for (int k = 0, j = i - from_; k < static_cast<int>(w_.size()); ++k, ++j)
      sum += Splat<T>(w_[k]) * Load<T>(&pixels[j]);
    return sum;
  }

  template <typename T>
  StepSample<T> Step(const EdgeTable& e, int i) const {
    StepSample<T> r;
    for (int k = 0, j = i - from_; k < static_cast<int>(w_.size()); ++k, ++j) {
      const T w = Splat<T>(w_[k]);
      r.value += w * Load<T>(&e.integral[j]);
      r.dx -= w * Load<T>(&e.step[j]);
      r.ds += w * Load<T>(&e.density[j]);
    }
    return r;
  }

  const std::vector<double>& w_;
  int from_, to_;
  BarModel b_;
  EdgeTable up_, down_;
};

// Row r of the sums over the samples of v[i][r] v[i][c], c >= r, in the samples' order: the pairs
// of columns from r's own (an odd r's pair also takes column r - 1, which Mirror overwrites).
template <int R>
void AddRow(const std::vector<Vector>& v, Matrix& a) {
  constexpr int kFirst = R / 2, kPairs = kPadded / 2 - kFirst;
  Pair sum[kPairs] = {};
  for (const Vector& g : v) {
    const Pair r = {g[R], g[R]};
#pragma GCC unroll 4
    for (int k = 0; k < kPairs; ++k) sum[k] += r * PairAt(g.data() + 2 * (kFirst + k));
  }
  std::memcpy(a[R].data() + 2 * kFirst, sum, sizeof sum);
}

// The upper triangle of a (c >= r) from the sums of the products of the entries of v's vectors.
template <int... R>
void AddRows(const std::vector<Vector>& v, Matrix& a, std::integer_sequence<int, R...>) {
  (AddRow<R>(v, a), ...);
}

// k += w v, entry by entry, in pairs.
void AddScaled(double w, const Vector& v, Vector& k) {
  const Pair wide = {w, w};
#pragma GCC unroll 4
  for (int p = 0; p < kPadded; p += 2) {
    const Pair sum = PairAt(k.data() + p) + wide * PairAt(v.data() + p);
    std::memcpy(k.data() + p, &sum, sizeof sum);
  }
}

// The lower triangle of a from its upper one.
void Mirror(Matrix& a) {
  for (int r = 1; r < kParameters; ++r)
    for (int c = 0; c < r; ++c) a[r][c] = a[c][r];
}

// a: the sums over the vectors of v of the products of their entries, v[i][r] v[i][c].
void Products(const std::vector<Vector>& v, Matrix& a) {
  a = {};
  AddRows(v, a, std::make_integer_sequence<int, kParameters>());
  Mirror(a);
}

// y: the sums over the vectors of v of v[i][r] d[i].
void Weighted(const std::vector<Vector>& v, const std::vector<double>& d, Vector& y) {
  Pair sum[kPadded / 2] = {};
  for (size_t i = 0; i < v.size(); ++i) {
    const Pair di = {d[i], d[i]};
#pragma GCC unroll 4
    for (int k = 0; k < kPadded / 2; ++k) sum[k] += PairAt(v[i].data() + 2 * k) * di;
  }
  std::memcpy(y.data(), sum, sizeof sum);
}

BarModel Moved(BarModel b, const Vector& d) {
  b.first += d[0];
  b.second += d[1];
  b.firstBlur = std::fmax(kMinBlur, b.firstBlur + d[2]);
  b.secondBlur = std::fmax(kMinBlur, b.secondBlur + d[3]);
  b.base += d[4];
  b.shading += d[5];
  b.height += d[6];
  return b;
}

// Solves a x = y by elimination with partial pivoting, a and y overwritten; false when a is
// singular.
bool Solve(Matrix& a, Vector& y, Vector& x) {
  for (int c = 0; c < kParameters; ++c) {
    // The first row of the largest magnitude in column c, that magnitude kept at hand.
    int pivot = c;
    double largest = std::fabs(a[c][c]);
    for (int r = c + 1; r < kParameters; ++r) {
      const double m = std::fabs(a[r][c]);
      if (m > largest) {
        largest = m;
        pivot = r;
      }
    }
    if (pivot != c) {
      std::swap(a[c], a[pivot]);
      std::swap(y[c], y[pivot]);
    }
    if (!(std::fabs(a[c][c]) > 0)) return false;
    // Whole rows in pairs: the columns before c take values that are never read again.
    for (int r = c + 1; r < kParameters; ++r) {
      const double f = a[r][c] / a[c][c];
      const Pair fr = {f, f};
#pragma GCC unroll 4
      for (int k = 0; k < kPadded; k += 2) {
        const Pair v = PairAt(a[r].data() + k) - fr * PairAt(a[c].data() + k);
        std::memcpy(a[r].data() + k, &v, sizeof v);
      }
      y[r] -= f * y[c];
    }
  }
  for (int c = kParameters - 1; c >= 0; --c) {
    double s = y[c];
    for (int k = c + 1; k < kParameters; ++k) s -= a[c][k] * x[k];
    x[c] = s / a[c][c];
  }
  return true;
}

// BarCentreDeviation of the bar the model is set to, with n = to - from + 1 > kParameters and
// noise >= 0, in g and smoothed (n vectors each, overwritten).
double CentreDeviationOf(const BarSamples& model, const std::vector<double>& w, int from, int to,
                         double noise, std::vector<Vector>& g, std::vector<Vector>& smoothed) {
  const int n = to - from + 1;
  const int reach = static_cast<int>(w.size() / 2);
  model.At(nullptr, g);
  Matrix a;
  Products(g, a);
  // m: the gradients' products under the noise's correlation (the smoothing applied to each
  // gradient column).
  for (int i = 0; i < n; ++i) {
    Vector& k = smoothed[i];
    k = {};
    for (int d = 0; d < static_cast<int>(w.size()); ++d) {
      const int j = i + d - reach;
      if (j < 0 || j >= n) continue;
      AddScaled(w[d], g[j], k);
    }
  }
  Matrix m;
  Products(smoothed, m);
  // The centre's variance: u' p m p u with p = a^-1 and u = (1/2, 1/2, 0, ...); p u by solving.
  Vector u{}, pu{};
  u[0] = u[1] = 0.5;
  if (!Solve(a, u, pu)) return -1;
  double variance = 0;
  for (int r = 0; r < kParameters; ++r)
    for (int c = 0; c < kParameters; ++c) variance += pu[r] * m[r][c] * pu[c];
  variance *= noise * noise;
  return variance >= 0 && std::isfinite(variance) ? std::sqrt(variance) : -1;
}

// The samples of the profile and the model at the bar the fit stands at and at the bar it tries.
class Fit {
 public:
  Fit(const double* profile, int from, int to, int smoothing)
      : profile_(profile),
        from_(from),
        to_(to),
        w_(Smoothing(smoothing)),
        models_{BarSamples(w_, from, to), BarSamples(w_, from, to)},
        gradients_(std::max(to - from + 1, 0)),
        differences_(std::max(to - from + 1, 0)) {}

  // The squares at b, the bar the fit stands at from now on.
  double StandAt(const BarModel& b) {
    models_[at_].Set(b);
    return Squares(models_[at_]);
  }

  // The squares at b, kept as the bar tried until Take() or the next Try().
  double Try(const BarModel& b) {
    models_[1 - at_].Set(b);
    return Squares(models_[1 - at_]);
  }
  void Take() { at_ = 1 - at_; }

  // BarCentreDeviation of the bar the fit stands at, with the tables of its model.
  double CentreDeviation(double noise, std::vector<Vector>& smoothed) {
    if (to_ - from_ + 1 <= kParameters || !(noise >= 0)) return -1;
    smoothed.resize(gradients_.size());
    return CentreDeviationOf(models_[at_], w_, from_, to_, noise, gradients_, smoothed);
  }

  // The normal equations of the model linearised around the bar the fit stands at.
  void Normal(Matrix& a, Vector& y) {
    models_[at_].At(differences_.data(), gradients_);
    for (int i = from_; i <= to_; ++i)
      differences_[i - from_] = profile_[i] - differences_[i - from_];
    Products(gradients_, a);
    Weighted(gradients_, differences_, y);
  }

 private:
  double Squares(const BarSamples& model) const {
    // Two samples at a time, their squares added in the samples' order.
    double sum = 0;
    int i = from_;
    for (; i + 1 <= to_; i += 2) {
      const Pair d = PairAt(profile_ + i) - model.Value<Pair>(i);
      const Pair squares = d * d;
      sum += squares[0];
      sum += squares[1];
    }
    if (i <= to_) {
      const double d = profile_[i] - model.Value<double>(i);
      sum += d * d;
    }
    return sum;
  }

  const double* profile_;
  int from_, to_;
  std::vector<double> w_;
  BarSamples models_[2];
  int at_ = 0;                       // the model of the bar the fit stands at
  std::vector<Vector> gradients_;    // of the samples, for the normal equations
  std::vector<double> differences_;  // the profile less the model
};

// The first i in [0, n) for which `holds` fails (or n), `holds` holding for every i before it.
template <typename Holds>
int FirstFailing(int n, Holds holds) {
  int lo = 0, hi = n;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (holds(mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

bool Usable(const BarModel& b) {
  const double all[] = {b.first, b.second, b.firstBlur, b.secondBlur, b.base, b.shading, b.height};
  for (double v : all)
    if (!std::isfinite(v)) return false;
  return b.first < b.second;
}

}  // namespace

double ProfileNoise(const double* profile, int count, int smoothing, const BarModel& bar) {
  auto reach = [&](double blur) {
    return 3 * std::sqrt(blur * blur + 1.0 / 12 + smoothing * 2.0 / 3) + 1;
  };
  const double skipFrom = bar.first - reach(bar.firstBlur),
               skipTo = bar.second + reach(bar.secondBlur);
  // The differences d[i] = profile[i + 1] - profile[i] of the i with i + 1 < skipFrom (the
  // first `before`) and of those with i > skipTo (from `after` on), in order: two plain loops.
  const int differences = std::max(count - 1, 0);
  const int before = FirstFailing(differences, [&](int i) { return i + 1 < skipFrom; });
  const int after = FirstFailing(differences, [&](int i) { return !(i > skipTo); });
  const int rest = std::max(before, after);
  std::vector<double> d(before + (differences - rest));
  double* out = d.data();
  for (int i = 0; i < before; ++i) *out++ = profile[i + 1] - profile[i];
  for (int i = rest; i < count - 1; ++i) *out++ = profile[i + 1] - profile[i];
  if (d.size() < 8) return -1;
  // The median of d, reordering it.
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  const double centre = median(d);
  for (double& v : d) v = std::fabs(v - centre);
  // A difference of neighbouring samples takes the white noise through the smoothing's weights
  // less the same weights one sample on.
  const std::vector<double> w = Smoothing(smoothing);
  double gain = 0;
  for (size_t k = 0; k <= w.size(); ++k) {
    const double a = k < w.size() ? w[k] : 0, b = k > 0 ? w[k - 1] : 0;
    gain += (a - b) * (a - b);
  }
  constexpr double kMadToDeviation = 1.4826;  // for normal noise
  return kMadToDeviation * median(d) / std::sqrt(gain);
}

double BarCentreDeviation(int from, int to, int smoothing, const BarModel& bar, double noise) {
  const int n = to - from + 1;
  if (n <= kParameters || !(noise >= 0)) return -1;
  const std::vector<double> w = Smoothing(smoothing);
  BarSamples model(w, from, to);
  model.Set(bar);
  std::vector<Vector> g(n), smoothed(n);
  return CentreDeviationOf(model, w, from, to, noise, g, smoothed);
}

struct BarFit::State {
  State(const double* profile, int from, int to, int smoothing)
      : fit(profile, from, to, smoothing) {}
  Fit fit;
  bool fitted = false;           // Run() gave a bar
  std::vector<Vector> smoothed;  // for the centre's deviation
};

BarFit::BarFit(const double* profile, int from, int to, int smoothing)
    : from_(from), to_(to), state_(std::make_unique<State>(profile, from, to, smoothing)) {}

BarFit::~BarFit() = default;

bool BarFit::Run(BarModel* bar) {
  state_->fitted = false;
  if (to_ - from_ + 1 < kParameters || !Usable(*bar)) return false;
  Fit& fit = state_->fit;
  BarModel b = *bar;
  b.firstBlur = std::fmax(kMinBlur, b.firstBlur);
  b.secondBlur = std::fmax(kMinBlur, b.secondBlur);
  double squares = fit.StandAt(b), damping = 1e-3;
  for (int round = 0; round < kRounds; ++round) {
    Matrix a;
    Vector y, d{};
    fit.Normal(a, y);
    // The smallest damping, from the last one down, whose step lowers the squares.
    damping /= 10;
    int t = 0;
    for (; t < kTries; ++t, damping *= 10) {
      Matrix damped = a;
      for (int k = 0; k < kParameters; ++k) damped[k][k] *= 1 + damping;
      Vector right = y;
      if (!Solve(damped, right, d)) continue;
      const BarModel next = Moved(b, d);
      const double s = fit.Try(next);
      if (!(s <= squares) || !Usable(next)) continue;
      fit.Take();
      b = next;
      squares = s;
      break;
    }
    if (t == kTries) break;  // no step lowers the squares: b is the fit
    if (std::fabs(d[0]) < kSettled && std::fabs(d[1]) < kSettled) break;
  }
  if (!Usable(b)) return false;
  *bar = b;
  state_->fitted = true;
  return true;
}

double BarFit::CentreDeviation(double noise) {
  return state_->fitted ? state_->fit.CentreDeviation(noise, state_->smoothed) : -1;
}

bool FitBlurredBar(const double* profile, int from, int to, int smoothing, BarModel* bar) {
  return BarFit(profile, from, to, smoothing).Run(bar);
}
