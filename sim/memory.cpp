// Frame memories, screen size and tracked memory blocks.
#include "memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "board_state.h"
#include "dispatch.h"

namespace sim {
namespace {

// The frame region: the blocks of every grey and binary frame memory a board can have, in one
// mapping reserved at the first use and kept for the life of the process (its pages cost nothing
// until written), in transparent huge pages where the kernel gives them. The frame memories a run
// writes (0, the application's work frame and their binary ones) then lie in one 2 MiB page that
// faults in once, instead of some 140 faults of 4 KiB pages, each about 1 us in a virtual machine.
// A block that was never handed out is zero as the kernel gave it and is not written; one handed
// out again is cleared. The board is used by one thread at a time, and so is the region.
class FrameRegion {
 public:
  // A zeroed block of the kind, or null when the region has no free one.
  std::uint8_t* Take(bool binary) {
    if (!Reserved()) return nullptr;
    for (int n = 0; n < kFrameCount; ++n) {
      Slot& s = slots_[binary][n];
      if (s.lent) continue;
      std::uint8_t* p = Address(binary, n);
      if (s.used) std::memset(p, 0, binary ? kBinaryBytes : kGrayBytes);
      s.lent = s.used = true;
      return p;
    }
    return nullptr;
  }
  // Takes a block back; false when `p` is not one of the region's.
  bool Give(void* p) {
    auto* at = static_cast<std::uint8_t*>(p);
    if (!base_ || at < base_ || at >= base_ + kBytes) return false;
    bool binary = at < base_ + kGrayOffset;
    std::size_t offset = binary ? at - base_ : at - base_ - kGrayOffset;
    slots_[binary][offset / (binary ? kBinaryBytes : kGrayBytes)].lent = false;
    return true;
  }

 private:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static constexpr std::size_t kGrayOffset = kFrameCount * kBinaryBytes;  // binary blocks first
  static constexpr std::size_t kBytes = kGrayOffset + kFrameCount * kGrayBytes;

  struct Slot {
    bool lent = false;  // handed out and not given back
    bool used = false;  // handed out before: may have been written
  };

  std::uint8_t* Address(bool binary, int n) const {
    return binary ? base_ + n * kBinaryBytes : base_ + kGrayOffset + n * kGrayBytes;
  }

  // Maps the region (once), aligned to a huge page; false when it cannot be had.
  bool Reserved() {
    if (base_ || failed_) return base_ != nullptr;
    std::size_t span = kBytes + kHugePage;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      failed_ = true;
      return false;
    }
    auto* start = static_cast<std::uint8_t*>(p);
    auto misaligned = reinterpret_cast<std::uintptr_t>(start) % kHugePage;
    std::size_t before = misaligned ? kHugePage - misaligned : 0;
    base_ = start + before;
    if (before) munmap(start, before);  // the mapping beyond the region's ends goes back
    munmap(base_ + kBytes, span - before - kBytes);
    madvise(base_, kBytes, MADV_HUGEPAGE);  // without them, small pages as elsewhere
    return true;
  }

  std::uint8_t* base_ = nullptr;
  bool failed_ = false;
  Slot slots_[2][kFrameCount] = {};  // [binary][n]
};

// Under the address sanitizer (GCC's macro; clang's feature test) frame memories and zero pages
// are heap blocks exactly as large as asked, so that it sees any read past their end.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPagesOfOwn = false;
#elif defined(__has_feature)
constexpr bool kPagesOfOwn = !__has_feature(address_sanitizer);
#else
constexpr bool kPagesOfOwn = true;
#endif
// Trivially destroyed, so that the boards that go when the process ends still find it.
constinit FrameRegion frameRegion;

// The first blocks of zero pages (a board's worth) come from static storage, zero as the program
// starts and costing nothing until touched: a process that makes one board maps and unmaps
// nothing for them. They are not handed out again; later blocks are mappings of their own. Like
// the region, used by one thread at a time.
class FirstZeroPages {
 public:
  void* Take(size_t bytes) {
    size_t pages = (bytes + kPage - 1) / kPage * kPage;
    if (pages > sizeof store_ - used_) return nullptr;
    void* p = store_ + used_;
    used_ += pages;
    return p;
  }
  bool Holds(const void* p) const { return p >= store_ && p < store_ + sizeof store_; }

 private:
  static constexpr size_t kPage = 4096;
  alignas(kPage) std::uint8_t store_[size_t{1280} << 10] = {};  // a board takes some 1,060 KiB
  size_t used_ = 0;
};
constinit FirstZeroPages firstZeroPages;

FrameBuffer FrameOfRegion(bool binary) {
  std::uint8_t* p = kPagesOfOwn ? frameRegion.Take(binary) : nullptr;
  return p ? FrameBuffer(p) : AllocateFrameBuffer(binary ? kBinaryBytes : kGrayBytes);
}

}  // namespace

