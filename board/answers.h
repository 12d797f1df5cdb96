// Checks on the board's answers that the system uses as addresses, sizes, counts and handles.
//
// A board that does not provide a command answers NotSupported (-9999999), and a refusal is often
// -1 or 0: none of them may reach memory. Every engine and host operation that touches memory
// through an answer asks these first and takes its own failure path when they refuse.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest frame side the system works with; a larger answer is not a frame size.
inline constexpr int kMaxFrameSide = 8192;
// The largest host memory block the system asks for (a frame's worth of words, and more).
inline constexpr std::int64_t kMaxWorkMemoryBytes = std::int64_t{64} << 20;

// An address the board handed out: positive and above the first 64 KiB, which the host never
// maps. NotSupported, -1 and 0 are no addresses.
bool IsUsableAddress(std::intptr_t address);
// ReadPointer's answer at a poll where the operator pressed Escape (the key's code): not a
// button, and never held.
inline constexpr int kPointerEscape = 27;
// An answer that reads as a pointer button state (0, 1 or 2) or as Escape; anything else means
// the pointer cannot be read.
bool IsPointerState(int state);

// A handle the board handed out (a dialog, a frame memory): not negative, so neither -1 nor
// NotSupported.
bool IsHandle(int answer);

// Frame width and height, each 1 to kMaxFrameSide; false (and 0, 0) otherwise.
bool GetFrameSize(int* width, int* height);
// width x height of the frame memories, or 0 when the board answers no usable size.
std::size_t FrameBytes();
// The first pixel of a grey (binary) frame memory, or null when the board answers no usable
// address.
std::uint8_t* FramePixels(int handle);
std::uint32_t* BinaryFramePixels(int handle);

// AllocWorkMemory for a count of 1 to kMaxWorkMemoryBytes, answering a usable address or 0. A
// board that cannot take a block back (FreeWorkMemory answers NotSupported to a release of no
// block, asked once per start-up) is never asked for one, so that no block is lost.
std::intptr_t TakeWorkMemory(std::int64_t bytes);
// FreeWorkMemory for a block that TakeWorkMemory handed out; 0 is ignored.
void ReturnWorkMemory(std::intptr_t block);
// The same pair over the list memory (AllocListMemory, FreeListMemory).
std::intptr_t TakeListMemory(std::int64_t bytes);
void ReturnListMemory(std::intptr_t block);
// Forgets what the last start-up learnt of the memory services (called by StartBoardSystem).
void ForgetMemoryProbes();
