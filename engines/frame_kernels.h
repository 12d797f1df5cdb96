// The kernels of the whole-frame operations of each tier (inside engines/ only). Each processes
// the bytes of `groups` groups of its tier's size (4 scalar, 8 MMX and AVX2); a destination may
// be a source. The MMX kernels clear the MMX state before they return.
#pragma once

#include <cstddef>
#include <cstdint>

// mask8 255 copies, any other value ANDs every byte with it.
void CopyMaskedScalar(const std::uint8_t* src, std::uint8_t* dst, size_t groups, unsigned mask8);
void AddSaturatedScalar(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                        size_t groups);
void SubtractSaturatedScalar(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                             size_t groups);
#if defined(__MMX__)
void CopyMaskedMmx(const std::uint8_t* src, std::uint8_t* dst, size_t groups, unsigned mask8);
void AddSaturatedMmx(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                     size_t groups);
void SubtractSaturatedMmx(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                          size_t groups);
#endif
#if defined(ZARNEKTO_AVX2_KERNELS)
void CopyMaskedAvx2(const std::uint8_t* src, std::uint8_t* dst, size_t groups, unsigned mask8);
void AddSaturatedAvx2(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                      size_t groups);
void SubtractSaturatedAvx2(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* dst,
                           size_t groups);
#endif
