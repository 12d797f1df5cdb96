// Centres in either precision from the axes of a run.
#include "precision.h"

#include <algorithm>
#include <cmath>

#include "engines.h"

namespace {

// The spread of a centre on the engine's 1/16-pixel grid: each edge rounded by up to 1/32.
const double kGridSpread = 0.0625 / std::sqrt(24.0);
// What the locator's model misses of a real mark, pixels: marks drawn by another rasteriser, at
// thresholds other than half-way, and JPEG marks erred by this much with no noise to speak of.
constexpr double kModelSpread = 0.005;

const char* PairFault(const AxisResult& a) {
  if (!a.measured) return "not measured";
  return a.pairs == 0 ? "no pair" : "a second pair";
}

// What the engine found on an axis, for the reason of a centre found without it.
std::string EngineFound(const AxisResult& a) {
  if (!a.measured) return "not measured by the run";
  if (a.pairs == 1) return "its pair not placed";
  return a.pairs == 0 ? "no pair" : std::to_string(a.pairs) + " pairs found";
}

const char* LocatorFault(int code) {
  if (code == kPreciseNoSlope) return "no slope at an edge";
  if (code == kPreciseNoCrossing) return "no crossing of an edge's level";
  if (code == kPreciseNoFit) return "no fit of the bar";
  return "an edge outside the profile";
}

const char* PolarityName(bool dark) {
  return dark ? "dark" : "bright";
}

// False (with the reason) when the settings want the other kind of bar.
bool PolarityFits(const BatchSettings& s, bool dark, std::string& why) {
  if (s.polarity == Polarity::Auto || (s.polarity == Polarity::Dark) == dark) return true;
  why = std::string("the bar is ") + PolarityName(dark) + ", not " + PolarityName(!dark);
  return false;
}

// The located pair of a profile starting at `first`, in pixels.
void TakePair(const PreciseEdgePair& p, int first, AxisFix& fix) {
  fix.centre = first + p.centre;
  fix.uncertainty = p.deviation < 0 ? -1 : std::hypot(p.deviation, kModelSpread);
  fix.dark = p.fall < p.rise;
  fix.from = first + std::min(p.rise, p.fall);
  fix.to = first + std::max(p.rise, p.fall);
}

// The bar search on the axis's profile.
bool Search(const AxisResult& a, const BatchSettings& s, AxisFix& fix, std::string& why) {
  PreciseEdgePair pair;
  if (FindBar(a.means.data(), static_cast<int>(a.means.size()), a.levelPercent, s.averageCount,
              &pair) != kPreciseOk) {
    why = "no bar on the profile";
    return false;
  }
  TakePair(pair, a.first, fix);
  fix.searched = true;
  return PolarityFits(s, fix.dark, why);
}

}  // namespace

bool LocateAxis(const AxisResult& a, Precision precision, const BatchSettings& s, AxisFix& fix,
                std::string& why) {
  fix = AxisFix{};
  const bool onePair = a.measured && a.pairs == 1;
  if (!onePair) {
    if (precision == Precision::Fine && !a.means.empty()) return Search(a, s, fix, why);
    why = PairFault(a);
    return false;
  }
  const bool dark = a.fall < a.rise;
  if (!PolarityFits(s, dark, why)) return false;
  PreciseEdgePair pair;
  const int code =
      LocatePreciseEdges(a.means.data(), static_cast<int>(a.means.size()), a.rise - a.first,
                         a.fall - a.first, a.levelPercent, s.averageCount, &pair);
  if (precision == Precision::Fine) {
    if (code == kPreciseOk) {
      TakePair(pair, a.first, fix);
      return true;
    }
    // A pair the locator cannot place (a weak mark's edge in noise): the profile's own bar.
    if (Search(a, s, fix, why)) return true;
    why = LocatorFault(code);
    return false;
  }
  fix.centre = (a.rise + a.fall) / 2;
  fix.dark = dark;
  fix.from = std::min(a.rise, a.fall);
  fix.to = std::max(a.rise, a.fall);
  if (code == kPreciseOk && pair.deviation >= 0) {
    // The grid centre errs by the precise centre's error, its own rounding to the grid, and what
    // lies between the two.
    fix.hasPrecise = true;
    fix.precise = a.first + pair.centre;
    fix.preciseUncertainty = std::hypot(pair.deviation, kModelSpread);
    const double d = fix.centre - fix.precise;
    fix.uncertainty =
        std::sqrt(pair.deviation * pair.deviation + kGridSpread * kGridSpread + d * d);
  }
  return true;
}

void ApplyPrecision(BatchResult& r) {
  if (r.status == BatchStatus::LoadError) return;
  const Precision precision = r.settings.precision;
  if (precision == Precision::Grid && r.status != BatchStatus::Ok) return;
  const char* names[2] = {"X", "Y"};
  std::string faults, notes;
  for (int k = 0; k < 2; ++k) {
    AxisResult& a = r.axes[k];
    if (!a.wanted) continue;
    AxisFix fix;
    std::string why;
    const std::string name = names[k];
    if (!LocateAxis(a, precision, r.settings, fix, why)) {
      faults += (faults.empty() ? "" : "; ") + name + ": " +
                (precision == Precision::Fine ? "fine: " : "") + why;
      continue;
    }
    a.located = true;
    a.dark = fix.dark;
    a.searched = fix.searched;
    a.barFrom = fix.from;
    a.barTo = fix.to;
    a.uncertainty = fix.uncertainty;
    a.hasPrecise = fix.hasPrecise;
    a.disagreement = fix.centre - fix.precise;
    a.preciseUncertainty = fix.preciseUncertainty;
    (k == 0 ? r.x : r.y) = fix.centre;
    if (fix.searched)
      notes += (notes.empty() ? "" : "; ") + name + ": " + EngineFound(a) +
               ": the bar found on the profile, the engine's pair not used";
  }
  if (faults.empty()) {
    r.status = BatchStatus::Ok;
    r.reason = notes;
    r.hasX = r.axes[0].wanted;
    r.hasY = r.axes[1].wanted;
  } else {
    r.status = BatchStatus::EdgeError;
    r.reason = faults;
    r.hasX = r.hasY = false;
  }
}
