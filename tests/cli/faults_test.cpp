// Board faults end to end: the ordinary operator run (Settings, confirm, Execute, confirm the
// waveforms, confirm the result, Quit) once for every command it sends, with that command
// answered NotSupported, and once for every count of memory blocks the board hands out before it
// refuses. The application never crashes or hangs, tells the operator where it stops, and returns
// every block it took.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "process.h"

namespace {

const char kOrdinaryRun[] =
    "click 50 10\n"    // Settings
    "ok\n"             // confirm the settings dialog
    "click 100 10\n"   // Execute
    "click 460 10\n"   // confirm the waveforms
    "click 480 10\n"   // confirm the result
    "click 470 10\n";  // Quit

struct FaultRun {
  ProcessResult result;
  std::string trace;
};

FaultRun RunWithBoard(const std::string& board) {
  std::string script = WriteTemp("ordinary.txt", kOrdinaryRun);
  std::string trace = TempPath("faults.jsonl");
  std::string arguments = "run --script " + script + " --trace " + trace;
  if (!board.empty()) arguments += " --board " + board;
  FaultRun run{RunZarnekto(arguments), ""};
  run.trace = ReadFile(trace);
  return run;
}

// The user-family codes of a trace, each once, in the order first sent.
std::vector<int> UserCodes(const std::string& trace) {
  std::vector<int> codes;
  std::set<int> seen;
  const std::string key = "\"family\": \"user\", \"code\": ";
  for (size_t at = trace.find(key); at != std::string::npos; at = trace.find(key, at + 1)) {
    int code = std::stoi(trace.substr(at + key.size(), 8));
    if (seen.insert(code).second) codes.push_back(code);
  }
  return codes;
}

size_t CountCode(const std::string& trace, int code) {
  const std::string key = "\"family\": \"user\", \"code\": " + std::to_string(code) + ",";
  size_t n = 0;
  for (size_t at = trace.find(key); at != std::string::npos; at = trace.find(key, at + 1)) ++n;
  return n;
}

// Whether the application's last pointer poll saw a press: it ended on the operator's click
// (Quit), not on its own.
bool EndedOnAClick(const std::string& trace) {
  size_t at = trace.rfind("\"family\": \"user\", \"code\": 1006,");
  if (at == std::string::npos) return false;
  size_t result = trace.find("\"result\": ", at);
  return result != std::string::npos && std::stoi(trace.substr(result + 10, 12)) == 1;
}

// What every faulty run must show: a normal exit, nothing lost, and when the application ended
// on its own before the operator's Quit, a message box that says why.
void ExpectOrderlyEnd(const FaultRun& run) {
  EXPECT_GE(run.result.status, 0) << run.result.output;
  EXPECT_LT(run.result.status, 128) << run.result.output;
  EXPECT_EQ(run.result.output.find("memory blocks were not returned"), std::string::npos)
      << run.result.output;
  if (run.result.status == 5 && !EndedOnAClick(run.trace)) {
    EXPECT_GT(CountCode(run.trace, 1071), 0u) << run.result.output;
  }
}

TEST(Faults, EveryCodeOfTheOrdinaryRunAnsweredNotSupported) {
  FaultRun plain = RunWithBoard("");
  ASSERT_EQ(plain.result.status, 0) << plain.result.output;
  std::vector<int> codes = UserCodes(plain.trace);
  ASSERT_GT(codes.size(), 40u);
  for (int code : codes) {
    SCOPED_TRACE("not-supported=" + std::to_string(code));
    ExpectOrderlyEnd(RunWithBoard("not-supported=" + std::to_string(code)));
  }
}

TEST(Faults, WorkMemoryRefusedAfterEveryCount) {
  FaultRun plain = RunWithBoard("");
  size_t blocks = CountCode(plain.trace, 320);
  ASSERT_GT(blocks, 0u);
  for (size_t n = 0; n <= blocks; ++n) {
    SCOPED_TRACE("work-memory-fail-after=" + std::to_string(n));
    FaultRun run = RunWithBoard("work-memory-fail-after=" + std::to_string(n));
    ExpectOrderlyEnd(run);
    EXPECT_EQ(run.result.status, 0) << run.result.output;
    // Short of memory the run reports the edge detection error; with all of it, the centre.
    const char* shown = n < blocks ? "エッジ検出エラー" : "トンボ中心(";
    EXPECT_NE(run.trace.find(shown), std::string::npos);
  }
}

}  // namespace

namespace {

// The trace file stops at its limit with a message, and the run goes on to its end.
TEST(Faults, TraceStopsAtItsLimit) {
  std::string script;
  for (int k = 0; k < 6000; ++k)
    script += "move " + std::to_string(200 + k % 100) + " " + std::to_string(300 + k / 100) + "\n";
  script += "click 470 10\n";
  std::string trace = TempPath("limited.jsonl");
  ProcessResult r = RunZarnekto("run --script " + WriteTemp("long.txt", script) + " --trace " +
                                trace + " --trace-limit 1");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("reached its limit of 1 MiB"), std::string::npos) << r.output;
  std::string written = ReadFile(trace);
  EXPECT_LE(written.size(), size_t{1} << 20);
  EXPECT_GT(written.size(), size_t{1} << 19);
  EXPECT_EQ(written.back(), '\n') << "only whole records";
  EXPECT_EQ(RunZarnekto("run --script x --trace-limit 0").status, 2);
}

}  // namespace

namespace {

// The figure tools' menu ends as the application's does when the pointer cannot be read.
TEST(Faults, ToolsEndWithAMessageWithoutAPointer) {
  std::string trace = TempPath("tools.jsonl");
  ProcessResult r = RunZarnekto("tools --script " + WriteTemp("tools.txt", "ok\n") +
                                " --board not-supported=1006 --trace " + trace);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_GT(CountCode(ReadFile(trace), 1071), 0u);
}

}  // namespace
