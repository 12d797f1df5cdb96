// Fuzz target over the precise edge locator: a profile as a projection gives it (means of grey
// levels), the engine's rough edges, a level and a smoothing, all from the input. A located pair
// must lie on the profile, in the order of its rough edges.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engines.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"

namespace {

// A rough edge: mostly on the profile, sometimes beyond either end.
double RoughEdge(FuzzInput& in, int count) {
  return in.InRange(-40, 16 * (count + 2)) / 16.0 - 1;
}

}  // namespace

int FuzzPrecise(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  int count = in.InRange(0, 600);
  double rise = RoughEdge(in, count), fall = RoughEdge(in, count);
  int level = in.InRange(-5, 105), smoothing = in.InRange(-1, 4);
  // Grey-level means of 0 to 255 in steps of 1/256; a short input repeats its steps.
  std::vector<double> profile(count);
  std::vector<std::uint8_t> steps = in.Bytes(2 * std::size_t(count));
  for (int i = 0; i < count && steps.size() >= 2; ++i) {
    std::size_t k = 2 * (std::size_t(i) % (steps.size() / 2));
    profile[i] = ((steps[k] << 8 | steps[k + 1]) % (255 * 256 + 1)) / 256.0;
  }
  PreciseEdgePair pair;
  if (LocatePreciseEdges(profile.data(), count, rise, fall, level, smoothing, &pair) != kPreciseOk)
    return 0;
  bool onProfile = std::isfinite(pair.rise) && std::isfinite(pair.fall) &&
                   std::isfinite(pair.centre) && pair.rise >= 0 && pair.rise <= count - 1 &&
                   pair.fall >= 0 && pair.fall <= count - 1;
  if (!onProfile || (rise < fall) != (pair.rise < pair.fall)) std::abort();
  return 0;
}
