// Worker processes: fork, one pipe per worker, records merged in input order.
#include "workers.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A record on the pipe: this header, then the output and error bytes. A header with kind kEnd
// closes the worker's stream and carries its status.
struct Header {
  std::int32_t kind;  // kImage or kEnd
  std::int32_t input, status, hasX, hasY, frame;
  double x, y;
  std::uint32_t fileBytes, warningBytes, outputBytes, errorBytes;
};
constexpr std::int32_t kImage = 1, kEnd = 2;

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

// A record goes out in one write: the parent reads its pipe in large blocks, so neither side
// makes a system call per field.
bool SendRecord(int fd, const WorkerRecord& r) {
  const BatchResult& s = r.summarised;
  Header h{kImage,
           r.input,
           static_cast<std::int32_t>(s.status),
           s.hasX,
           s.hasY,
           s.frame,
           s.x,
           s.y,
           static_cast<std::uint32_t>(s.file.size()),
           static_cast<std::uint32_t>(s.warning.size()),
           static_cast<std::uint32_t>(r.output.size()),
           static_cast<std::uint32_t>(r.errors.size())};
  std::string record(reinterpret_cast<const char*>(&h), sizeof h);
  record += s.file;
  record += s.warning;
  record += r.output;
  record += r.errors;
  return WriteAll(fd, record.data(), record.size());
}

// The parent's side of a pipe, read in blocks of up to 64 KiB.
class PipeReader {
 public:
  explicit PipeReader(int fd = -1) : fd_(fd) {}
  int fd() const { return fd_; }

  // Fills `data` with the next n bytes; false when the pipe ends first.
  bool Read(void* data, size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
      if (begin_ == end_ && !Refill()) return false;
      size_t k = std::min(n, end_ - begin_);
      std::memcpy(p, buffer_.data() + begin_, k);
      begin_ += k;
      p += k;
      n -= k;
    }
    return true;
  }

 private:
  bool Refill() {
    if (buffer_.empty()) buffer_.resize(size_t{64} << 10);
    for (;;) {
      ssize_t r = read(fd_, buffer_.data(), buffer_.size());
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      begin_ = 0;
      end_ = size_t(r);
      return true;
    }
  }

  int fd_;
  std::vector<char> buffer_;
  size_t begin_ = 0, end_ = 0;
};

bool ReadText(PipeReader& in, std::uint32_t n, std::string& into) {
  into.resize(n);
  return n == 0 || in.Read(into.data(), n);
}

// One worker's stream as seen by the parent: the next record not yet handed on.
struct Stream {
  PipeReader in;
  pid_t pid = -1;
  bool ended = false, failed = false;
  int status = 0;
  bool pending = false;
  WorkerRecord next;

  // Reads the next record unless one is pending; false when the stream has ended.
  bool Peek() {
    if (pending) return true;
    if (ended) return false;
    Header h;
    if (!in.Read(&h, sizeof h) || (h.kind != kImage && h.kind != kEnd)) {
      ended = failed = true;
      return false;
    }
    if (h.kind == kEnd) {
      ended = true;
      status = h.status;
      return false;
    }
    next = WorkerRecord{};
    next.input = h.input;
    BatchResult& s = next.summarised;
    s.status = static_cast<BatchStatus>(h.status);
    s.hasX = h.hasX != 0;
    s.hasY = h.hasY != 0;
    s.frame = h.frame;
    s.x = h.x;
    s.y = h.y;
    if (!ReadText(in, h.fileBytes, s.file) || !ReadText(in, h.warningBytes, s.warning) ||
        !ReadText(in, h.outputBytes, next.output) || !ReadText(in, h.errorBytes, next.errors)) {
      ended = failed = true;
      return false;
    }
    pending = true;
    return true;
  }
};

// The worker's side: runs the work, sends its records and its status, and ends the process.
[[noreturn]] void BeWorker(int fd, int worker, int workers,
                           const std::function<int(int, int, const WorkerSend&)>& work) {
  bool ok = true;
  int status = work(worker, workers, [&](const WorkerRecord& r) { ok = ok && SendRecord(fd, r); });
  Header end{kEnd, 0, status, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ok = ok && WriteAll(fd, &end, sizeof end);
  std::fflush(nullptr);
  _exit(ok ? 0 : 2);
}

// Gives up the first `started` workers when the rest cannot be started: their pipes close, so
// they stop at their next record, and each is waited for. Answers the failure status.
int Abandon(std::vector<Stream>& streams, int started) {
  for (int k = 0; k < started; ++k) close(streams[k].in.fd());
  for (int k = 0; k < started; ++k)
    while (waitpid(streams[k].pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  return 2;
}

}  // namespace

int AvailableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

int RunWorkers(int workers, const std::function<int(int, int, const WorkerSend&)>& work,
               const std::function<void(const WorkerRecord&)>& take) {
  std::fflush(nullptr);  // nothing buffered is written twice by the copies
  std::vector<Stream> streams(workers);
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) {
      std::perror("zarnekto measure: pipe");
      return Abandon(streams, w);
    }
    pid_t pid = fork();
    if (pid < 0) {
      std::perror("zarnekto measure: fork");
      close(fds[0]);
      close(fds[1]);
      return Abandon(streams, w);
    }
    if (pid == 0) {
      close(fds[0]);
      for (int k = 0; k < w; ++k) close(streams[k].in.fd());
      BeWorker(fds[1], w, workers, work);
    }
    close(fds[1]);
    streams[w].in = PipeReader(fds[0]);
    streams[w].pid = pid;
  }
  // Input k belongs to worker k mod N, whose records come in input order: input k is complete
  // once that worker's next record belongs to a later input, or its stream has ended.
  for (int input = 0;; ++input) {
    bool any = false;
    for (Stream& s : streams) any = any || s.Peek();
    if (!any) break;
    Stream& owner = streams[input % workers];
    while (owner.Peek() && owner.next.input == input) {
      take(owner.next);
      owner.pending = false;
    }
  }
  int result = 0;
  for (Stream& s : streams) {
    close(s.in.fd());
    int wstatus = 0;
    bool exited =
        waitpid(s.pid, &wstatus, 0) == s.pid && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
    if (result == 0 && (s.failed || !exited)) result = 2;
    if (result == 0 && s.status != 0) result = s.status;
  }
  return result;
}
