// Worker processes: fork, one pipe per worker, inputs claimed from a shared counter, records
// merged in input order, a worker that ends early replaced and its input measured again.
#include "workers.h"

#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// A record on the pipe: this header, then the file name, warning, output, error and image hash
// bytes. A header with kind kEnd closes the worker's stream and carries its status.
struct Header {
  std::int32_t kind;             // kImage or kEnd
  std::int32_t input, sequence;  // the input and the record's number among that input's records
  std::int32_t status, hasX, hasY, frame;
  double x, y;
  std::uint32_t bytes[7];  // of the texts that follow: file, warning, output, errors, overlay
                           // (path and bytes), image hash (for --expect)
};
constexpr std::int32_t kImage = 1, kEnd = 2;

// The parent reads a pipe in blocks of this size.
constexpr size_t kReadBlock = 64 << 10;
// While the workers still claim inputs and their records come small, the parent lets them
// gather this long between its looks: a look that finds one record costs the parent a wake-up
// and the worker that wrote it a wake-up of the parent, and the processors it takes from the
// workers (8 workers: some 1,200 context switches and 600 moves between processors for 2,000
// images, 140 and 2 with the wait, and 3 % less processor time). A record waits no longer than
// this, and none while the last inputs are measured.
constexpr long kGatherNanoseconds = 250'000;

// What the workers share: the next input to claim, and per worker the input it claimed last.
// A worker writes its slot before it claims, so a worker that ends at any point has at most the
// input in its slot unfinished (when it had not yet claimed it, that input is measured twice and
// its records taken once).
struct Shared {
  std::atomic<int>* next;   // in a mapping shared by the processes
  std::atomic<int>* slots;  // one per worker, in the same mapping
};
static_assert(std::atomic<int>::is_always_lock_free, "the counter is shared between processes");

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
bool SendRecord(int fd, const WorkerRecord& r, int sequence) {
  const BatchResult& s = r.summarised;
  const std::string* texts[7] = {&s.file,        &s.warning, &r.output,   &r.errors,
                                 &r.overlayPath, &r.overlay, &s.imageHash};
  Header h{kImage, r.input, sequence, static_cast<std::int32_t>(s.status), s.hasX, s.hasY, s.frame,
           s.x,    s.y,     {}};
  std::string record(sizeof h, '\0');
  for (int k = 0; k < 7; ++k) {
    h.bytes[k] = static_cast<std::uint32_t>(texts[k]->size());
    record += *texts[k];
  }
  std::memcpy(record.data(), &h, sizeof h);
  return WriteAll(fd, record.data(), record.size());
}

// The records taken from every worker and not yet handed on, by input. A record is taken once:
// the same record again (from the worker that measures an input a second time) is dropped.
struct Merge {
  explicit Merge(int inputs) : taken(inputs, 0), closed(inputs, false) {}
  std::vector<int> taken;    // per input: its records taken so far
  std::vector<bool> closed;  // per input: nothing more is taken (its loss was recorded)
  std::map<int, std::vector<WorkerRecord>> waiting;
  int next = 0;  // the input to hand on next

  void Take(WorkerRecord&& r, int sequence) {
    int k = r.input;
    if (k < 0 || k >= int(taken.size()) || closed[k] || sequence != taken[k]) return;
    ++taken[k];
    waiting[k].push_back(std::move(r));
  }
};

// One worker's stream as seen by the parent: the bytes read and not yet taken apart.
struct Stream {
  int fd = -1;
  pid_t pid = -1;
  bool ended = false;    // no more records come
  bool died = false;     // it ended without its closing record
  bool garbled = false;  // what it sent is not a record (it may still be running)
  int status = 0;
  int lastInput = -1;  // the input of its latest record: it sends none before that one
  std::string bytes;

  // Reads what the pipe holds (at most kReadBlock) and takes the complete records apart;
  // answers the bytes read.
  size_t ReadSome(Merge& merge) {
    char block[kReadBlock];
    ssize_t r;
    do r = read(fd, block, sizeof block);
    while (r < 0 && errno == EINTR);
    if (r <= 0) {  // the worker ended without its closing record
      ended = died = true;
      return 0;
    }
    bytes.append(block, size_t(r));
    size_t used = 0;
    while (!ended && TakeRecord(used, merge)) {
    }
    bytes.erase(0, used);
    return size_t(r);
  }