void AlignedFree::operator()(void* p) const {
  if (!frameRegion.Give(p)) std::free(p);
}

FrameBuffer AllocateFrameBuffer(size_t bytes) {
  // std::aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes become (100
  // + 63) / 64 * 64 = 128; the padding is zeroed too.
  size_t rounded = (bytes + 63) / 64 * 64;
  auto* p = static_cast<std::uint8_t*>(std::aligned_alloc(64, rounded));
  std::memset(p, 0, rounded);
  return FrameBuffer(p);
}

void* AllocateZeroPages(size_t bytes) {
  if (!kPagesOfOwn) {
    void* p = std::calloc(1, bytes);
    if (!p) throw std::bad_alloc();
    return p;
  }
  if (void* p = firstZeroPages.Take(bytes)) return p;
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

void ReleaseZeroPages(void* p, size_t bytes) {
  if (!kPagesOfOwn)
    std::free(p);
  else if (p && !firstZeroPages.Holds(p))
    munmap(p, bytes);
}

FrameBuffer AllocateGrayFrame() {
  return FrameOfRegion(false);
}

FrameBuffer AllocateBinaryFrame() {
  return FrameOfRegion(true);
}

std::uint8_t* FrameStore::Gray(int handle) const {
  if (handle == -1) handle = currentGray;
  if (handle < 0 || handle >= kFrameCount) return nullptr;
  if (handle == 0) Receive();
  untouched_[handle] = false;
  return gray[handle].get();
}

int FrameStore::GrayIndex(int handle) const {
  if (handle == -1) handle = currentGray;
  return handle >= 0 && handle < kFrameCount && gray[handle] ? handle : -1;
}

void FrameStore::ReceiveIncoming() const {
  if (incoming_)
    std::memcpy(gray[0].get(), incoming_->data(), kGrayBytes);
  else
    incomingWriter_->WriteInto(gray[0].get());
  incoming_.reset();
  incomingWriter_.reset();
}

std::uint32_t* FrameStore::Binary(int handle) const {
  if (handle == -1) handle = currentBinary;
  if (handle < 0 || handle >= kFrameCount) return nullptr;
  return reinterpret_cast<std::uint32_t*>(binary[handle].get());
}

namespace {

std::intptr_t Address(const void* p) {
  return reinterpret_cast<std::intptr_t>(p);
}

std::int32_t GetFrameAddress(Board& b, Words w) {
  return Answer(w, Address(b.frames.Gray(Int(w, 1))));
}

std::int32_t GetBinaryAddress(Board& b, Words w) {
  return Answer(w, Address(b.frames.Binary(Int(w, 1))));
}

std::int32_t AllocFrameMemory(Board& b, Words w) {
  if (b.frames.handedOut >= b.settings.frameMemories) return Answer(w, -1);
  for (int n = 1; n < kFrameCount; ++n) {
    if (!b.frames.gray[n]) {
      b.frames.gray[n] = AllocateGrayFrame();
      b.frames.binary[n] = AllocateBinaryFrame();
      b.frames.HandedOut(n);
      ++b.frames.handedOut;
      return Answer(w, n);
    }
  }
  return Answer(w, -1);
}

std::int32_t FreeFrameMemory(Board& b, Words w) {
  int n = Int(w, 1);
  if (n < 1 || n >= kFrameCount || !b.frames.gray[n]) return Answer(w, -1);
  b.frames.gray[n].reset();
  b.frames.binary[n].reset();
  --b.frames.handedOut;
  // A freed frame must not stay current, or handle -1 would resolve to an empty entry; the
  // selection falls back to frame 0.
  if (b.frames.currentGray == n) b.frames.currentGray = 0;
  if (b.frames.currentBinary == n) b.frames.currentBinary = 0;
  return Answer(w, 0);
}

std::int32_t GetCurrentGrayFrame(Board& b, Words w) {
  return Answer(w, b.frames.currentGray);
}
std::int32_t GetCurrentBinaryFrame(Board& b, Words w) {
  return Answer(w, b.frames.currentBinary);
}

// 315 and 316: make a grey or binary frame memory the current one; -1 when it does not exist.
std::int32_t SelectGrayFrame(Board& b, Words w) {
  // The handle -1 is refused here, as a selection needs an actual number.
  int n = Int(w, 1);
  if (n < 0 || n >= kFrameCount || !b.frames.gray[n]) return Answer(w, -1);
  b.frames.currentGray = n;
  return Answer(w, 0);
}

std::int32_t SelectBinaryFrame(Board& b, Words w) {
  int n = Int(w, 1);
  if (n < 0 || n >= kFrameCount || !b.frames.binary[n]) return Answer(w, -1);
  b.frames.currentBinary = n;
  return Answer(w, 0);
}

std::int32_t FrameWidth(Board&, Words w) {
  return Answer(w, kFrameWidth);
}
std::int32_t FrameHeight(Board&, Words w) {
  return Answer(w, kFrameHeight);
}
std::int32_t ScreenWidth(Board&, Words w) {
  return Answer(w, kScreenWidth);
}
std::int32_t ScreenHeight(Board&, Words w) {
  return Answer(w, kScreenHeight);
}

// 320 and 322: a block of at least the count from the host's memory service, tracked.
std::int32_t AllocBlock(Board& b, Words w) {
  BlockStore& s = b.blocks;
  int request = ++s.requests;
  // A count the board's 32-bit word cannot hold, or a negative one, is refused, and so is one
  // beyond what the board's memory could ever give.
  std::intptr_t count = w[1];
  bool absurd = count < 0 || count > kLargestBlock;
  // Requests are numbered from the counter just raised, refused ones included. With failAfter 3,
  // requests 1 to 3 may pass and 4 onwards fail; a negative failAfter sets no limit. failAt
  // refuses that single request.
  bool refused = absurd || (s.failAfter >= 0 && request > s.failAfter) || request == s.failAt;
  void* p = nullptr;
  // A count of 0 asks for one byte, since malloc(0) may return null and would then count as a
  // refusal.
  if (!refused)
    p = b.services.allocate ? b.services.allocate(static_cast<std::uint32_t>(count ? count : 1))
                            : std::malloc(static_cast<size_t>(count ? count : 1));
  if (!p) {
    ++s.refused;
    return Answer(w, 0);
  }
  // Records the count asked for, so a request for 0 is listed with size 0.
  s.live[reinterpret_cast<std::uintptr_t>(p)] = static_cast<size_t>(count);
  ++s.handedOut;
  return Answer(w, Address(p));
}

// 321 and 323: returns a block; an address that was not handed out is counted and ignored.
std::int32_t FreeBlock(Board& b, Words w) {
  // Only the exact start address matches; one inside a block is not found.
  auto it = b.blocks.live.find(static_cast<std::uintptr_t>(w[1]));
  if (it == b.blocks.live.end()) {
    // Releasing address 0 also answers -1 but is not counted as a bad release.
    if (w[1] != 0) ++b.blocks.badReleases;
    return Answer(w, -1);
  }
  void* p = reinterpret_cast<void*>(it->first);
  if (b.services.release)
    b.services.release(p);
  else
    std::free(p);
  b.blocks.live.erase(it);
  ++b.blocks.returned;
  return Answer(w, 0);
}

std::int32_t ClearBinaryFrame(Board& b, Words w) {
  std::uint32_t* p = b.frames.Binary(Int(w, 1));
  if (!p) return Answer(w, -1);
  std::memset(p, 0, kBinaryBytes);
  b.Changed();
  return Answer(w, 0);
}

std::int32_t ClearGrayFrame(Board& b, Words w) {
  int n = b.frames.GrayIndex(Int(w, 1));
  if (n < 0) return Answer(w, -1);
  if (!b.frames.Untouched(n)) std::memset(b.frames.Gray(n), 0, kGrayBytes);
  b.Changed();
  return Answer(w, 0);
}

// Work and list memory share their handlers and one map, so a block taken by either command can be
// returned by the other.
const CommandHandler kHandlers[] = {
    {Cmd::GetFrameAddress, GetFrameAddress},
    {Cmd::GetBinaryAddress, GetBinaryAddress},
    {Cmd::AllocFrameMemory, AllocFrameMemory},
    {Cmd::FreeFrameMemory, FreeFrameMemory},
    {Cmd::GetCurrentGrayFrame, GetCurrentGrayFrame},
    {Cmd::GetCurrentBinaryFrame, GetCurrentBinaryFrame},
    {Cmd::SelectGrayFrame, SelectGrayFrame},
    {Cmd::SelectBinaryFrame, SelectBinaryFrame},
    {Cmd::GetFrameWidth, FrameWidth},
    {Cmd::GetFrameHeight, FrameHeight},
    {Cmd::AllocWorkMemory, AllocBlock},
    {Cmd::FreeWorkMemory, FreeBlock},
    {Cmd::AllocListMemory, AllocBlock},
    {Cmd::FreeListMemory, FreeBlock},
    {Cmd::BoardCommand326, ScreenWidth},
    {Cmd::BoardCommand327, ScreenHeight},
    {Cmd::ClearBinaryFrame, ClearBinaryFrame},
    {Cmd::ClearGrayFrame, ClearGrayFrame},
};

}  // namespace

const CommandTable kMemoryCommands = kHandlers;

}  // namespace sim
