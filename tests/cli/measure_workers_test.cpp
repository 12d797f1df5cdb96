// zarnekto measure -j: worker processes give the same output, errors, summary and overlay
// pictures as one process, in input order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "process.h"

namespace {

struct Outcome {
  int status = -1;
  std::string results, messages;
  std::map<std::string, std::string> overlays;  // file name -> bytes
};

Outcome Measure(const std::string& jobs, const std::string& arguments) {
  std::string results = TempPath("results" + jobs), messages = TempPath("messages" + jobs);
  std::string overlays = TempPath("overlays" + jobs);
  std::filesystem::remove_all(overlays);
  std::string command = std::string(ZARNEKTO_BINARY) + " measure -j " + jobs + " --output " +
                        results + " --overlay " + overlays + " " + arguments + " 2>" + messages;
  int raw = std::system(command.c_str());
  Outcome r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(results), ReadFile(messages), {}};
  for (const auto& entry : std::filesystem::directory_iterator(overlays))
    r.overlays[entry.path().filename().string()] = ReadFile(entry.path().string());
  return r;
}

TEST(MeasureWorkers, TheSameResultsInInputOrderAsOneProcess) {
  // A folder of images with one bar each (the bars move), one with two bars (an edge error),
  // then a file that does not exist and a synthetic mark.
  std::string folder = TempPath("held");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (int k = 0; k < 9; ++k) {
    std::string name = folder + "/bars" + std::to_string(k) + ".raw";
    WriteTemp("bars.raw", k == 4 ? BarPixels({150, 350}, 200) : BarPixels({100 + 30 * k}, 150 + k));
    std::filesystem::rename(TempPath("bars.raw"), name);
  }
  std::string inputs = folder + " /nonexistent/image.pgm mark:250.5,240.25,noise=2";
  for (const char* format : {"csv", "json"}) {
    std::string arguments = std::string("--format ") + format + " " + inputs;
    Outcome one = Measure("1", arguments);
    EXPECT_EQ(one.status, 1) << one.messages;
    EXPECT_EQ(one.overlays.size(), 10u);
    for (const char* jobs : {"3", "16"}) {
      Outcome many = Measure(jobs, arguments);
      EXPECT_EQ(many.status, one.status) << jobs;
      EXPECT_EQ(many.results, one.results) << jobs;
      EXPECT_EQ(many.messages, one.messages) << jobs;
      EXPECT_EQ(many.overlays, one.overlays) << jobs;
    }
  }
}

// A measure run whose standard input is a pipe the test holds: the worker that takes the input
// '-' waits on it, so the test knows which worker is measuring what.
class HeldInput {
 public:
  explicit HeldInput(const std::string& arguments) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::string command = "exec " + std::string(ZARNEKTO_BINARY) + " measure " + arguments + " >" +
                          TempPath("held-out") + " 2>" + TempPath("held-err");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[0], 0);
      close(fds[0]);
      close(fds[1]);
      execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
      _exit(127);
    }
    close(fds[0]);
    in_ = fds[1];
  }

  // The worker reading standard input, once one is: a child of the run blocked in read(0, ...),
  // other than `killed` (a worker just killed still shows its read until it has ended).
  pid_t Reader(pid_t killed = -1) const {
    for (int tries = 0; tries < 6000; ++tries) {
      for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')');
        int parent = 0;
        if (close == std::string::npos ||
            std::sscanf(line.c_str() + close + 2, "%*c %d", &parent) != 1 || parent != pid_)
          continue;
        std::ifstream call(entry.path() / "syscall");
        std::string number, fd;
        call >> number >> fd;
        if (number == "0" && fd == "0x0" && std::stoi(pid) != killed) return std::stoi(pid);
      }
      usleep(10000);
    }
    ADD_FAILURE() << "no worker reads standard input";
    return -1;
  }

  void Give(const std::string& bytes) {
    EXPECT_EQ(write(in_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  // Closes standard input, waits for the run and answers its exit status, output and messages.
  ProcessResult End(std::string& messages) {
    close(in_);
    int raw = 0;
    waitpid(pid_, &raw, 0);
    messages = ReadFile(TempPath("held-err"));
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(TempPath("held-out"))};
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
};

std::string Marks(int from, int to) {
  std::string marks;
  for (int k = from; k < to; ++k) marks += " mark:" + std::to_string(200 + k) + ".5,240.25";
  return marks;
}

// measure -j 1 with standard input from a file: its exit status and results.
ProcessResult OneProcess(const std::string& arguments, const std::string& input) {
  std::string output = TempPath("one-out");
  int raw = std::system((std::string(ZARNEKTO_BINARY) + " measure -j 1 " + arguments + " <" +
                         input + " >" + output + " 2>/dev/null")
                            .c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(output)};
}

TEST(MeasureWorkers, AKilledWorkersInputIsMeasuredAgain) {
  std::string image = "P5 512 480 255\n" + BarPixels({230}, 260);
  std::string inputs = Marks(0, 30) + " -" + Marks(30, 60);
  for (const char* format : {"text", "csv"}) {
    std::string arguments = std::string("--format ") + format + inputs;
    ProcessResult one = OneProcess(arguments, WriteTemp("bars.pgm", image));
    HeldInput run("-j 4 " + arguments);
    pid_t worker = run.Reader();
    ASSERT_GT(worker, 0);
    ASSERT_EQ(kill(worker, SIGKILL), 0);
    pid_t again = run.Reader(worker);  // the input is taken again, by a new worker
    EXPECT_NE(again, worker);
    run.Give(image);
    std::string messages;
    ProcessResult many = run.End(messages);
    EXPECT_EQ(many.status, one.status) << messages;
    EXPECT_EQ(many.output, one.output) << format;
    EXPECT_NE(messages.find("(process " + std::to_string(worker) +
                            ") ended with signal 9 while measuring -; measuring it again"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("61 images: 61 ok"), std::string::npos) << messages;
  }
}

TEST(MeasureWorkers, AnInputThatEndsTwoWorkersIsALoadErrorAndTheBatchGoesOn) {
  HeldInput run("-j 3" + Marks(0, 20) + " -" + Marks(20, 40));
  pid_t worker = -1;
  for (int k = 0; k < 2; ++k) {
    worker = run.Reader(worker);
    ASSERT_GT(worker, 0);
    ASSERT_EQ(kill(worker, SIGKILL), 0);
  }
  std::string messages;
  ProcessResult r = run.End(messages);
  EXPECT_EQ(r.status, 1) << messages;
  std::string one = OneProcess(Marks(0, 20) + " /dev/null" + Marks(20, 40), "/dev/null").output;
  std::string lost = "-: load-error\n";
  EXPECT_EQ(r.output, one.replace(one.find("/dev/null: load-error\n"), 22, lost));
  EXPECT_NE(messages.find("zarnekto measure: -: the worker measuring it ended with signal 9\n"),
            std::string::npos)
      << messages;
  EXPECT_NE(messages.find("41 images: 40 ok (0 with a warning), 1 error"), std::string::npos)
      << messages;
}

TEST(MeasureWorkers, AUsageErrorStopsBeforeAnyWork) {
  for (const char* args : {"-j 0 mark", "-j x mark", "-j", "-j 2 --average 9 mark"}) {
    ProcessResult r = RunZarnekto(std::string("measure ") + args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.output;
    EXPECT_EQ(r.output.find("images:"), std::string::npos) << args << ": " << r.output;
  }
}

}  // namespace
