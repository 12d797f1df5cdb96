// Image files: the kind of a file, the decoder for it, and the image files of a folder.
#include "image_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "file_limits.h"

namespace media {
namespace {

namespace fs = std::filesystem;

// The extension of the path's file name in lower case, as std::filesystem tells it (from the
// name's last dot; none for ".", "..", a name whose only dot leads it, or a path ending in a
// separator), without building a path: the batch asks it of every image file.
std::string Extension(const std::string& path) {
  std::string_view name = path;
  name.remove_prefix(name.find_last_of('/') + 1);  // npos + 1 is 0
  const std::size_t dot = name.rfind('.');
  // For "a.tar.PNG" the last dot is at 5, which leaves ".PNG" and in the end ".png"; for
  // "/img/.png" the name's dot is at 0, so there is no extension.
  if (name == "." || name == ".." || dot == std::string_view::npos || dot == 0) return "";
  std::string ext(name.substr(dot));
  // tolower is defined only for unsigned char values and EOF, and a byte of a UTF-8 name can be
  // negative as a plain char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The extensions must be given in lower case with their dot, since they are compared whole; a name
// without one yields "", which matches none of them.
bool HasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
  std::string ext = Extension(path);
  return std::any_of(extensions.begin(), extensions.end(), [&](const char* e) { return ext == e; });
}

// The length is passed in because a magic may hold a zero byte: taken as a C string, "MM\0*" would
// end after two bytes.
bool StartsWith(const std::string& bytes, const char* magic, std::size_t n) {
  return bytes.size() >= n && bytes.compare(0, n, magic, n) == 0;
}

using Decoder = bool (*)(const std::string&, GreyFrame&, std::string&);

// The decoders by the first bytes of their files.
struct Kind {
  const char* name;
  const char* magic;
  // Counted by hand, zero bytes included; it has to follow any change of `magic`.
  std::size_t magicBytes;
  Decoder decode;
};
// No magic here is the start of another, so the order of the entries does not matter. A new one
// that breaks this must stand after the longer one.
const Kind kKinds[] = {
    {"PNG", "\x89PNG\r\n\x1a\n", 8, DecodePng},
    {"JPEG", "\xff\xd8\xff", 3, DecodeJpeg},
    {"TIFF", "II*\0", 4, DecodeTiff},
    {"TIFF", "MM\0*", 4, DecodeTiff},
    {"PGM", "P5", 2, DecodePnm},
    {"PPM", "P6", 2, DecodePnm},
    {"PBM", "P1", 2, DecodePnm},
    {"PGM", "P2", 2, DecodePnm},
    {"PPM", "P3", 2, DecodePnm},
    {"PBM", "P4", 2, DecodePnm},
};

bool DecodeRaw(const std::string& bytes, std::vector<std::uint8_t>& frame, std::string& error) {
  if (bytes.size() != kFrameBytes) {
    error = "a raw frame has 512 x 480 = 245760 bytes, not " + std::to_string(bytes.size());
    return false;
  }
  // Replaces whatever the frame held; the size check above makes the result exactly one frame.
  frame.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace

bool DecodeFrame(const std::string& bytes, const std::string& name, Region region,
                 std::vector<std::uint8_t>& frame, std::string& error, Extent* extent) {
  // Set to the whole frame first, which is already right for both raw paths; only a decoded image
  // changes it.
  if (extent) *extent = Extent{};
  if (IsRawName(name)) return DecodeRaw(bytes, frame, error);
  for (const Kind& k : kKinds) {
    if (!StartsWith(bytes, k.magic, k.magicBytes)) continue;
    GreyFrame grey(region);
    std::string why;
    if (!k.decode(bytes, grey, why)) {
      // A size refusal is passed on bare, because the file itself may be readable; other reasons
      // get the kind in front, as in "cannot read PNG: ...".
      error = grey.SizeRefused() ? why : std::string("cannot read ") + k.name + ": " + why;
      // Once the first bytes match, the decoder's refusal is final: the file is not tried as a raw
      // frame by its size.
      return false;
    }
    if (extent) *extent = grey.ImageExtent();
    frame = grey.Take();
    return true;
  }
  if (bytes.size() == kFrameBytes) return DecodeRaw(bytes, frame, error);
  error = bytes.empty() ? "the file is empty"
                        : "not an image file (PNG, JPEG, TIFF, PBM, PGM, PPM or a raw 512 x 480 "
                          "frame)";
  return false;
}

namespace {

// LoadFrame from the open file.
bool LoadOpenFrame(const std::string& path, const OpenFile& file, Region region,
                   std::vector<std::uint8_t>& frame, std::string& error, Extent* extent) {
  GreyFrame grey(region);
  // The swap leaves `frame` empty, and it stays so if the load fails; a caller cannot count on its
  // earlier picture after an error.
  grey.Pixels().swap(frame);  // its memory, for a PGM read in place
  // False here is not an error, only a sign to take the general way below, which also finds the
  // reason if the file is bad.
  if (!IsRawName(path) && ReadGreyPgmInPlace(file.fd, file.size, grey)) {
    if (extent) *extent = grey.ImageExtent();
    frame = grey.Take();
    return true;
  }
  std::string bytes;
  return ReadOpenFile(file, kMaxFileBytes, bytes, error) &&
         DecodeFrame(bytes, path, region, frame, error, extent);
}

bool Open(const std::string& path, bool listed, OpenFile& file, std::string& error) {
  return (listed ? OpenListed : OpenBounded)(path, kMaxFileBytes, file, error);
}

}  // namespace

bool LoadFrame(const std::string& path, Region region, std::vector<std::uint8_t>& frame,
               std::string& error, Extent* extent, bool listed) {
  OpenFile file;
  return Open(path, listed, file, error) && LoadOpenFrame(path, file, region, frame, error, extent);
}

bool LoadFrameOrRows(const std::string& path, Region region, std::vector<std::uint8_t>& frame,
                     FrameRows& rows, bool& inRows, std::string& error, Extent* extent,
                     bool listed) {
  // Cleared before anything can fail, so that `rows` counts only when this call has set it to
  // true.
  inRows = false;
  // Opened straight into `rows`, so that the descriptor is still there for ReadInto after this
  // call returns.
  OpenFile& file = rows.file_;
  if (!Open(path, listed, file, error)) return false;
  GreyFrame grey(region);
  // Only a whole frame can wait in the file. A PGM of 512 x 300 needs its lower 180 rows filled,
  // which ReadInto does not do, so it is decoded now.
  if (!IsRawName(path) && PlaceGreyPgmRows(file.fd, file.size, grey, rows.rows_) &&
      grey.ImageExtent().Whole()) {
    // Kept for ReadInto, which loads the file again by its path and region if the rows can no
    // longer be read as placed.
    rows.path_ = path;
    rows.region_ = region;
    if (extent) *extent = grey.ImageExtent();
    inRows = true;
    return true;
  }
  return LoadOpenFrame(path, file, region, frame, error, extent);
}

bool FrameRows::ReadInto(std::uint8_t* frame, std::string& error) const {
  if (ReadGreyPgmRows(file_.fd, rows_, frame)) return true;
  std::vector<std::uint8_t> whole;
  Extent extent;
  // Opens the path anew instead of using the kept descriptor, so it sees the file that now has
  // this name.
  if (!LoadFrame(path_, region_, whole, error, &extent)) return false;
  // The caller was promised a whole frame, so a smaller image is refused even though it decodes.
  if (!extent.Whole()) {
    error = "the file changed while it was measured";
    return false;
  }
  std::memcpy(frame, whole.data(), kFrameBytes);
  return true;
}

bool IsRawName(const std::string& path) {
  return HasExtension(path, {".raw", ".dat"});
}

// Picks what a listing shows, not how a file is decoded: a PNG named .jpg is still read as a PNG.
bool IsImageName(const std::string& path) {
  return HasExtension(path, {".png", ".jpg", ".jpeg", ".tif", ".tiff", ".pbm", ".pgm", ".ppm",
                             ".pnm", ".raw", ".dat"});
}

bool IsVideoName(const std::string& path) {
  return HasExtension(path, {".mp4", ".mkv", ".avi", ".mov", ".webm", ".mpg", ".mpeg", ".m4v",
                             ".ogv", ".y4m", ".nut"});
}

namespace {

// Lists `folder` into `entries`; false with the reason when it cannot be read.
bool ListInto(const fs::path& folder, bool recursive, std::vector<FolderEntry>& entries,
              std::string& error) {
  std::error_code ec;
  // With an error code the iterator does not throw; a failed open or increment sets `ec` and ends
  // the loop.
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    // Kept apart from `ec`, so that one entry whose type cannot be told does not end the listing.
    std::error_code type;
    // The entry's own type as the listing gave it (no look at the file unless it had none).
    const bool link = e.is_symlink(type);
    std::string path = e.path().string();
    // Links are left out, so a link to a parent folder cannot make the recursion endless. Without
    // `recursive` a folder ends here too and is not listed, whatever its name.
    if (!link && e.is_directory(type)) {
      std::string why;
      // What the inner folder gave before it failed stays in `entries`, next to the entry with the
      // reason.
      if (recursive && !ListInto(e.path(), true, entries, why)) entries.push_back({path, why});
    } else if (IsImageName(path) && !link && e.is_regular_file(type)) {
      entries.push_back({std::move(path), "", true});
    } else if (IsImageName(path) && !fs::is_directory(e.status(type))) {
      // Asked before the entry is built, since its first member moves `path` away.
      std::string problem = NotARegularFile(path);
      entries.push_back({std::move(path), std::move(problem)});
    }
  }
  if (!ec) return true;
  error = "cannot read the folder " + folder.string() + ": " + ec.message();
  return false;
}

}  // namespace

bool ListFolder(const std::string& folder, bool recursive, std::vector<FolderEntry>& entries,
                std::string& error) {
  // A list of its own, so that a failure leaves `entries` as it was and the sort does not touch
  // what the caller had there.
  std::vector<FolderEntry> found;
  if (!ListInto(folder, recursive, found, error)) return false;
  // Byte order of the full paths, not number order: "img10.png" comes before "img2.png".
  std::sort(found.begin(), found.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.path < b.path; });
  entries.insert(entries.end(), found.begin(), found.end());
  return true;
}

bool ListImages(const std::string& folder, bool recursive, std::vector<std::string>& files,
                std::string& error) {
  std::vector<FolderEntry> entries;
  if (!ListFolder(folder, recursive, entries, error)) return false;
  for (const FolderEntry& e : entries) files.push_back(e.path);
  return true;
}

}  // namespace media
