// zarnekto measure -j: worker processes give the same output, errors, summary and overlay
// pictures as one process, in input order.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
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

TEST(MeasureWorkers, AUsageErrorStopsBeforeAnyWork) {
  for (const char* args : {"-j 0 mark", "-j x mark", "-j", "-j 2 --average 9 mark"}) {
    ProcessResult r = RunZarnekto(std::string("measure ") + args);
    EXPECT_EQ(r.status, 2) << args << ": " << r.output;
    EXPECT_EQ(r.output.find("images:"), std::string::npos) << args << ": " << r.output;
  }
}

}  // namespace
