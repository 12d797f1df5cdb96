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

// The change of the least-squares line through the profile outside the bar (less a margin on
// each side), over the whole profile's length.
double OutsideChange(const AxisResult& a) {
  int n = static_cast<int>(a.profile.size());
  double width = a.barTo - a.barFrom, margin = std::max(3.0, width / 2);
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double x = a.first + i;
    if (x > a.barFrom - margin && x < a.barTo + margin) continue;
    sx += x, sy += a.profile[i], sxx += x * x, sxy += x * a.profile[i];
    ++count;
  }
  double d = count * sxx - sx * sx;
  if (count < 2 || d <= 0) return 0;
  return (count * sxy - sx * sy) / d * n;
}

void Diagnose(AxisResult& a) {
  if (!a.located || a.profile.size() < 3) return;
  int reach = std::max(2, static_cast<int>((a.barTo - a.barFrom) / 4));
  // The first edge rises into a bright bar and falls into a dark one.
  const int sense = a.dark ? -1 : 1;
  double rise = Steepest(a, a.barFrom, reach, sense), fall = Steepest(a, a.barTo, reach, -sense);
  double weak = std::min(rise, fall), strong = std::max(rise, fall);
  a.edgeRatio = weak > 0 ? strong / weak : INFINITY;
  a.outsideSlope = a.contrast > 0 ? std::fabs(OutsideChange(a)) / a.contrast : 0;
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
  }
  return text;
}

}  // namespace

WarningKind AxisWarning(const AxisResult& a, const WarningLimits& l) {
  if (a.contrast < l.minContrast) return WarningKind::LowContrast;
  if (a.edgeRatio > l.maxEdgeRatio) return WarningKind::UnequalEdges;
  if (a.outsideSlope > l.maxOutsideSlope) return WarningKind::OutsideSlope;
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
    case WarningKind::None:
      break;
  }
  return "";
}

void JudgeResult(BatchResult& r, const WarningLimits& limits) {
  const char* names[2] = {"X", "Y"};
  for (int k = 0; k < 2; ++k) {
    AxisResult& a = r.axes[k];
    Diagnose(a);
    if (r.status != BatchStatus::Ok || !a.wanted) continue;
    std::string w = Judge(names[k], a, limits);
    if (!w.empty()) r.warning += (r.warning.empty() ? "" : "; ") + w;
  }
}
