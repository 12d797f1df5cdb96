// Bounded reads of regular files and standard input.
#include "file_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace media {
namespace {

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

// Reads fd until end of file; false when it gives more than maxBytes.
bool ReadAll(int fd, std::size_t maxBytes, std::string& bytes, std::string& error) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(error, std::string("cannot read: ") + std::strerror(errno));
    if (n == 0) return true;
    if (bytes.size() + std::size_t(n) > maxBytes)
      return Fail(error, "larger than " + std::to_string(maxBytes >> 20) + " MiB");
    bytes.append(buffer, std::size_t(n));
  }
}

}  // namespace

bool ReadFileBounded(const std::string& path, std::size_t maxBytes, std::string& bytes,
                     std::string& error) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return Fail(error, std::string("cannot open: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return Fail(error, "is a folder");
  if (!S_ISREG(st.st_mode)) return Fail(error, "not a regular file");
  if (std::size_t(st.st_size) > maxBytes)
    return Fail(error, "larger than " + std::to_string(maxBytes >> 20) + " MiB");
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(error, std::string("cannot open: ") + std::strerror(errno));
  // The file may have been replaced between the two looks.
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bool ok = regular ? ReadAll(fd, maxBytes, bytes, error) : Fail(error, "not a regular file");
  close(fd);
  return ok;
}

bool ReadStdinBounded(std::size_t maxBytes, std::string& bytes, std::string& error) {
  return ReadAll(STDIN_FILENO, maxBytes, bytes, error);
}

bool IsDevice(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace media
