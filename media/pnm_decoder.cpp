// PBM, PGM and PPM, binary (P4, P5, P6) or plain (P1, P2, P3), up to 16 bits, read by libnetpbm;
// samples scaled to 16 bits so that every depth takes the one rounding to 8. The file must hold
// exactly one image (a plain one may end in white space).
#include <sys/uio.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "file_limits.h"
#include "image_files.h"
#include "netpbm_library.h"

namespace media {
namespace {

// libnetpbm reports an error by a message and a jump back to the caller's jump buffer; the message
// is kept here instead of being printed.
char netpbmError[256];
void KeepError(const char* message) {
  std::snprintf(netpbmError, sizeof netpbmError, "%s", message);
}

// Opens the library and sets it up, once; false with the reason when it cannot be had.
bool PrepareLibrary(std::string& error) {
  static bool prepared = false;
  if (prepared) return true;
  if (!LoadNetpbm(error)) return false;
  pm_init("zarnekto", 0);
  pm_setusererrormsgfn(KeepError);
  prepared = true;
  return true;
}

// The header, or the next row, through the library. Only its C frames lie between the setjmp and
// its jump, so nothing that needs unwinding is skipped.
bool ReadHeader(FILE* file, struct pam* pam) {
  jmp_buf jump, *saved = nullptr;
  pm_setjmpbufsave(&jump, &saved);
  volatile bool ok = false;
  if (setjmp(jump) == 0) {
    pnm_readpaminit(file, pam, sizeof(struct pam));
    ok = true;
  }
  pm_setjmpbuf(saved);
  return ok;
}
bool ReadRow(struct pam* pam, tuple* row) {
  jmp_buf jump, *saved = nullptr;
  pm_setjmpbufsave(&jump, &saved);
  volatile bool ok = false;
  if (setjmp(jump) == 0) {
    pnm_readpamrow(pam, row);
    ok = true;
  }
  pm_setjmpbuf(saved);
  return ok;
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// The header of a PNM in memory, through the library; false when it has none it reads (the
// library's message kept for the caller).
bool ReadHeaderOf(const char* bytes, std::size_t size, struct pam* pam, long* end) {
  std::string error;
  if (!PrepareLibrary(error)) return false;
  std::unique_ptr<FILE, FileCloser> file(fmemopen(const_cast<char*>(bytes), size, "rb"));
  if (!file || !ReadHeader(file.get(), pam)) return false;
  *end = std::ftell(file.get());
  return true;
}

// The samples of one row as the frame takes them: bytes when the image has 8 bits, otherwise
// scaled to 16 bits through a table of every sample value.
class RowSamples {
 public:
  explicit RowSamples(const struct pam& pam)
      : width_(pam.width),
        depth_(pam.depth),
        bytes_(pam.maxval == 255),
        values_(width_ * depth_),
        bytesRow_(width_ * depth_) {
    if (bytes_) return;
    scale_.resize(pam.maxval + 1);
    for (sample v = 0; v <= pam.maxval; ++v)
      scale_[v] = static_cast<std::uint16_t>((v * 65535 + pam.maxval / 2) / pam.maxval);
  }
  void Give(GreyFrame& frame, int y, const tuple* row) {
    if (bytes_) return Give(frame, y, row, bytesRow_, 8, [](sample v) { return std::uint8_t(v); });
    Give(frame, y, row, values_, 16, [this](sample v) { return scale_[v]; });
  }

 private:
  template <typename T, typename Scale>
  void Give(GreyFrame& frame, int y, const tuple* row, std::vector<T>& out, int bits, Scale scale) {
    T* o = out.data();
    for (std::size_t x = 0; x < width_; ++x)
      for (int c = 0; c < depth_; ++c) *o++ = scale(row[x][c]);
    frame.Row(y, out.data(), depth_, bits);
  }

  std::size_t width_;
  int depth_;
  bool bytes_;
  std::vector<std::uint16_t> values_, scale_;
  std::vector<std::uint8_t> bytesRow_;
};

// 8-bit grey samples are the pixels themselves: once the library has read the header, those rows
// are taken straight from the bytes after it (the library would widen every byte to a tuple
// first), and the stream is moved past them.
bool ReadGreyBytes(FILE* file, const std::string& s, const struct pam& pam, GreyFrame& frame,
                   std::string& error) {
  long at = std::ftell(file);
  std::size_t width = std::size_t(pam.width), left = at < 0 ? 0 : s.size() - std::size_t(at);
  if (left < width * std::size_t(pam.height)) {
    error = "the samples end early, in row " + std::to_string(left / width);
    return false;
  }
  const auto* rows = reinterpret_cast<const std::uint8_t*>(s.data()) + at;
  for (int y = frame.FirstRow(); y <= frame.LastRow(); ++y) frame.Row(y, rows + y * width, 1, 8);
  return std::fseek(file, long(width) * pam.height, SEEK_CUR) == 0;
}

// Every other depth through the library's rows.
bool ReadTuples(const struct pam& pam, GreyFrame& frame, std::string& error) {
  struct pam p = pam;
  tuple* row = pnm_allocpamrow(&p);
  RowSamples samples(p);
  bool ok = true;
  for (int y = 0; ok && y < p.height; ++y) {
    ok = ReadRow(&p, row);
    if (ok && y >= frame.FirstRow() && y <= frame.LastRow()) samples.Give(frame, y, row);
  }
  pnm_freepamrow(row);
  if (!ok) error = netpbmError;
  return ok;
}

// Reads every row (so that a short file is an error), hands those inside the frame on, and
// refuses bytes after the last row.
bool ReadRows(FILE* file, const std::string& s, const struct pam& pam, GreyFrame& frame,
              std::string& error) {
  bool greyBytes = pam.format == RPGM_FORMAT && pam.maxval == 255;  // binary 8-bit grey
  if (!(greyBytes ? ReadGreyBytes(file, s, pam, frame, error) : ReadTuples(pam, frame, error)))
    return false;
  long end = std::ftell(file);
  bool plain = s[1] >= '1' && s[1] <= '3';
  if (plain && end >= 0 && s.find_first_not_of(" \t\r\n", std::size_t(end)) == std::string::npos)
    return true;
  if (end < 0 || std::size_t(end) != s.size()) {
    error = "bytes after the image (" + std::to_string(s.size() - std::size_t(end)) + ")";
    return false;
  }
  return true;
}

// The first bytes of a file that the header of a PGM read in place must end within.
constexpr std::size_t kHeadBytes = 512;

}  // namespace

bool PlaceGreyPgmRows(int fd, std::size_t fileSize, GreyFrame& frame, PgmRows& rows) {
  char head[kHeadBytes];
  ssize_t n = pread(fd, head, sizeof head, 0);
  struct pam pam {};
  long at = 0;
  if (n < 2 || head[0] != 'P' || head[1] != '5' || !ReadHeaderOf(head, std::size_t(n), &pam, &at))
    return false;
  // The header must end before the bytes read do (a number cut at their end reads as smaller).
  std::size_t width = std::size_t(pam.width), height = std::size_t(pam.height);
  if (pam.depth != 1 || pam.maxval != 255 || width != kFrameWidth || at <= 0 || at >= n ||
      std::size_t(at) + width * height != fileSize)
    return false;
  std::string error;
  if (!frame.Place(pam.width, pam.height, error)) return false;
  rows.from = off_t(at) + off_t(frame.FirstRow()) * off_t(width);
  rows.bytes = width * std::size_t(frame.ImageExtent().height);
  rows.fileSize = fileSize;
  return true;
}

bool ReadGreyPgmRows(int fd, const PgmRows& rows, std::uint8_t* into) {
  // The file must not have grown since: where the rows end it, the byte after them is asked for
  // in the same read, and none may come.
  const ssize_t bytes = ssize_t(rows.bytes);
  char beyond;
  if (std::size_t(rows.from) + rows.bytes == rows.fileSize) {
    iovec parts[2] = {{into, rows.bytes}, {&beyond, 1}};
    return preadv(fd, parts, 2, rows.from) == bytes;
  }
  return pread(fd, into, rows.bytes, rows.from) == bytes &&
         pread(fd, &beyond, 1, off_t(rows.fileSize)) == 0;
}

bool ReadGreyPgmInPlace(int fd, std::size_t fileSize, GreyFrame& frame) {
  PgmRows rows;
  if (!PlaceGreyPgmRows(fd, fileSize, frame, rows)) return false;
  frame.Pixels().resize(kFrameBytes);  // every row is read
  return ReadGreyPgmRows(fd, rows, frame.Pixels().data());
}

bool DecodePnm(const std::string& s, GreyFrame& frame, std::string& error) {
  if (!PrepareLibrary(error)) return false;
  std::unique_ptr<FILE, FileCloser> file(fmemopen(const_cast<char*>(s.data()), s.size(), "rb"));
  if (!file) {
    error = "cannot open the bytes as a stream";
    return false;
  }
  struct pam pam {};
  if (!ReadHeader(file.get(), &pam)) {
    error = netpbmError;
    return false;
  }
  if (pam.depth != 1 && pam.depth != 3) {
    error = "depth " + std::to_string(pam.depth) + " is neither grey nor RGB";
    return false;
  }
  if (!frame.Begin(pam.width, pam.height, error)) return false;
  return ReadRows(file.get(), s, pam, frame, error);
}

}  // namespace media
