// Checked writes of record streams and whole files.
#include "file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace media {
namespace {

// Goes on from where the last write stopped, since one write may take only a part: of 10000 bytes,
// a first write of 4096 leaves 5904. On false, errno holds the reason, and the callers save it
// before their next system call.
bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return false;
    if (w == 0) {
      // A write that takes nothing sets no errno; calling it a full disk ends the loop and gives
      // the caller a reason to report.
      errno = ENOSPC;
      return false;
    }
    p += w;
    n -= size_t(w);
  }
  return true;
}

// The folder a file at `path` goes into.
std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Whether `folder` is a folder that may be written.
bool WritableFolder(const std::string& folder, std::string& error) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    error = "the folder " + folder + " cannot be used: " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = folder + " is not a folder";
    return false;
  }
  // Creating a file in a folder takes the right to search it as well as to write it.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    error = "the folder " + folder + " may not be written: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

RecordFile::~RecordFile() {
  if (own_ && fd_ >= 0) close(fd_);
}

bool RecordFile::Open(const std::string& path, const std::string& what, std::string& error) {
  what_ = what;
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    name_ = "standard output";
  } else {
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    own_ = fd_ >= 0;
    name_ = path;
  }
  if (fd_ < 0) {
    error = "cannot write " + what + " to " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  cut_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  // Standard output redirected into a file may already stand past its start: at offset 300, good_
  // begins at 300 and a later cut keeps those bytes.
  good_ = cut_ ? lseek(fd_, 0, SEEK_CUR) : 0;
  if (good_ < 0) cut_ = false;
  return true;
}

bool RecordFile::Fail(const std::string& reason) {
  // The first reason stays, so a close that fails after a failed write does not hide the cause.
  if (!failed_) error_ = "cannot write " + what_ + " to " + name_ + ": " + reason;
  failed_ = true;
  return false;
}

bool RecordFile::Write(std::string_view record) {
  if (failed_ || fd_ < 0) return false;
  if (WriteAll(fd_, record.data(), record.size())) {
    good_ += static_cast<long long>(record.size());
    return true;
  }
  // Taken before ftruncate and lseek, which may change errno. With good_ at 200 and 30 bytes of an
  // 80-byte record out, the file goes from 230 back to 200.
  std::string reason = std::strerror(errno);
  // The part of the record that went out is taken back, so that the file ends on a whole one.
  if (cut_ && ftruncate(fd_, good_) == 0) lseek(fd_, good_, SEEK_SET);
  return Fail(reason);
}

bool RecordFile::Close() {
  if (fd_ < 0) return !failed_;
  int fd = fd_;
  // Forgotten before the close, so that the destructor cannot close the same number a second time.
  fd_ = -1;
  if (own_ && close(fd) != 0) return Fail(std::strerror(errno));
  return !failed_;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  // Kept because the close and the stat below may overwrite errno.
  int saved = errno;
  if (close(fd) != 0 && ok) ok = false, saved = errno;
  if (ok) return true;
  struct stat st;
  // A device such as /dev/null given as the path is not removed.
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  error = "cannot write " + path + ": " + std::strerror(saved);
  return false;
}

bool CheckOutputPath(const std::string& path, std::string& error) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = path + " is a folder";
    return false;
  }
  return WritableFolder(FolderOf(path), error);
}

bool MakeOutputFolder(const std::string& folder, std::string& error) {
  std::error_code ec;
  // A folder that already exists is no error here; the check below tells whether it may be
  // written.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the folder " + folder + ": " + ec.message();
    return false;
  }
  return WritableFolder(folder, error);
}

}  // namespace media
