// Crafted files of every format, each loaded in a child process whose memory is held to the
// frame and 64 MiB beyond it: every one is refused with the reason of its real fault, and none
// asks for more memory than that. The limit is the address space (setrlimit); since a library
// that cannot have its memory often gives up quietly, the child also sees every request of the
// heap (its malloc passes through here; under AddressSanitizer, which needs a vast address space
// of its own, through the sanitizer's hooks) and fails when one is larger than the limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "image_writers.h"
#include "media.h"
#include "process.h"

// The largest request of the heap while the child watches (0 while it does not).
bool watching = false;
std::size_t largest = 0;
void Requested(std::size_t bytes) {
  if (watching && bytes > largest) largest = bytes;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's hooks (its interface header is not installed with the compiler here).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void*, std::size_t), void (*onFree)(const volatile void*));
#define ZK_SANITIZED_HEAP 1
void OnMalloc(const volatile void*, std::size_t size) {
  Requested(size);
}
void OnFree(const volatile void*) {}
#else
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t n) {
  Requested(n);
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  Requested(n * size);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  Requested(n);
  return __libc_realloc(p, n);
}
}
#endif

namespace {

constexpr std::size_t kAllowed = media::kFrameBytes + (std::size_t(64) << 20);

// The process's address space in bytes.
std::size_t AddressSpace() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoul(line.substr(7)) << 10;
  return 0;
}

