// The file store: files of the fixed-image store FS0 and image loading.
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "board_state.h"
#include "dispatch.h"
#include "json.h"
#include "media.h"
#include "sjis.h"

namespace sim {
namespace {

// Whether a byte follows a Shift-JIS lead byte as its second byte.
bool IsSjisTrail(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Whether a byte is a character of its own in a name: printable ASCII other than the separators
// '/', the backslash and ':', or a half-width katakana.
bool IsNameByte(unsigned char c) {
  if (c == '/' || c == '\\' || c == ':') return false;
  return (c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xDF);
}

// Whether NAME is one file name directly inside the store's folder: decoded as Shift-JIS, every
// character is a printable single byte other than a separator, or a lead byte with its trail
// byte (a trail byte 0x5C is part of its character, never a separator); not only dots.
bool IsPlainName(const std::string& name) {
  constexpr size_t kLongestName = 255;
  if (name.empty() || name.size() > kLongestName) return false;
  if (name.find_first_not_of('.') == std::string::npos) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (IsSjisLead(c)) {
      if (i + 1 == name.size() || !IsSjisTrail(static_cast<unsigned char>(name[i + 1])))
        return false;
      ++i;
    } else if (!IsNameByte(c)) {
      return false;
    }
  }
  return true;
}

// Opens a file of the store: never through a symbolic link, only a regular file (a device, a
// pipe or a folder under a plain name is no image). False with the reason.
bool OpenInStore(const std::string& path, media::OpenFile& file, std::string& error) {
  // A plain name has no separator: only its last part could be a link, and that is not followed.
  file.fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (file.fd < 0) {
    error = errno == ELOOP ? "a symbolic link (the store opens only the files in its folder)"
                           : std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
    return false;
  }
  file.size = std::size_t(st.st_size);
  return true;
}

// A refused file: standard error and the trace of the command say which and why. Answers 0.
std::int32_t Refuse(Board& b, Words w, const char* name, const std::string& why) {
  std::string shown = name ? SjisToUtf8(name) : "(no name)";
  std::fprintf(stderr, "board: %s: %s\n", shown.c_str(), why.c_str());
  b.trace.Note("error", JsonQuote(why));
  return Answer(w, 0);
}

bool StartsWithStore(const std::string& name) {
  static const char kPrefix[] = "\\FS0\\";
  if (name.size() < 5) return false;
  for (int i = 0; i < 5; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != kPrefix[i]) return false;
  return true;
}

const media::OpenFile* OpenFile(Board& b, int handle) {
  auto it = b.files.open.find(handle);
  return it == b.files.open.end() ? nullptr : it->second.get();
}

// Whether [at, at + bytes) lies inside [start, start + size).
bool Inside(std::uintptr_t at, size_t bytes, std::uintptr_t start, size_t size) {
  return at >= start && at - start <= size && bytes <= size - (at - start);
}

// The destination range lies inside a frame memory or a memory block handed out.
bool IsBoardMemory(const Board& b, std::uintptr_t at, size_t bytes) {
  for (int n = 0; n < kFrameCount; ++n) {
    const std::uint8_t* gray = b.frames.Gray(n);  // frame memory 0 with the live image in it
    const std::uint32_t* binary = b.frames.Binary(n);
    if (gray && Inside(at, bytes, reinterpret_cast<std::uintptr_t>(gray), kGrayBytes)) return true;
    if (binary && Inside(at, bytes, reinterpret_cast<std::uintptr_t>(binary), kBinaryBytes))
      return true;
  }
  auto it = b.blocks.live.upper_bound(at);
  if (it == b.blocks.live.begin()) return false;
  --it;
  return Inside(at, bytes, it->first, it->second);
}

constexpr char kRefusedName[] = "not a single file name in the store \\FS0\\";

std::int32_t FileOpen(Board& b, Words w) {
  std::string path, error;
  const char* name = Ptr<const char>(w, 1);
  const char* mode = Ptr<const char>(w, 2);
  std::string m = mode ? mode : "";
  if (!HostPathOf(b.files, name, path)) return Refuse(b, w, name, kRefusedName);
  if (m != "R" && m != "r" && m != "RB" && m != "rb")
    return Refuse(b, w, name, "the store is read-only (mode " + m + ")");
  auto f = std::make_unique<media::OpenFile>();
  if (!OpenInStore(path, *f, error)) return Refuse(b, w, name, error);
  int handle = b.files.nextHandle++;
  b.files.open[handle] = std::move(f);
  return Answer(w, handle);
}

std::int32_t FileClose(Board& b, Words w) {
  return Answer(w, b.files.open.erase(Int(w, 1)) ? 0 : -1);
}

// 1110: the length in bytes, -1 for a handle that is not open.
std::int32_t FileLength(Board& b, Words w) {
  const media::OpenFile* f = OpenFile(b, Int(w, 1));
  return Answer(w, f ? static_cast<std::int32_t>(f->size) : -1);
}

// The image the file holds for `bytes` bytes of board memory: the file itself when it has exactly
// that size, else, for one grey frame, the image file decoded. False with the reason.
bool ImageOf(const std::string& path, const media::OpenFile& file, size_t bytes, std::string& image,
             std::string& error) {
  bool frame = bytes == kGrayBytes;
  if (file.size != bytes && (!frame || media::IsRawName(path))) {
    error = "the file has " + std::to_string(file.size) + " bytes, not the " +
            std::to_string(bytes) + " asked for";
    return false;
  }
  if (!media::ReadOpenFile(file, std::max(bytes, media::kMaxFileBytes), image, error)) return false;
  if (image.size() == bytes) return true;
  std::vector<std::uint8_t> grey;
  if (!media::DecodeFrame(image, path, {}, grey, error)) return false;
  image.assign(grey.begin(), grey.end());
  return true;
}

// 1111 (name, destination, byte count): 1 when the whole image was read into the destination;
// otherwise 0 and the destination as it was.
std::int32_t LoadImageFile(Board& b, Words w) {
  std::string path, error, image;
  const char* name = Ptr<const char>(w, 1);
  int bytes = Int(w, 3);
  auto at = static_cast<std::uintptr_t>(w[2]);
  if (!HostPathOf(b.files, name, path)) return Refuse(b, w, name, kRefusedName);
  if (bytes <= 0 || !IsBoardMemory(b, at, size_t(bytes)))
    return Refuse(b, w, name, "the destination is not board memory of that size");
  media::OpenFile file;
  if (!OpenInStore(path, file, error) || !ImageOf(path, file, size_t(bytes), image, error))
    return Refuse(b, w, name, error);
  std::memcpy(reinterpret_cast<void*>(at), image.data(), size_t(bytes));
  b.Changed();
  return Answer(w, 1);
}

const CommandHandler kHandlers[] = {
    {Cmd::FileOpen, FileOpen},
    {Cmd::FileClose, FileClose},
    {Cmd::FileLength, FileLength},
    {Cmd::LoadImageFile, LoadImageFile},
};

}  // namespace

bool HostPathOf(const FileStore& store, const char* name, std::string& path) {
  if (!name) return false;
  std::string board = name;
  if (!StartsWithStore(board)) return false;
  std::string plain = board.substr(5);
  if (!IsPlainName(plain)) return false;
  path = store.fs0.empty() ? plain : (std::filesystem::path(store.fs0) / plain).string();
  return true;
}

const CommandTable kFileCommands = kHandlers;

}  // namespace sim
