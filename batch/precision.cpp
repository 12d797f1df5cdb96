// Centres in either precision from the axes of a run.
#include "precision.h"

#include "engines.h"

namespace {

const char* PairFault(const AxisResult& a) {
  if (!a.measured) return "not measured";
  return a.pairs == 0 ? "no pair" : "a second pair";
}

const char* LocatorFault(int code) {
  if (code == kPreciseNoSlope) return "no slope at an edge";
  if (code == kPreciseNoCrossing) return "no crossing of an edge's level";
  if (code == kPreciseNoFit) return "no fit of the bar";
  return "an edge outside the profile";
}

}  // namespace

bool AxisCentre(const AxisResult& a, Precision precision, int averagePasses, double& centre,
                std::string& why) {
  if (!a.measured || a.pairs != 1) {
    why = PairFault(a);
    return false;
  }
  if (precision == Precision::Grid) {
    centre = (a.rise + a.fall) / 2;
    return true;
  }
  PreciseEdgePair pair;
  int code = LocatePreciseEdges(a.means.data(), static_cast<int>(a.means.size()), a.rise - a.first,
                                a.fall - a.first, a.levelPercent, averagePasses, &pair);
  if (code != kPreciseOk) {
    why = LocatorFault(code);
    return false;
  }
  centre = a.first + pair.centre;
  return true;
}

void ApplyPrecision(BatchResult& r) {
  if (r.settings.precision == Precision::Grid || r.status != BatchStatus::Ok) return;
  const char* names[2] = {"X", "Y"};
  bool* has[2] = {&r.hasX, &r.hasY};
  double* centre[2] = {&r.x, &r.y};
  for (int k = 0; k < 2; ++k) {
    if (!*has[k]) continue;
    std::string why;
    if (AxisCentre(r.axes[k], Precision::Fine, r.settings.averageCount, *centre[k], why)) continue;
    r.status = BatchStatus::EdgeError;
    r.reason += (r.reason.empty() ? "" : "; ") + std::string(names[k]) + ": fine: " + why;
  }
  if (r.status != BatchStatus::Ok) r.hasX = r.hasY = false;
}