std::string Be32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string PngChunk(const std::string& type, const std::string& data, std::uint32_t length) {
  std::string body = type + data;
  return Be32(length) + body +
         Be32(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

std::string PngHead(std::uint32_t width, std::uint32_t height, char interlace = 0) {
  std::string ihdr = Be32(width) + Be32(height) + std::string("\x08\0\0\0", 4) + interlace;
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr, 13);
}

struct Crafted {
  std::string name;  // its file name (the kind is taken from the bytes, a video from the name)
  std::string bytes;
  std::string reason;     // the reason it is refused with
  std::string path = "";  // where the test wrote it (temporary paths are the parent's)
};

std::vector<Crafted> CraftedFiles() {
  std::vector<Crafted> files;
  for (const char* type :
       {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL", "iCCP", "eXIf", "hIST", "unKn"})
    files.push_back({std::string("chunk-") + type + ".png",
                     PngHead(512, 480) + Be32(0x7FFFFFF0) + type + "keyword\0text",
                     std::string("cannot read PNG: the file ends inside its ") + type + " chunk"});
  files.push_back({"idat.png", PngHead(16384, 16384) + Be32(0x7FFFFFF0) + "IDAT" + "x",
                   "cannot read PNG: the file ends inside its IDAT chunk"});
  files.push_back(
      {"interlaced.png", PngHead(16384, 16384, 1) + PngChunk("IDAT", "x", 1), "cannot read PNG: "});
  // A progressive JPEG that claims 16000 x 16000.
  std::string jpg = TempPath("claim.jpg");
  EXPECT_TRUE(WriteJpeg(jpg, GreyPixels(64 * 64, 90), 64, 64, false, 90, true));
  std::string jpeg = ReadFile(jpg);
  size_t sof = jpeg.find("\xff\xc2");
  for (size_t at : {sof + 5, sof + 7})
    jpeg[at] = char(16000 >> 8), jpeg[at + 1] = char(16000 & 255);
  files.push_back({"claim.jpg", jpeg, "cannot read JPEG: the image needs more than 64 MiB"});
  // TIFFs: a palette image of 16384 x 16384 (libtiff's RGBA reader), a strip of 4 GiB.
  std::string tif = TempPath("small.tif");
  EXPECT_TRUE(WriteTiff(tif, FromGrey(GreyPixels(64 * 64, 90), 64, 64, 3, 8)));
  std::string tiff = ReadFile(tif);
  auto patch = [&](std::uint16_t tag, std::uint32_t value) {  // a little-endian LONG or SHORT tag
    std::uint32_t ifd = std::uint8_t(tiff[4]) | std::uint8_t(tiff[5]) << 8 |
                        std::uint8_t(tiff[6]) << 16 | std::uint32_t(std::uint8_t(tiff[7])) << 24;
    int count = std::uint8_t(tiff[ifd]) | std::uint8_t(tiff[ifd + 1]) << 8;
    for (int k = 0; k < count; ++k) {
      std::size_t e = ifd + 2 + 12 * k;
      if ((std::uint8_t(tiff[e]) | std::uint8_t(tiff[e + 1]) << 8) != tag) continue;
      for (int b = 0; b < 4; ++b) tiff[e + 8 + b] = char(value >> (8 * b));
    }
  };
  std::string original = tiff;
  patch(256, 16384), patch(257, 16384), patch(262, 3);  // a palette: the RGBA path
  files.push_back({"palette.tif", tiff, "cannot read TIFF: "});
  tiff = original;
  patch(279, 0xFFFFFFF0);
  files.push_back({"strip.tif", tiff, "cannot read TIFF: "});
  // PNM: binary and plain, the largest sides, 16 bits, with almost no samples.
  for (const char* head : {"P5 16384 16384 255\n", "P6 16384 16384 65535\n", "P2 16384 16384 255\n",
                           "P3 16384 16384 65535\n", "P1 16384 16384\n", "P4 16384 16384\n"})
    files.push_back(
        {std::string("claim-") + head[1] + ".pnm", std::string(head) + "1 2 3", "cannot read P"});
  files.push_back({"wide.y4m", "YUV4MPEG2 W16384 H16384 F25:1 Ip A1:1 C444\nFRAME\nabc",
                   "Picture size 16384x16384 is invalid"});
  files.push_back({"huge.y4m", "YUV4MPEG2 W65500 H65500 F25:1 Ip A1:1 C420jpeg\nFRAME\nabc",
                   "Picture size 65500x65500 is invalid"});
  return files;
}

// Loads a file as measure does: an image by its bytes, a video frame by frame.
bool Load(const std::string& path, std::string& error) {
  std::vector<std::uint8_t> frame;
  if (!media::IsVideoName(path)) return media::LoadFrame(path, {}, frame, error);
  std::unique_ptr<media::VideoReader> video = media::VideoReader::Open(path, {}, error);
  return video && video->Next(frame, error);
}

// In a child process: every library loaded (a good file of each kind), then the memory held to
// what is there and kAllowed more, then each crafted file loaded. The child's exit status is the
// number of files that were not refused with their reason, or 100 when it could not be limited.
int LoadAllBounded(const std::vector<std::string>& good, const std::vector<Crafted>& crafted) {
  pid_t child = fork();
  if (child == 0) {
    std::string error;
    for (const std::string& path : good)
      if (!Load(path, error)) _exit(100);
#ifdef ZK_SANITIZED_HEAP
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#else
    rlimit limit{AddressSpace() + kAllowed, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(100);
#endif
    int wrong = 0;
    for (const Crafted& c : crafted) {
      error.clear();
      largest = 0;
      watching = true;
      bool loaded = Load(c.path, error);
      watching = false;
      bool right = !loaded && error.find(c.reason) != std::string::npos &&
                   error.find("memory") == std::string::npos && largest <= kAllowed;
      std::fprintf(stderr, "%s: %s (largest request %zu bytes)%s\n", c.name.c_str(), error.c_str(),
                   largest, right ? "" : ("; expected " + c.reason).c_str());
      wrong += right ? 0 : 1;
    }
    for (const std::string& path : good)  // the limit leaves room for an ordinary image
      if (!Load(path, error))
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str()), ++wrong;
    _exit(wrong);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

TEST(BoundedMemory, EveryCraftedFileIsRefusedWithinTheFrameAnd64MiB) {
  GreyPixels grey(512 * 480);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = std::uint8_t(i % 251);
  std::vector<std::string> good = {TempPath("good.png"), TempPath("good.jpg"), TempPath("good.tif"),
                                   TempPath("good.pgm"), TempPath("good.y4m")};
  ASSERT_TRUE(WritePng(good[0], FromGrey(grey, 512, 480, 1, 8)));
  ASSERT_TRUE(WriteJpeg(good[1], grey, 512, 480, false, 90));
  ASSERT_TRUE(WriteTiff(good[2], FromGrey(grey, 512, 480, 1, 8)));
  WriteBytes(good[3], PnmBytes(FromGrey(grey, 512, 480, 1, 8)));
  WriteBytes(good[4], "YUV4MPEG2 W512 H480 F25:1 Ip A1:1 Cmono\nFRAME\n" +
                          std::string(grey.begin(), grey.end()));
  std::vector<Crafted> crafted = CraftedFiles();
  for (Crafted& c : crafted) WriteBytes(c.path = TempPath(c.name), c.bytes);
  EXPECT_EQ(LoadAllBounded(good, crafted), 0) << "see the lines above";
}

}  // namespace
