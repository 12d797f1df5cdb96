// Bounded reads of regular files and standard input.
#include "file_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace media {
namespace {

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

// Reads fd until end of file; false when it gives more than maxBytes. A file of the expected
// size is read with one read straight into place (the buffer has a byte to spare, so that the
// same read would show a file that has grown).
bool ReadAll(int fd, std::size_t maxBytes, std::size_t expected, std::string& bytes,
             std::string& error) {
  std::size_t size = 0;
  bytes.resize(std::min(expected, maxBytes) + 1);
  for (;;) {
    if (size == bytes.size()) bytes.resize(std::min(2 * size, maxBytes + 1));
    ssize_t n = read(fd, bytes.data() + size, bytes.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(error, std::string("cannot read: ") + std::strerror(errno));
    if (n == 0) {
      bytes.resize(size);
      return true;
    }
    size += std::size_t(n);
    if (size > maxBytes)
      return Fail(error, "larger than " + std::to_string(maxBytes >> 20) + " MiB");
  }
}

// What a file that is not a regular one is.
const char* KindOf(const struct stat& st) {
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISCHR(st.st_mode)) return "a character device";
  if (S_ISBLK(st.st_mode)) return "a block device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "not a file of data";
}

// Why `path` is no regular file (empty when it is one), from one look at it, kept in `st`.
std::string WhyNotRegular(const std::string& path, struct stat& st) {
  if (stat(path.c_str(), &st) != 0) {
    int why = errno;
    if (why == ENOENT && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return "a symbolic link to nothing (its target does not exist)";
    return std::string("cannot open: ") + std::strerror(why);
  }
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (!S_ISREG(st.st_mode)) return std::string("not a regular file (") + KindOf(st) + ")";
  return "";
}

}  // namespace

OpenFile::~OpenFile() {
  if (fd >= 0) close(fd);
}

bool OpenBounded(const std::string& path, std::size_t maxBytes, OpenFile& file,
                 std::string& error) {
  struct stat st;
  std::string why = WhyNotRegular(path, st);
  if (!why.empty()) return Fail(error, why);
  if (std::size_t(st.st_size) > maxBytes)
    return Fail(error, "larger than " + std::to_string(maxBytes >> 20) + " MiB");
  file.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file.fd < 0) return Fail(error, std::string("cannot open: ") + std::strerror(errno));
  // The file may have been replaced between the two looks.
  if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail(error, "not a regular file");
  file.size = std::size_t(st.st_size);
  return true;
}

bool OpenListed(const std::string& path, std::size_t maxBytes, OpenFile& file, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      std::size_t(st.st_size) <= maxBytes) {
    file.fd = fd;
    file.size = std::size_t(st.st_size);
    return true;
  }
  if (fd >= 0) close(fd);
  return OpenBounded(path, maxBytes, file, error);
}

std::string NotARegularFile(const std::string& path) {
  struct stat st;
  return WhyNotRegular(path, st);
}

bool ReadOpenFile(const OpenFile& file, std::size_t maxBytes, std::string& bytes,
                  std::string& error) {
  return ReadAll(file.fd, maxBytes, file.size, bytes, error);
}

bool ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& bytes,
                     std::string& error) {
  OpenFile file;
  return OpenBounded(path, maxBytes, file, error) && ReadOpenFile(file, maxBytes, bytes, error);
}

bool ReadStdinBounded(std::size_t maxBytes, std::string& bytes, std::string& error) {
  return ReadAll(STDIN_FILENO, maxBytes, 65536, bytes, error);
}

bool IsDevice(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace media
