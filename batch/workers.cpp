// Worker processes: fork, one pipe per worker, inputs claimed from a shared counter, records
// merged in input order.
#include "workers.h"

#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

namespace {

// A record on the pipe: this header, then the file name, warning, output, error and image hash
// bytes. A header with kind kEnd closes the worker's stream and carries its status.
struct Header {
  std::int32_t kind;  // kImage or kEnd
  std::int32_t input, status, hasX, hasY, frame;
  double x, y;
  std::uint32_t fileBytes, warningBytes, outputBytes, errorBytes;
  std::uint32_t hashBytes;  // the image hash, for --expect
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

// A record goes out in one write: the parent reads the pipes in large blocks, so neither side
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
           static_cast<std::uint32_t>(r.errors.size()),
           static_cast<std::uint32_t>(s.imageHash.size())};
  std::string record(reinterpret_cast<const char*>(&h), sizeof h);
  record += s.file;
  record += s.warning;
  record += r.output;
  record += r.errors;
  record += s.imageHash;
  return WriteAll(fd, record.data(), record.size());
}

// One worker's stream as seen by the parent: the bytes read and not yet taken apart, and the
// records taken apart and not yet handed on (in the worker's order, which is input order).
struct Stream {
  int fd = -1;
  pid_t pid = -1;
  bool ended = false, failed = false;
  int status = 0;
  int lastInput = -1;  // the input of the latest record: the worker has claimed none before it
  std::string bytes;
  std::deque<WorkerRecord> records;

  // Reads what the pipe holds (at most 64 KiB) and takes the complete records apart.
  void ReadSome() {
    char block[64 << 10];
    ssize_t r;
    do r = read(fd, block, sizeof block);
    while (r < 0 && errno == EINTR);
    if (r <= 0) {  // the worker ended without its closing record
      ended = failed = true;
      return;
    }
    bytes.append(block, size_t(r));
    size_t used = 0;
    while (!ended && TakeRecord(used)) {
    }
    bytes.erase(0, used);
  }

 private:
  // Takes apart the record at `at` if it is complete, moving `at` past it.
  bool TakeRecord(size_t& at) {
    Header h;
    if (bytes.size() - at < sizeof h) return false;
    std::memcpy(&h, bytes.data() + at, sizeof h);
    if (h.kind != kImage) {
      ended = true;
      failed = h.kind != kEnd;
      status = h.status;
      return false;
    }
    size_t size = sizeof h + size_t{h.fileBytes} + h.warningBytes + h.outputBytes + h.errorBytes +
                  h.hashBytes;
    if (bytes.size() - at < size) return false;
    const char* text = bytes.data() + at + sizeof h;
    auto next = [&](std::uint32_t n) {
      std::string t(text, n);
      text += n;
      return t;
    };
    WorkerRecord record;
    record.input = lastInput = h.input;
    BatchResult& s = record.summarised;
    s.status = static_cast<BatchStatus>(h.status);
    s.hasX = h.hasX != 0;
    s.hasY = h.hasY != 0;
    s.frame = h.frame;
    s.x = h.x;
    s.y = h.y;
    s.file = next(h.fileBytes);
    s.warning = next(h.warningBytes);
    record.output = next(h.outputBytes);
    record.errors = next(h.errorBytes);
    s.imageHash = next(h.hashBytes);
    records.push_back(std::move(record));
    at += size;
    return true;
  }
};

// Hands on every record of input `next` that has come, and moves on while nothing more can come
// for it: each worker has ended or sent a later input (its claims rise). An input that no worker
// sent (its worker stopped) is passed over, as one process would have stopped before it.
void HandOn(std::vector<Stream>& streams, int& next,
            const std::function<void(const WorkerRecord&)>& take) {
  for (;;) {
    for (Stream& s : streams)
      for (; !s.records.empty() && s.records.front().input == next; s.records.pop_front())
        take(s.records.front());
    bool later = std::all_of(streams.begin(), streams.end(),
                             [&](const Stream& s) { return s.ended || s.lastInput > next; });
    bool left = std::any_of(streams.begin(), streams.end(),
                            [](const Stream& s) { return !s.ended || !s.records.empty(); });
    if (!later || !left) return;
    ++next;
  }
}

