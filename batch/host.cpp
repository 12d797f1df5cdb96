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
  // The trace is closed before Failed() is asked, so a fault that shows only on closing still
  // counts.
  b.trace.Close();
  failed = failed || b.trace.Failed();
  // Blocks still live are only reported on stderr; they leave the exit status as it is.
  int lost = static_cast<int>(b.blocks.live.size());
  if (lost > 0)
    std::fprintf(stderr, "board: %d of %d memory blocks were not returned\n", lost,
                 b.blocks.handedOut);
  // Status 6 comes before the check for leftover commands: a run that ends with 0, a lost snapshot
  // and commands still pending answers 6, and the message about the commands is not printed.
  if (failed && status != 3 && status != 4) return 6;
  // Leftover commands replace even a failing status of the application: 1 becomes 5. Without a
  // script there is nothing to check.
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

// The option keeps a reference to `kernels`, so the string must outlive it.
Option KernelsOption(std::string& kernels) {
  const std::vector<std::string>& names = KernelChoiceNames();
  return {"--kernels", "K",
          "image kernels: " + Choices(names) +
              " (auto: the widest the\nprocessor has; a tier it lacks falls back to the next "
              "narrower)",
          [&kernels, &names](const std::string& v) {
            // The index k serves only the check; the name itself is stored. An empty answer means
            // the value was accepted, any other text says what was expected.
            int k = 0;
            if (!ParseChoice(v, names, k)) return Choices(names);
            kernels = v;
            return std::string();
          },
          [&kernels] { return kernels == "auto" ? std::string() : JsonText(kernels); }};
}

// The entries write straight into `o`, which must stay in place for as long as the table is used.
std::vector<Option> RunOptionTable(RunOptions& o) {
  return {
      {"--camera", "SOURCE",
       "camera image: an image file (PNG, JPEG, TIFF, PGM, PPM, raw\n512x480), a folder of "
       "them, a video file, a camera /dev/videoN, or\nmark:CX,CY[,KEY=VALUE...] for the "
       "synthetic register mark (keys below); an\nimage smaller than 512x480 lies at the "
       "top-left corner, the rest\nof the frame in the median grey of the image's border",
       TextValue(o.camera)},
      {"--fs0", "DIR", "host folder of the fixed-image store \\FS0\\", TextValue(o.fs0)},
      {"--board", "NAME=VALUE",
       "a board setting (the option may be given again):\n" + sim::BoardSettingsHelp(),
       [&o](const std::string& v) {
         // Each --board is applied to o.board as it is parsed, so repeated settings add up in the
         // order given.
         std::string error;
         if (sim::ApplyBoardSetting(o.board, v, error)) return std::string();
         return "a board setting NAME=VALUE (" + error + ")";
       }},
      {"--trace", "FILE", "write every command block as a JSON line", TextValue(o.trace)},
      {"--trace-limit", "MIB",
       "the trace file stops growing at this size, with a message\n(default 1024)",
       [&o](const std::string& v) {
         int mib = 0;
         if (!ParseInteger(v, 1, 1048576, mib))
           return std::string("a size in MiB from 1 to 1048576");
         o.traceLimitMiB = mib;
         return std::string();
       }},
      {"--snapshot", "FILE", "write the monitor as PNG when the run ends", TextValue(o.snapshot)},
      KernelsOption(o.kernels),
  };
}

// A new board set up from the options; false with a message when an option cannot be applied.
bool SetUpBoard(const RunOptions& options, sim::Operator& op, sim::OperatorScript* script) {
  // The reset comes first because the trace, the folder and the operator below are set on this new
  // board.
  sim::Board& b = sim::ResetBoard(options.board);
  std::string error;
  if (!options.camera.empty() && !sim::SetCameraSource(options.camera, error)) {
    std::fprintf(stderr, "zarnekto: --camera: %s\n", error.c_str());
    return false;
  }
  std::error_code ec;
  // With the error code the test does not throw: a path that is missing or cannot be examined
  // counts as no folder.
  if (!options.fs0.empty() && !std::filesystem::is_directory(options.fs0, ec)) {
    std::fprintf(stderr, "zarnekto: --fs0: %s is not a folder\n", options.fs0.c_str());
    return false;
  }
  if (script) script->setCamera = sim::SetCameraSource;
  b.trace.Keep(false);
  // MiB to bytes: 1024 << 20 is 1,073,741,824. The cast comes before the shift because a 32-bit
  // long would overflow from 2048 MiB on.
  b.trace.Limit(std::uint64_t(options.traceLimitMiB) << 20);
  if (!options.trace.empty() && !b.trace.Open(options.trace, error)) {
    std::fprintf(stderr, "zarnekto: --trace: %s\n", error.c_str());
    return false;
  }
  // Checked before the run, so that a bad path ends it at once with status 2 instead of with 6
  // after all the work.
  if (!options.snapshot.empty() && !media::CheckOutputPath(options.snapshot, error)) {
    std::fprintf(stderr, "zarnekto: --snapshot: %s\n", error.c_str());
    return false;
  }
  b.files.fs0 = options.fs0;
  // The board keeps only the address, so the operator must live until the run is over.
  b.op = &op;
  RegisterApplication(ApplicationMain);
  ChooseKernelsByName(options.kernels.c_str());
  return true;
}

int RunToCompletion(const RunOptions& options, sim::Operator& op, sim::OperatorScript* script,
                    int (*entry)(int, char**)) {
  // Status 2 means the application was not started; EndRun is skipped, as its snapshot and reports
  // concern a run that took place.
  if (!SetUpBoard(options, op, script)) return 2;
  sim::RunOutcome outcome = sim::RunOperated(op, [entry] {
    // The name and argv are static, so pointers the application keeps stay valid after the lambda
    // returns. It sees only its name, none of the host's options.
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
    // If EndRun leaves the status alone, this returns and the application's own exit goes on; if
    // it changes it, say from 0 to 5, the process ends here with the new one. The references
    // captured stay good because RunApplication has not returned yet.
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
