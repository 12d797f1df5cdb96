// What a file may be and claim before it is decoded: a regular file of bounded size, images of
// bounded sides, decoders held to a frame's worth of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace media {

// The frame every image becomes.
inline constexpr int kFrameWidth = 512;
inline constexpr int kFrameHeight = 480;
inline constexpr std::size_t kFrameBytes = std::size_t(kFrameWidth) * kFrameHeight;

// The largest image file read, and the largest side of an image.
inline constexpr std::size_t kMaxFileBytes = std::size_t(256) << 20;
inline constexpr int kMaxSide = 16384;
// The most memory a decoder may take for one image (beyond the frame kept): enough for the
// rows of the largest image a region is cut from.
inline constexpr std::size_t kMaxDecoderBytes = std::size_t(64) << 20;

// A regular file open for reading (closed with the record) and its size when it was opened.
struct OpenFile {
  int fd = -1;
  std::size_t size = 0;
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();
};

// Opens a regular file of at most maxBytes. Devices, FIFOs and folders are refused without
// being read (a FIFO is opened without waiting for a writer).
bool OpenBounded(const std::string& path, std::size_t maxBytes, OpenFile& file, std::string& error);
// The same for a path a folder's listing gave as a regular file: opened at once (never through a
// link, as the listing gave none), checked by its descriptor; anything else (it has changed
// since) is looked at as by OpenBounded, with its messages.
bool OpenListed(const std::string& path, std::size_t maxBytes, OpenFile& file, std::string& error);
// Why `path` is not a regular file that can be opened ("not a regular file (a FIFO)", "a
// symbolic link to nothing", "cannot open: Permission denied"); empty when it is one.
std::string NotARegularFile(const std::string& path);
// Reads the open file whole, from its start, up to maxBytes (a file grown beyond is refused).
bool ReadOpenFile(const OpenFile& file, std::size_t maxBytes, std::string& bytes,
                  std::string& error);
// Both: reads a whole regular file of at most maxBytes.
bool ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& bytes,
                     std::string& error);
// Reads standard input up to maxBytes (more is refused).
bool ReadStdinBounded(std::size_t maxBytes, std::string& bytes, std::string& error);

// True for a character device (a camera such as /dev/video0).
bool IsDevice(const std::string& path);

}  // namespace media
