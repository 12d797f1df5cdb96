// The board system library's six entry points and the host services it is handed at start-up.
// This is the whole interface between the system and the board: the system includes this file,
// and the simulated board implements it.
#pragma once

#include <cstddef>
#include <cstdint>

// Host runtime services, as the library calls them. Streams are opaque host handles.
using AllocateBlockFn = void* (*)(std::uint32_t count);
using ResizeBlockFn = void* (*)(void* block, std::uint32_t count);
using ReleaseBlockFn = void (*)(void* block);
using OpenStreamFn = void* (*)(const char* name, const char* mode);
using CloseStreamFn = int (*)(void* stream);
using LookupEnvironmentFn = const char* (*)(const char* name);
using ExitProgramFn = void (*)(int status);
using WriteStreamFn = int (*)(const void* buffer, std::uint32_t size, std::uint32_t count,
                              void* stream);
using ReadStreamFn = int (*)(void* buffer, std::uint32_t size, std::uint32_t count, void* stream);
using SeekStreamFn = int (*)(void* stream, std::int32_t offset, int origin);
using TellStreamFn = int (*)(void* stream);

// Number of words in a command block; each word is as wide as a host address.
inline constexpr int kCommandWords = 15;

extern "C" {
// Hands the library the host services (nine positions; see the types above). The second call
// carries 0, SeekStream, TellStream and six zeros.
std::int32_t DLL_Initialize2(std::intptr_t p1, std::intptr_t p2, std::intptr_t p3, std::intptr_t p4,
                             std::intptr_t p5, std::intptr_t p6, std::intptr_t p7, std::intptr_t p8,
                             std::intptr_t p9);
void DLL_InitSystem(std::int32_t initAnswer);
void DLL_FinishSystem(std::int32_t status);
// Each takes the address of kCommandWords words: code in word 0, result out in word 0.
std::int32_t DLL_UserCallBaseFunction(std::intptr_t* block);
std::int32_t DLL_VexaCallBaseFunction(std::intptr_t* block);
std::int32_t DLL_VexaExtendCallBaseFunction(std::intptr_t* block);
}
