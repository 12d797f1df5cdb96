// Running the application on the simulated board.
#include "host.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app.h"
#include "board.h"
#include "engines.h"
#include "options.h"

namespace {

// What ends every run the same way: pending script commands, the snapshot, the trace, the report
// on memory blocks. Answers the status to end with: 6 when the snapshot or the trace could not be
// written whole (unless the script failed, 3 or 4).
int EndRun(const RunOptions& options, sim::OperatorScript* script, int status) {
  sim::Board& b = sim::TheBoard();
  bool failed = false;  // the snapshot or the trace is missing or incomplete
  if (!options.snapshot.empty()) {
    std::string error;
    if (!sim::WritePng(sim::RenderMonitor(b), options.snapshot, error)) {
      std::fprintf(stderr, "zarnekto: --snapshot: %s\n", error.c_str());
      failed = true;
    }
  }
  b.trace.Close();
  failed = failed || b.trace.Failed();
  int lost = static_cast<int>(b.blocks.live.size());
  if (lost > 0)
    std::fprintf(stderr, "board: %d of %d memory blocks were not returned\n", lost,
                 b.blocks.handedOut);
  if (failed && status != 3 && status != 4) return 6;
  if (script && status != 3 && status != 4) {
    if (const sim::ScriptCommand* left = script->FirstLeft()) {
      std::fprintf(stderr,
                   "zarnekto: the application ended with operator script commands left; the "
                   "first is line %d (%s)\n",
                   left->line, left->name);
      return 5;
    }
  }
  return status;
}

}  // namespace

const std::vector<std::string>& KernelNames() {
  static const std::vector<std::string> names = {"auto", "scalar", "mmx", "avx2"};
  return names;
}

int ParseRunOption(const std::vector<std::string>& args, size_t& i, RunOptions& o,
                   std::string& error) {
  const std::string& a = args[i];
  auto value = [&](std::string& into) {
    if (i + 1 >= args.size()) {
      error = a + " needs a value";
      return false;
    }
    into = args[++i];
    return true;
  };
  if (a == "--board") {
    std::string nameValue;
    return value(nameValue) && sim::ApplyBoardSetting(o.board, nameValue, error);
  }
  if (a == "--trace") return value(o.trace);
  if (a == "--trace-limit") {
    std::string mib;
    if (!value(mib)) return false;
    char* end = nullptr;
    o.traceLimitMiB = std::strtol(mib.c_str(), &end, 10);
    if (!mib.empty() && *end == 0 && o.traceLimitMiB >= 1 && o.traceLimitMiB <= 1048576)
      return true;
    error = "--trace-limit takes a size in MiB from 1 to 1048576";
    return false;
  }
  if (a == "--snapshot") return value(o.snapshot);
  if (a == "--camera") return value(o.camera);
  if (a == "--fs0") return value(o.fs0);
  if (a == "--kernels") {
    int k = 0;
    if (!value(o.kernels)) return false;
    if (ParseChoice(o.kernels, KernelNames(), k)) return true;
    error = "--kernels takes " + Choices(KernelNames());
    return false;
  }
  error = "unknown option " + a;
  return false;
}

// A new board set up from the options; false with a message when an option cannot be applied.
bool SetUpBoard(const RunOptions& options, sim::Operator& op, sim::OperatorScript* script) {
  sim::Board& b = sim::ResetBoard(options.board);
  std::string error;
  if (!options.camera.empty() && !sim::SetCameraSource(options.camera, error)) {
    std::fprintf(stderr, "zarnekto: --camera: %s\n", error.c_str());
    return false;
  }
  std::error_code ec;
  if (!options.fs0.empty() && !std::filesystem::is_directory(options.fs0, ec)) {
    std::fprintf(stderr, "zarnekto: --fs0: %s is not a folder\n", options.fs0.c_str());
    return false;
  }
  if (script) script->setCamera = sim::SetCameraSource;
  b.trace.Keep(false);
  b.trace.Limit(std::uint64_t(options.traceLimitMiB) << 20);
  if (!options.trace.empty() && !b.trace.Open(options.trace, error)) {
    std::fprintf(stderr, "zarnekto: --trace: %s\n", error.c_str());
    return false;
  }
  if (!options.snapshot.empty() && !media::CheckOutputPath(options.snapshot, error)) {
    std::fprintf(stderr, "zarnekto: --snapshot: %s\n", error.c_str());
    return false;
  }
  b.files.fs0 = options.fs0;
  b.op = &op;
  RegisterApplication(ApplicationMain);
  ChooseKernelsByName(options.kernels.c_str());
  return true;
}

int RunToCompletion(const RunOptions& options, sim::Operator& op, sim::OperatorScript* script,
                    int (*entry)(int, char**)) {
  if (!SetUpBoard(options, op, script)) return 2;
  sim::RunOutcome outcome = sim::RunOperated(op, [entry] {
    static char name[] = "zarnekto";
    static char* argv[] = {name, nullptr};
    return entry ? RunProgramWith(entry, 1, argv) : RunProgram(1, argv);
  });
  if (outcome.ended) std::fprintf(stderr, "zarnekto: %s\n", outcome.message.c_str());
  return EndRun(options, script, outcome.status);
}

int RunApplication(const RunOptions& options, sim::Operator& op, sim::OperatorScript* script) {
  if (!SetUpBoard(options, op, script)) return 2;
  sim::Board& b = sim::TheBoard();
  // The application ends through ExitProgram, after the board's shut-down: end the run there.
  b.onFinish = [&](int status) {
    int end = EndRun(options, script, status);
    if (end != status) std::exit(end);
  };
  sim::RunOutcome outcome = sim::RunOperated(op, [] {
    static char name[] = "zarnekto";
    static char* argv[] = {name, nullptr};
    ProgramMain(1, argv);
    return 0;
  });
  // ProgramMain ends the process itself; only an operator that ends the run comes back here.
  if (outcome.ended) std::fprintf(stderr, "zarnekto: %s\n", outcome.message.c_str());
  return EndRun(options, script, outcome.status);
}
