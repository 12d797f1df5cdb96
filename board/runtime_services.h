// The host runtime services handed to the board library at start-up: memory blocks, buffered
// streams, the environment and the process exit.
#pragma once

#include <cstdint>

void* AllocateBlock(std::uint32_t count);              // null for 0 or when memory is out
void* ResizeBlock(void* block, std::uint32_t count);   // null block: allocate; 0: release
void ReleaseBlock(void* block);                        // null is ignored
void* OpenStream(const char* name, const char* mode);  // r, w or a, then + and b or t
int CloseStream(void* stream);                         // 0, or -1 for a handle not open
const char* LookupEnvironment(const char* name);       // the value part, or null
[[noreturn]] void ExitProgram(int status);
int WriteStream(const void* buffer, std::uint32_t size, std::uint32_t count, void* stream);
int ReadStream(void* buffer, std::uint32_t size, std::uint32_t count, void* stream);
int SeekStream(void* stream, std::int32_t offset, int origin);  // origin 0 start, 1 here, 2 end
int TellStream(void* stream);                                   // -1 on failure
