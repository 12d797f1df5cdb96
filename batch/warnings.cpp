// Diagnostics of the profiles and the warnings made from them.
#include "warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The steepest slope (central difference) of the profile within `reach` of an image position,
// rising (sign 1) or falling (sign -1).
double Steepest(const AxisResult& a, double at, int reach, int sign) {
  int n = static_cast<int>(a.profile.size());
  int centre = static_cast<int>(std::lround(at)) - a.first;
  double best = 0;
  for (int i = std::max(1, centre - reach); i <= std::min(n - 2, centre + reach); ++i)
    best = std::max(best, sign * (a.profile[i + 1] - a.profile[i - 1]) / 2.0);
  return best;
}

// The least-squares line through the profile outside the bar (less a margin on each side):
// grey level = at + slope * (position - first position).
struct OutsideLine {
  double at = 0, slope = 0;
};

// The first index in [0, n) from which on `reached` holds (it holds from some index on).
template <typename Reached>
int FirstWhere(int n, Reached reached) {
  int lo = 0, hi = n;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (reached(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// The profile's position of sample i.
double Position(const AxisResult& a, int i) {
  return a.first + i;
}

// The samples outside the bar and its margin are those before `from` and from `to` on: the
// loops below visit them in order without a test at each (the sums come out the same).
struct Outside {
  int from, to;
};

Outside OutsideSamples(const AxisResult& a) {
  const int n = static_cast<int>(a.means.size());
  const double margin = std::max(3.0, (a.barTo - a.barFrom) / 2);
  const int from = FirstWhere(n, [&](int i) { return Position(a, i) > a.barFrom - margin; });
  const int to = FirstWhere(n, [&](int i) { return !(Position(a, i) < a.barTo + margin); });
  return {from, std::max(from, to)};
}

OutsideLine FitOutside(const AxisResult& a) {
  const int n = static_cast<int>(a.means.size());
  const Outside outside = OutsideSamples(a);
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  auto add = [&](int i) { sx += i, sy += a.means[i], sxx += double(i) * i, sxy += i * a.means[i]; };
  for (int i = 0; i < outside.from; ++i) add(i);
  for (int i = outside.to; i < n; ++i) add(i);
  const int count = outside.from + (n - outside.to);
  const double d = count * sxx - sx * sx;
  if (count < 2 || d <= 0) return {count ? sy / count : 0, 0};
  const double slope = (count * sxy - sx * sy) / d;
  return {(sy - slope * sx) / count, slope};
}

// How far the highest peak beyond the bar (in the bar's polarity) stays below the level, as a
// share of the bar's height, both over the line outside the bar: 1 for a flat profile beside the
// bar, 0 or less when another peak reaches the level and could be taken for the bar.
double Margin(const AxisResult& a, const OutsideLine& line) {
  const int n = static_cast<int>(a.means.size());
  const double sense = a.dark ? -1 : 1;
  auto v = [&](int i) { return sense * (a.means[i] - (line.at + line.slope * i)); };
  double height = 0, other = -INFINITY;
  const int barFrom = FirstWhere(n, [&](int i) { return Position(a, i) >= a.barFrom; });
  const int barTo = FirstWhere(n, [&](int i) { return Position(a, i) > a.barTo; });
  for (int i = barFrom; i < barTo; ++i) height = std::max(height, v(i));
  // The bar's own skirts (its blur) lie beside it.
  const double gap = std::max(4.0, (a.barTo - a.barFrom) / 2);
  const int before = FirstWhere(n, [&](int i) { return !(Position(a, i) < a.barFrom - gap); });
  const int after = FirstWhere(n, [&](int i) { return Position(a, i) > a.barTo + gap; });
  for (int i = 0; i < before; ++i) other = std::max(other, v(i));
  for (int i = std::max(before, after); i < n; ++i) other = std::max(other, v(i));
  if (!(height > 0)) return 0;
  return std::isfinite(other) ? a.levelPercent / 100.0 - other / height : 1;
}

void Diagnose(AxisResult& a) {
  if (!a.located || a.profile.size() < 3) return;
  int reach = std::max(2, static_cast<int>((a.barTo - a.barFrom) / 4));
  // The first edge rises into a bright bar and falls into a dark one.
  const int sense = a.dark ? -1 : 1;
  double rise = Steepest(a, a.barFrom, reach, sense), fall = Steepest(a, a.barTo, reach, -sense);
  double weak = std::min(rise, fall), strong = std::max(rise, fall);
  a.edgeRatio = weak > 0 ? strong / weak : INFINITY;
  const OutsideLine line = FitOutside(a);
  a.outsideSlope = a.contrast > 0 ? std::fabs(line.slope * a.means.size()) / a.contrast : 0;
  a.margin = Margin(a, line);
}

std::string Judge(const char* name, const AxisResult& a, const WarningLimits& l) {
  char text[120];
  switch (AxisWarning(a, l)) {
    case WarningKind::None:
      return "";
    case WarningKind::LowContrast:
      std::snprintf(text, sizeof text, "%s: contrast %d is below %d", name, a.contrast,
                    l.minContrast);
      break;
    case WarningKind::UnequalEdges:
      std::snprintf(text, sizeof text, "%s: one edge is %.1f times as strong as the other", name,
                    a.edgeRatio);
      break;
    case WarningKind::OutsideSlope:
      std::snprintf(text, sizeof text,
                    "%s: the profile slopes by %.0f%% of the contrast outside the bar", name,
                    100 * a.outsideSlope);
      break;
    case WarningKind::LowMargin:
      std::snprintf(text, sizeof text,
                    "%s: a second peak comes within %.0f%% of the bar's height of the level", name,
                    100 * std::max(0.0, a.margin));
      break;
    case WarningKind::Uncertain:
      if (a.uncertainty < 0)
        std::snprintf(text, sizeof text,
                      "%s: the uncertainty cannot be told (too few samples beyond the bar)", name);
      else
        std::snprintf(text, sizeof text, "%s: uncertainty %.3f px is above %.3f", name,
                      a.uncertainty, l.maxUncertainty);
      break;
    case WarningKind::Disagreeing:
      std::snprintf(text, sizeof text,
                    "%s: the grid centre is %.3f px from the precise one (uncertainty %.3f)", name,
                    std::fabs(a.disagreement), a.preciseUncertainty);
      break;
    case WarningKind::BarWidth:
      std::snprintf(text, sizeof text, "%s: the bar is %.2f px wide, not %g", name,
                    a.barTo - a.barFrom, l.barWidth);
      break;
  }
  return text;
}

}  // namespace

double FarFromPrecise(const AxisResult& a) {
  return std::fabs(a.disagreement) + 2 * a.preciseUncertainty;
}

WarningKind AxisWarning(const AxisResult& a, const WarningLimits& l) {
  if (a.contrast < l.minContrast) return WarningKind::LowContrast;
  if (a.edgeRatio > l.maxEdgeRatio) return WarningKind::UnequalEdges;
  if (a.outsideSlope > l.maxOutsideSlope) return WarningKind::OutsideSlope;
  if (a.margin < l.minMargin) return WarningKind::LowMargin;
  // A centre whose uncertainty the profile cannot tell is no more trusted than a large one.
  if (a.uncertainty < 0 || a.uncertainty > l.maxUncertainty) return WarningKind::Uncertain;
  if (a.hasPrecise && FarFromPrecise(a) > l.maxDisagreement) return WarningKind::Disagreeing;
  if (l.barWidth > 0 && std::fabs(a.barTo - a.barFrom - l.barWidth) > l.barWidthTolerance)
    return WarningKind::BarWidth;
  return WarningKind::None;
}

const char* WarningKindName(WarningKind kind) {
  switch (kind) {
    case WarningKind::LowContrast:
      return "low contrast";
    case WarningKind::UnequalEdges:
      return "unequal edges";
    case WarningKind::OutsideSlope:
      return "sloping profile";
    case WarningKind::LowMargin:
      return "second peak";
    case WarningKind::Uncertain:
      return "uncertain";
    case WarningKind::Disagreeing:
      return "grid and precise disagree";
    case WarningKind::BarWidth:
      return "bar width";
    case WarningKind::None:
      break;
  }
  return "";
}

double WidthRatio(const BatchResult& r) {
  const AxisResult &x = r.axes[0], &y = r.axes[1];
  if (!x.located || !y.located) return 0;
  const double a = x.barTo - x.barFrom, b = y.barTo - y.barFrom;
  return std::min(a, b) > 0 ? std::max(a, b) / std::min(a, b) : INFINITY;
}

void JudgeResult(BatchResult& r, const WarningLimits& limits) {
  const char* names[2] = {"X", "Y"};
  auto add = [&r](const std::string& w) {
    if (!w.empty()) r.warning += (r.warning.empty() ? "" : "; ") + w;
  };
  for (int k = 0; k < 2; ++k) {
    AxisResult& a = r.axes[k];
    Diagnose(a);
    if (r.status == BatchStatus::Ok && a.wanted) add(Judge(names[k], a, limits));
  }
  if (r.status != BatchStatus::Ok || !r.axes[0].located || !r.axes[1].located) return;
  char text[120];
  if (r.axes[0].dark != r.axes[1].dark) {
    std::snprintf(text, sizeof text, "the bar is %s on X and %s on Y",
                  r.axes[0].dark ? "dark" : "bright", r.axes[1].dark ? "dark" : "bright");
    add(text);
  } else if (const double ratio = WidthRatio(r); ratio > limits.maxWidthRatio) {
    std::snprintf(text, sizeof text, "the bars are %.2f and %.2f px wide on X and Y",
                  r.axes[0].barTo - r.axes[0].barFrom, r.axes[1].barTo - r.axes[1].barFrom);
    add(text);
  }
}