 private:
  // Takes apart the record at `at` if it is complete, moving `at` past it.
  bool TakeRecord(size_t& at, Merge& merge) {
    Header h;
    if (bytes.size() - at < sizeof h) return false;
    std::memcpy(&h, bytes.data() + at, sizeof h);
    if (h.kind != kImage) {
      ended = true;
      died = garbled = h.kind != kEnd;
      status = h.status;
      return false;
    }
    size_t size = sizeof h;
    for (std::uint32_t n : h.bytes) size += n;
    if (bytes.size() - at < size) return false;
    WorkerRecord record;
    BatchResult& s = record.summarised;
    std::string* texts[7] = {&s.file,        &s.warning,          &record.output,
                             &record.errors, &record.overlayPath, &record.overlay,
                             &s.imageHash};
    const char* text = bytes.data() + at + sizeof h;
    for (int k = 0; k < 7; ++k) {
      texts[k]->assign(text, h.bytes[k]);
      text += h.bytes[k];
    }
    record.input = lastInput = h.input;
    s.status = static_cast<BatchStatus>(h.status);
    s.hasX = h.hasX != 0;
    s.hasY = h.hasY != 0;
    s.frame = h.frame;
    s.x = h.x;
    s.y = h.y;
    merge.Take(std::move(record), h.sequence);
    at += size;
    return true;
  }
};

// Hands on every record of input `next` that has come, and moves on while nothing more can come
// for it: each worker has ended or sent a later input (its claims rise). An input that no worker
// sent (its worker stopped its work) is passed over, as one process would have stopped before it.
// False when `take` stops the batch.
bool HandOn(std::vector<Stream>& streams, Merge& merge,
            const std::function<bool(const WorkerRecord&)>& take) {
  for (;;) {
    auto waiting = merge.waiting.find(merge.next);
    if (waiting != merge.waiting.end()) {
      for (const WorkerRecord& r : waiting->second)
        if (!take(r)) return false;
      merge.waiting.erase(waiting);
    }
    bool later = std::all_of(streams.begin(), streams.end(),
                             [&](const Stream& s) { return s.ended || s.lastInput > merge.next; });
    bool left = !merge.waiting.empty() || std::any_of(streams.begin(), streams.end(),
                                                      [](const Stream& s) { return !s.ended; });
    if (!later || !left) return true;
    ++merge.next;
  }
}

// Reads from every worker that has something to say, without waiting on one while another's
// pipe fills; answers the most read from one pipe.
size_t ReadAny(std::vector<Stream>& streams, Merge& merge) {
  std::vector<pollfd> fds;
  std::vector<Stream*> owners;
  for (Stream& s : streams) {
    if (s.ended) continue;
    fds.push_back({s.fd, POLLIN, 0});
    owners.push_back(&s);
  }
  size_t most = 0;
  while (poll(fds.data(), fds.size(), -1) < 0)
    if (errno != EINTR) {  // cannot wait on the pipes: read them in turn
      for (Stream* s : owners) most = std::max(most, s->ReadSome(merge));
      return most;
    }
  for (size_t k = 0; k < fds.size(); ++k)
    if (fds[k].revents != 0) most = std::max(most, owners[k]->ReadSome(merge));
  return most;
}

// The worker's side: measures `first` (when it is an input) and then the inputs it claims from
// the shared counter, sends its records and its status, and ends the process.
[[noreturn]] void BeWorker(int fd, const Shared& shared, int slot, int first,
                           const WorkerWork& work) {
  auto claim = [&] {
    if (first >= 0) return std::exchange(first, -1);  // the parent wrote the slot
    for (;;) {
      int k = shared.next->load();
      shared.slots[slot].store(k);
      if (shared.next->compare_exchange_weak(k, k + 1)) return k;
    }
  };
  int input = -1, sequence = 0;
  auto send = [&](const WorkerRecord& r) {
    sequence = r.input == input ? sequence + 1 : 0;
    input = r.input;
    if (!SendRecord(fd, r, sequence)) _exit(2);  // the parent is gone
  };
  int status = work(claim, send);
  Header end{kEnd, 0, 0, status, 0, 0, 0, 0, 0, {}};
  bool ok = WriteAll(fd, &end, sizeof end);
  std::fflush(nullptr);
  _exit(ok ? 0 : 2);
}

// How a process ended, in words: "ended with signal 9", "ended with status 1".
std::string HowEnded(int wstatus) {
  if (WIFSIGNALED(wstatus)) return "ended with signal " + std::to_string(WTERMSIG(wstatus));
  if (WIFEXITED(wstatus)) return "ended with status " + std::to_string(WEXITSTATUS(wstatus));
  return "ended";
}

class Workers {
 public:
  Workers(const WorkerPlan& plan, const Shared& shared)
      : plan_(plan), shared_(shared), streams_(plan.workers), merge_(plan.inputs) {}

  // Forks every worker; false when one could not be started (the others given up).
  bool Start() {
    for (int w = 0; w < plan_.workers; ++w)
      if (!StartOne(w, -1)) {
        for (int k = 0; k < w; ++k) close(streams_[k].fd);
        for (int k = 0; k < w; ++k) Reap(streams_[k]);
        return false;
      }
    return true;
  }

