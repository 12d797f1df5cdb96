// Which kernels the projection engine and the frame operations run.
//
// Each call chooses afresh: the 32-bit scalar kernels when IsMmxAvailable() answers 0; otherwise
// the 64-bit MMX kernels, or the wider AVX2 kernels when the build has them, the processor offers
// them (CPUID, with the operating system saving the wide registers) and they are not held back.
// All tiers give identical results. A build for a processor without MMX keeps only the scalar
// kernels.
#pragma once

#include <string>
#include <vector>

enum class KernelTier { Scalar, Mmx, Avx2 };

// The tier the next engine call runs.
KernelTier ChooseKernelTier();
// 1 when the build has the AVX2 kernels and the processor offers them.
int IsWideAvailable();

// Forces a tier for every later call (tests, benchmarks, --kernels): Scalar through ForceMmx(0),
// Mmx through ForceMmx(1) with the wide tier held back, Avx2 through ForceMmx(1) with the wide
// tier allowed. A tier the processor lacks falls back to the next narrower one.
void ForceKernels(KernelTier tier);
// Back to the processor's choice: ForceMmx(-1), the wide tier allowed.
void AutoKernels();
// The --kernels names: "auto", "scalar", "mmx", "avx2". Applies the named choice and answers 0,
// or answers -1 for another name and changes nothing.
int ChooseKernelsByName(const char* name);
// Those names, "auto" first, then the tiers from the narrowest (for option tables and help).
const std::vector<std::string>& KernelChoiceNames();
// "scalar", "mmx" or "avx2".
const char* KernelTierName(KernelTier tier);
