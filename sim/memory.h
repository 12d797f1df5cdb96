// Frame memories and host memory blocks of the simulated board.
//   memory.cpp: grey and binary frame memories (handles, addresses, sizes, allocation, clearing,
//               the region their blocks come from, the images frame memory 0 receives), zero
//               pages for the board's other large blocks, the screen size, and the tracked
//               memory blocks of commands 320 to 323.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <type_traits>
#include <utility>
#include <vector>

namespace sim {

inline constexpr int kFrameWidth = 512;
inline constexpr int kFrameHeight = 480;
inline constexpr int kFrameCount = 16;  // grey and binary frame memories 0 to 15
inline constexpr int kScreenWidth = 512;
inline constexpr int kScreenHeight = 480;
inline constexpr size_t kGrayBytes = size_t{kFrameWidth} * kFrameHeight;
inline constexpr size_t kBinaryBytes = kGrayBytes / 8;
// The largest memory block (commands 320 and 322) the board lends: 64 MiB; larger and negative
// counts are refused.
inline constexpr std::intptr_t kLargestBlock = std::intptr_t{64} << 20;

struct AlignedFree {
  void operator()(void* p) const;
};
using FrameBuffer = std::unique_ptr<std::uint8_t[], AlignedFree>;
// A zeroed block of `bytes` bytes aligned to 64, exactly as large as asked (so that the address
// sanitizer sees any read past its end).
FrameBuffer AllocateFrameBuffer(size_t bytes);
// A zeroed grey (kGrayBytes) or binary (kBinaryBytes) frame memory, aligned to 64: a block of
// the frame region (memory.cpp), or AllocateFrameBuffer's while the region has none free (and
// always under the address sanitizer).
FrameBuffer AllocateGrayFrame();
FrameBuffer AllocateBinaryFrame();

// Zeroed memory of `bytes` bytes in pages of its own, straight from the kernel (a board's worth
// first from static storage, memory.cpp): a page is written (and costs a fault) only when it is
// used. Under the address sanitizer an exact heap block.
void* AllocateZeroPages(size_t bytes);
void ReleaseZeroPages(void* p, size_t bytes);
template <typename T>
struct ZeroPagesFree {
  void operator()(T* p) const { ReleaseZeroPages(p, sizeof(T)); }
};
// A T (trivial, all zero at its start) in zero pages of its own.
template <typename T>
using ZeroedBlock = std::unique_ptr<T, ZeroPagesFree<T>>;
template <typename T>
ZeroedBlock<T> AllocateZeroed() {
  static_assert(std::is_trivially_default_constructible_v<T> &&
                std::is_trivially_destructible_v<T>);
  return ZeroedBlock<T>(static_cast<T*>(AllocateZeroPages(sizeof(T))));
}

// An image that writes itself into the frame memory that receives it (an image file's rows, read
// there straight), where other images are copied from memory.
class FrameWriter {
 public:
  virtual ~FrameWriter() = default;
  // Writes the 512 x 480 grey image into `frame`.
  virtual void WriteInto(std::uint8_t* frame) const = 0;
};

struct FrameStore {
  // Grey frame memory n, or null while it does not exist. 0 is the camera frame and always exists;
  // 1 to 15 exist while AllocFrameMemory has handed them out.
  std::array<FrameBuffer, kFrameCount> gray;
  // Binary frame memory n (one bit per pixel, 32-bit words, leftmost pixel in the top bit);
  // 0 always exists, 1 to 15 with the grey frame memory of the same handle (AllocFrameMemory
  // hands out both, FreeFrameMemory returns both).
  std::array<FrameBuffer, kFrameCount> binary;
  int currentGray = 0;    // handle -1 names this grey frame memory
  int currentBinary = 0;  // and this binary one
  int handedOut = 0;      // frame memories allocated and not freed

  // -1: the current one; null when it does not exist. Frame memory 0 has received the camera's
  // incoming image first. Every reader and writer of a grey frame memory, the program through
  // its address included, comes by here.
  std::uint8_t* Gray(int handle) const;
  // The grey frame memory a handle names (-1: the current one), or -1 when it does not exist.
  int GrayIndex(int handle) const;
  // Grey frame memory n is new (zeroed as handed out) and nobody has come by Gray for it since:
  // it holds zeros only, and a clear need not write it (its pages stay untouched).
  bool Untouched(int n) const { return untouched_[n]; }
  void HandedOut(int n) { untouched_[n] = true; }
  std::uint32_t* Binary(int handle) const;  // likewise (without receiving)

  // While the camera is live, frame memory 0 follows it: the image it is to show is kept here
  // and written into it when anything looks at frame memory 0 (Gray, Receive), so that a live
  // image nobody looks at before the next snap costs no copy.
  void Incoming(std::shared_ptr<const std::vector<std::uint8_t>> image) {
    incoming_ = std::move(image);
    incomingWriter_.reset();
    untouched_[0] = false;
  }
  // The same for an image that writes itself.
  void Incoming(std::shared_ptr<const FrameWriter> image) {
    incomingWriter_ = std::move(image);
    incoming_.reset();
    untouched_[0] = false;
  }
  // Frame memory 0 holds the incoming image, if any (for a command that reaches frame memory
  // by an address).
  void Receive() const {
    if (incoming_ || incomingWriter_) ReceiveIncoming();
  }

 private:
  void ReceiveIncoming() const;
  // Receiving changes nothing any reader can tell apart: const readers may.
  mutable std::shared_ptr<const std::vector<std::uint8_t>> incoming_;
  mutable std::shared_ptr<const FrameWriter> incomingWriter_;
  mutable std::array<bool, kFrameCount> untouched_{};
};

struct BlockStore {
  // Blocks handed out and not returned, by address. Their entries come from a pool of their own:
  // the program takes and returns some blocks in every run, which then needs no allocation.
  std::pmr::unsynchronized_pool_resource entries;
  std::pmr::map<std::uintptr_t, size_t> live{&entries};
  int requests = 0;    // requests so far
  int failAfter = -1;  // requests after the first N are refused (-1: none)
  int failAt = -1;     // this one request (1-based) is refused (-1: none)
  int handedOut = 0;
  int returned = 0;
  int refused = 0;
  int badReleases = 0;  // releases of addresses that were not handed out
};

}  // namespace sim
