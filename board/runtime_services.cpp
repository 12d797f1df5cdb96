// The runtime services, over the C library's memory and stream functions. Streams are the C
// library's FILE objects; the handles of open streams are remembered so that a stale or foreign
// handle is answered -1 (or 0 items) instead of being used.
#include "runtime_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

std::set<std::FILE*>& OpenStreams() {
  static std::set<std::FILE*> streams;
  return streams;
}

std::FILE* AsOpenStream(void* stream) {
  auto* f = static_cast<std::FILE*>(stream);
  return f && OpenStreams().count(f) ? f : nullptr;
}

// The host runtime's mode text: r, w or a, then each of '+', 'b' and 't' at most once. The C
// library has no 't' (text is its default), so it is dropped.
bool ToCMode(const char* mode, std::string& out) {
  if (!mode || !std::strchr("rwa", mode[0]) || mode[0] == 0) return false;
  out = mode[0];
  bool plus = false, b = false, t = false;
  for (const char* p = mode + 1; *p; ++p) {
    bool& seen = *p == '+' ? plus : *p == 'b' ? b : *p == 't' ? t : plus;
    if ((*p != '+' && *p != 'b' && *p != 't') || seen) return false;
    seen = true;
  }
  if (b && t) return false;
  if (plus) out += '+';
  if (b) out += 'b';
  return true;
}

}  // namespace

void* AllocateBlock(std::uint32_t count) {
  return count == 0 ? nullptr : std::malloc(count);
}

void* ResizeBlock(void* block, std::uint32_t count) {
  if (!block) return AllocateBlock(count);
  if (count == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, count);  // on failure null, the old block untouched
}

void ReleaseBlock(void* block) {
  std::free(block);
}

void* OpenStream(const char* name, const char* mode) {
  std::string cMode;
  if (!name || !ToCMode(mode, cMode)) return nullptr;
  std::FILE* f = std::fopen(name, cMode.c_str());
  if (f) OpenStreams().insert(f);
  return f;
}

int CloseStream(void* stream) {
  std::FILE* f = AsOpenStream(stream);
  if (!f) return -1;
  OpenStreams().erase(f);
  return std::fclose(f) == 0 ? 0 : -1;
}

const char* LookupEnvironment(const char* name) {
  return name ? std::getenv(name) : nullptr;
}

void ExitProgram(int status) {
  std::exit(status);  // runs the exit routines and flushes and closes every stream
}

int WriteStream(const void* buffer, std::uint32_t size, std::uint32_t count, void* stream) {
  std::FILE* f = AsOpenStream(stream);
  if (!f || !buffer || size == 0) return 0;
  return static_cast<int>(std::fwrite(buffer, size, count, f));
}

int ReadStream(void* buffer, std::uint32_t size, std::uint32_t count, void* stream) {
  std::FILE* f = AsOpenStream(stream);
  if (!f || !buffer || size == 0) return 0;
  return static_cast<int>(std::fread(buffer, size, count, f));
}

int SeekStream(void* stream, std::int32_t offset, int origin) {
  std::FILE* f = AsOpenStream(stream);
  if (!f || origin < 0 || origin > 2) return -1;
  static const int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  return std::fseek(f, offset, kOrigins[origin]) == 0 ? 0 : -1;
}

int TellStream(void* stream) {
  std::FILE* f = AsOpenStream(stream);
  if (!f) return -1;
  long position = std::ftell(f);
  return position < 0 || position > 0x7FFFFFFF ? -1 : static_cast<int>(position);
}