// Reads from every worker that has something to say, without waiting on one while another's
// pipe fills.
void ReadAny(std::vector<Stream>& streams) {
  std::vector<pollfd> fds;
  std::vector<Stream*> owners;
  for (Stream& s : streams) {
    if (s.ended) continue;
    fds.push_back({s.fd, POLLIN, 0});
    owners.push_back(&s);
  }
  while (poll(fds.data(), fds.size(), -1) < 0)
    if (errno != EINTR) {  // cannot wait on the pipes: read them in turn
      for (Stream* s : owners) s->ReadSome();
      return;
    }
  for (size_t k = 0; k < fds.size(); ++k)
    if (fds[k].revents != 0) owners[k]->ReadSome();
}

// The worker's side: claims inputs from the shared counter, sends its records and its status,
// and ends the process.
[[noreturn]] void BeWorker(int fd, std::atomic<int>* counter, const WorkerWork& work) {
  bool ok = true;
  int status = work([counter] { return counter->fetch_add(1); },
                    [&](const WorkerRecord& r) { ok = ok && SendRecord(fd, r); });
  Header end{kEnd, 0, status, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ok = ok && WriteAll(fd, &end, sizeof end);
  std::fflush(nullptr);
  _exit(ok ? 0 : 2);
}

// Gives up the first `started` workers when the rest cannot be started: their pipes close, so
// they stop at their next record, and each is waited for. Answers the failure status.
int Abandon(std::vector<Stream>& streams, int started) {
  for (int k = 0; k < started; ++k) close(streams[k].fd);
  for (int k = 0; k < started; ++k)
    while (waitpid(streams[k].pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  return 2;
}

// Forks one worker per stream, each writing into its own pipe. Answers 0, or 2 when one could
// not be started (the others given up).
int StartWorkers(std::vector<Stream>& streams, std::atomic<int>* counter, const WorkerWork& work) {
  for (int w = 0; w < static_cast<int>(streams.size()); ++w) {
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
      for (int k = 0; k < w; ++k) close(streams[k].fd);
      BeWorker(fds[1], counter, work);
    }
    close(fds[1]);
    streams[w].fd = fds[0];
    streams[w].pid = pid;
  }
  return 0;
}

// Waits for every worker. Answers the first non-zero worker status, 2 when a worker failed,
// else 0.
int EndWorkers(std::vector<Stream>& streams) {
  int result = 0;
  for (Stream& s : streams) {
    close(s.fd);
    int wstatus = 0;
    bool exited =
        waitpid(s.pid, &wstatus, 0) == s.pid && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
    if (result == 0 && (s.failed || !exited)) result = 2;
    if (result == 0 && s.status != 0) result = s.status;
  }
  return result;
}

}  // namespace

int AvailableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

int RunWorkers(int workers, const WorkerWork& work,
               const std::function<void(const WorkerRecord&)>& take) {
  // The next input to claim, shared by the workers: each takes the next one when it is free, so
  // a worker held up by a slow image or a busy processor does not hold up the batch.
  void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::perror("zarnekto measure: mmap");
    return 2;
  }
  static_assert(std::atomic<int>::is_always_lock_free, "the counter is shared between processes");
  auto* counter = new (shared) std::atomic<int>(0);
  std::fflush(nullptr);  // nothing buffered is written twice by the copies
  std::vector<Stream> streams(workers);
  int result = StartWorkers(streams, counter, work);
  if (result == 0) {
    int next = 0;
    for (HandOn(streams, next, take);
         std::any_of(streams.begin(), streams.end(), [](const Stream& s) { return !s.ended; });
         HandOn(streams, next, take))
      ReadAny(streams);
    result = EndWorkers(streams);
  }
  munmap(shared, sizeof(std::atomic<int>));
  return result;
}