  // Hands on every record in input order until every worker has ended; answers the status.
  // When `take` stops the batch, the workers are ended at once.
  int Run() {
    while (HandOn(streams_, merge_, plan_.take)) {
      if (!Running()) return End();
      size_t read = ReadAny(streams_, merge_);
      for (int w = 0; w < plan_.workers; ++w)
        if (streams_[w].died && streams_[w].pid > 0) Replace(w);
      if (read < kReadBlock / 2 && shared_.next->load() < plan_.inputs) Gather();
    }
    for (Stream& s : streams_)
      if (s.pid > 0) kill(s.pid, SIGKILL);
    End();
    return 0;
  }

 private:
  // Lets the records of the workers gather before the next look.
  static void Gather() {
    timespec wait{0, kGatherNanoseconds};
    nanosleep(&wait, nullptr);
  }

  bool Running() const {
    return std::any_of(streams_.begin(), streams_.end(), [](const Stream& s) { return !s.ended; });
  }

  // Forks worker `w` into a fresh stream, first on input `first` when that is one.
  bool StartOne(int w, int first) {
    int fds[2];
    if (pipe(fds) != 0) return Say("pipe: " + std::string(std::strerror(errno))), false;
    std::fflush(nullptr);  // nothing buffered is written twice by the copies
    pid_t pid = fork();
    if (pid < 0) {
      Say("fork: " + std::string(std::strerror(errno)));
      close(fds[0]);
      close(fds[1]);
      return false;
    }
    if (pid == 0) {
      close(fds[0]);
      for (int k = 0; k < plan_.workers; ++k)
        if (k != w && streams_[k].fd >= 0) close(streams_[k].fd);
      BeWorker(fds[1], shared_, w, first, plan_.work);
    }
    close(fds[1]);
    streams_[w] = Stream{};
    streams_[w].fd = fds[0];
    streams_[w].pid = pid;
    streams_[w].lastInput = first - 1;  // it may still send input `first`, none before it
    return true;
  }

  // Worker `w` ended without its closing record: the input in its slot is measured again by a
  // new worker in its place, or, when it has ended a worker before, given its record of a loss.
  void Replace(int w) {
    Stream& s = streams_[w];
    close(s.fd);
    s.fd = -1;
    if (s.garbled) kill(s.pid, SIGKILL);
    std::string how = HowEnded(Reap(s));
    std::string who = "worker " + std::to_string(w + 1) + " (process " +
                      std::to_string(static_cast<long>(s.pid)) + ") " + how;
    s.pid = -1;
    int k = shared_.slots[w].load();
    if (k < 0 || k >= plan_.inputs || merge_.closed[k]) {
      Say(who + " after its last input");
      return;
    }
    if (++deaths_[k] < 2) {
      Say(who + " while measuring " + plan_.name(k) + "; measuring it again");
      shared_.slots[w].store(k);
      if (StartOne(w, k)) return;
    } else {
      Say(who + " while measuring " + plan_.name(k) + " for the second time; not tried again");
    }
    WorkerRecord lost = plan_.lost(k, "the worker measuring it " + how);
    lost.input = k;
    merge_.Take(std::move(lost), merge_.taken[k]);
    merge_.closed[k] = true;
  }

  // Waits for a worker; answers its wait status.
  static int Reap(Stream& s) {
    int wstatus = 0;
    while (waitpid(s.pid, &wstatus, 0) < 0)
      if (errno != EINTR) return 0;
    return wstatus;
  }

  // Waits for every worker still running. Answers the first non-zero status a worker ended its
  // work with, 2 when one ended badly after it, else 0.
  int End() {
    int result = 0;
    for (Stream& s : streams_) {
      if (s.pid <= 0) continue;
      close(s.fd);
      int wstatus = Reap(s);
      bool exited = WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
      if (result == 0 && s.status != 0) result = s.status;
      if (result == 0 && !exited) result = 2;
    }
    return result;
  }

  void Say(const std::string& text) const {
    std::fprintf(stderr, "zarnekto %s: %s\n", plan_.command, text.c_str());
  }

  const WorkerPlan& plan_;
  Shared shared_;
  std::vector<Stream> streams_;
  Merge merge_;
  std::map<int, int> deaths_;  // per input: the workers it ended
};

}  // namespace

int AvailableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

int DefaultWorkers(int inputs) {
  return std::clamp(inputs / kInputsPerWorker, 1, AvailableProcessors());
}

int RunWorkers(const WorkerPlan& plan) {
  size_t bytes = sizeof(std::atomic<int>) * (1 + size_t(plan.workers));
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    std::fprintf(stderr, "zarnekto %s: mmap: %s\n", plan.command, std::strerror(errno));
    return 2;
  }
  auto* counters = static_cast<std::atomic<int>*>(memory);
  Shared shared{new (counters) std::atomic<int>(0), counters + 1};
  for (int w = 0; w < plan.workers; ++w) new (&counters[1 + w]) std::atomic<int>(-1);
  int result = 2;
  {
    Workers workers(plan, shared);
    if (workers.Start()) result = workers.Run();
  }
  munmap(memory, bytes);
  return result;
}
