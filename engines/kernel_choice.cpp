// The choice of the kernel tier.
#include "kernel_choice.h"

#include <cstring>

#if defined(ZARNEKTO_AVX2_KERNELS)
#include <sys/platform/x86.h>
#endif

#include "board.h"

namespace {

// False holds ChooseKernelTier at MMX even where AVX2 is available; the whole process shares it,
// without a lock.
bool wideAllowed = true;

struct NamedTier {
  const char* name;
  KernelTier tier;
};
// Serves the lookups by name and by tier and the list of choices, so an entry added here reaches
// all three.
constexpr NamedTier kTiers[] = {
    {"scalar", KernelTier::Scalar}, {"mmx", KernelTier::Mmx}, {"avx2", KernelTier::Avx2}};

}  // namespace

int IsWideAvailable() {
#if defined(ZARNEKTO_AVX2_KERNELS)
  // glibc's answer, found when the process started (asking the processor itself takes some
  // microseconds an instruction in a virtual machine).
  return CPU_FEATURE_ACTIVE(AVX2) ? 1 : 0;
#else
  return 0;
#endif
}

KernelTier ChooseKernelTier() {
#if defined(__MMX__)
  // AVX2 is considered only once MMX has answered 1.
  if (IsMmxAvailable() != 1) return KernelTier::Scalar;
  return wideAllowed && IsWideAvailable() ? KernelTier::Avx2 : KernelTier::Mmx;
#else
  return KernelTier::Scalar;
#endif
}

// Avx2 is a permission here, not a guarantee: ChooseKernelTier still asks IsWideAvailable and
// settles for MMX without it.
void ForceKernels(KernelTier tier) {
  ForceMmx(tier == KernelTier::Scalar ? 0 : 1);
  wideAllowed = tier == KernelTier::Avx2;
}

void AutoKernels() {
  ForceMmx(-1);
  wideAllowed = true;
}

constexpr char kAuto[] = "auto";

// Names match exactly, case included; an unknown one answers -1 and leaves the current choice in
// place.
int ChooseKernelsByName(const char* name) {
  if (std::strcmp(name, kAuto) == 0) {
    AutoKernels();
    return 0;
  }
  for (const NamedTier& t : kTiers) {
    if (std::strcmp(name, t.name) != 0) continue;
    ForceKernels(t.tier);
    return 0;
  }
  return -1;
}

const std::vector<std::string>& KernelChoiceNames() {
  // Built on the first call and kept, so the returned reference stays valid for later use.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = {kAuto};
    for (const NamedTier& t : kTiers) all.push_back(t.name);
    return all;
  }();
  return names;
}

const char* KernelTierName(KernelTier tier) {
  for (const NamedTier& t : kTiers)
    if (t.tier == tier) return t.name;
  return "scalar";
}
