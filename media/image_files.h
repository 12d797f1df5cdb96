// Image files into the 512 x 480 grey frame (any size: grey_frame.h places it): PNG of every colour
// type and depth, JPEG, TIFF (8 and 16 bits, grey and RGB), PGM and PPM (8 and 16 bits), raw frames
// of 512 x 480 bytes. The kind is told by the file's first bytes (raw: by the name .raw or .dat, or
// by the size).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "grey_frame.h"

namespace media {

// Decodes the bytes of an image file (name: for raw frames and messages) into the frame;
// `extent`, when given, receives the part of the frame the image fills.
bool DecodeFrame(const std::string& bytes, const std::string& name, Region region,
                 std::vector<std::uint8_t>& frame, std::string& error, Extent* extent = nullptr);
// Reads (bounded, regular files only) and decodes an image file. An 8-bit grey PGM as wide as
// the frame is read straight into the frame (ReadGreyPgmInPlace), into the memory `frame` holds
// when it holds a frame already (an earlier image's, not cleared first); any other file whole
// first.
// `listed`: a folder's listing gave the path as a regular file (FolderEntry::regular), which is
// opened at once and checked by its descriptor, with one look-up of the path instead of two.
bool LoadFrame(const std::string& path, Region region, std::vector<std::uint8_t>& frame,
               std::string& error, Extent* extent = nullptr, bool listed = false);

// By the name's extension: an image file (.png .jpg .jpeg .tif .tiff .pgm .ppm .pnm .raw .dat)
// or a video file (.mp4 .mkv .avi .mov .webm .mpg .mpeg .m4v .ogv .y4m .nut).
bool IsImageName(const std::string& path);
// A raw frame by its name (.raw, .dat), whatever its bytes.
bool IsRawName(const std::string& path);
bool IsVideoName(const std::string& path);
// An entry of a folder listing, by its image file name: a file to load, or one that cannot be (a
// link to nothing, a FIFO, a device), or a folder inside that cannot be read.
struct FolderEntry {
  std::string path;
  std::string problem;   // why `path` cannot be read; empty for an image file to load
  bool regular = false;  // the listing gave a regular file (not a link to one)
};
// The image files of a folder in name order (with `recursive`, also those of its folders, in the
// order of their full paths; links to folders are not followed). False with the reason when the
// folder itself cannot be read.
bool ListFolder(const std::string& folder, bool recursive, std::vector<FolderEntry>& entries,
                std::string& error);
// The same, the paths only (a folder inside that cannot be read is named with the others, and
// fails as an image would).
bool ListImages(const std::string& folder, bool recursive, std::vector<std::string>& files,
                std::string& error);

// The decoders, each for the bytes of one kind of file (false with the reason).
bool DecodePng(const std::string& bytes, GreyFrame& frame, std::string& error);
bool DecodeJpeg(const std::string& bytes, GreyFrame& frame, std::string& error);
bool DecodeTiff(const std::string& bytes, GreyFrame& frame, std::string& error);
bool DecodePnm(const std::string& bytes, GreyFrame& frame, std::string& error);
// The rows of an 8-bit grey PGM as wide as the frame are the frame's rows as they are: they are
// read from the open file (fd, of fileSize bytes) straight into the frame, the header through
// the library from the file's first bytes. False for any other file, or one that is not exactly
// such an image (the frame is then to be decoded from the file's bytes, which says why).
bool ReadGreyPgmInPlace(int fd, std::size_t fileSize, GreyFrame& frame);
// Its two halves: where the rows of such a PGM lie (the frame placed, its memory untouched), and
// their read into a frame's memory (false when the file no longer ends where it did).
struct PgmRows {
  off_t from = 0;
  std::size_t bytes = 0;
  std::size_t fileSize = 0;
};
bool PlaceGreyPgmRows(int fd, std::size_t fileSize, GreyFrame& frame, PgmRows& rows);
bool ReadGreyPgmRows(int fd, const PgmRows& rows, std::uint8_t* into);

// The rows of an image file that are a whole frame as they lie in it (an 8-bit grey PGM as wide
// as the frame and at least as high), from the file kept open: read straight into a frame (a
// board's frame memory) when it is wanted, so that the image needs no memory of its own.
class FrameRows {
 public:
  // Reads the rows into `frame` (kFrameBytes). A file that has changed since it was opened is
  // loaded whole as LoadFrame loads it; false with the reason when it is no whole frame then.
  bool ReadInto(std::uint8_t* frame, std::string& error) const;

 private:
  friend bool LoadFrameOrRows(const std::string&, Region, std::vector<std::uint8_t>&, FrameRows&,
                              bool&, std::string&, Extent*, bool);
  std::string path_;
  Region region_;
  OpenFile file_;
  PgmRows rows_;
};
// LoadFrame, or for a file whose rows are a whole frame as they lie in it (not a raw frame), its
// rows into `rows` (`inRows` true, `frame` untouched) to be read later.
bool LoadFrameOrRows(const std::string& path, Region region, std::vector<std::uint8_t>& frame,
                     FrameRows& rows, bool& inRows, std::string& error, Extent* extent = nullptr,
                     bool listed = false);

// An RGB picture (3 bytes a pixel, rows one after the other) as the bytes of a PNG file.
bool EncodeRgbPng(const std::uint8_t* rgb, int width, int height, std::string& png,
                  std::string& error);

}  // namespace media
