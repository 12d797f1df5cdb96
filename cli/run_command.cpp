// zarnekto run and zarnekto tools: the application (or the figure tools' menu), operated by an
// operator script or a window.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app.h"
#include "cli_commands.h"
#include "host.h"
#include "options.h"

namespace {

const char kRunUsage[] =
    "usage: zarnekto %s [--script FILE | --window [--scale N]] [--camera SOURCE]\n"
    "                    [--fs0 DIR] [--board NAME=VALUE]... [--trace FILE [--trace-limit MIB]]\n"
    "                    [--snapshot FILE] [--kernels auto|scalar|mmx|avx2]\n"
    "\n"
    "%s\n"
    "  --script FILE     operate the board from an operator script (- reads it from\n"
    "                    standard input)\n"
    "  --window          operate the board through a window (mouse and keyboard); closing\n"
    "                    the window ends the run with status 0\n"
    "  --scale N         window pixels per monitor pixel, 1 to 8 (default 2, or 1 when the\n"
    "                    screen is too small for that)\n"
    "  --camera SOURCE   camera image: an image file (PNG, JPEG, TIFF, PGM, PPM, raw\n"
    "                    512x480), a folder of them, a video file, a camera /dev/videoN, or\n"
    "                    mark:CX,CY[,KEY=VALUE...] for the synthetic register mark (keys arm,\n"
    "                    bar, background, foreground, blur, noise, seed, gradient-x, gradient-y)\n"
    "  --fs0 DIR         host folder of the fixed-image store \\FS0\\\n"
    "  --board NAME=VALUE  a board setting:\n"
    "%s"
    "  --trace FILE      write every command block as a JSON line\n"
    "  --trace-limit MIB the trace file stops growing at this size, with a message (default\n"
    "                    1024)\n"
    "  --snapshot FILE   write the monitor as PNG when the run ends\n"
    "  --kernels K       image kernels: auto (the widest the processor has), scalar, mmx or\n"
    "                    avx2 (mmx where the processor lacks it)\n"
    "\n"
    "Exit status: the application's; 3 a failed expectation of the script, 4 the script ended\n"
    "while the application waits for input, 5 the application ended with script commands left,\n"
    "6 the snapshot or the trace could not be written whole, 2 a usage error.\n";

// What each command runs: the measurement application, or the figure tools' own menu.
struct Command {
  const char* name;
  const char* purpose;
  int (*entry)(int, char**);  // null: the application, through ProgramMain
};

const Command kRun = {"run", "Runs the measurement application on the simulated board.", nullptr};
const Command kTools = {
    "tools",
    "Runs the pointer-driven figure tools on the simulated board: a menu whose buttons start\n"
    "each tool (axis line, line, rectangle, circle, circle adjustment, edge search on a line)\n"
    "and print its result at column 1 of row 26. A tool takes its points with clicks or with a\n"
    "drag from the first to the last; row 30 says what it waits for; Escape, or the second\n"
    "button where it has no other meaning, leaves it.",
    FigureToolsMain};

void PrintUsage(const Command& c) {
  std::printf(kRunUsage, c.name, c.purpose, sim::BoardSettingsHelp());
}

// --scale N: a whole number in the window's range.
bool ParseScale(const std::string& text, int& scale) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 1 || value > sim::WindowOperator::kMaxScale)
    return false;
  scale = static_cast<int>(value);
  return true;
}

int Operate(const Command& c, const RunOptions& options, sim::Operator& op,
            sim::OperatorScript* script) {
  if (!c.entry) return RunApplication(options, op, script);
  return RunToCompletion(options, op, script, c.entry);
}

int RunInWindow(const Command& c, const RunOptions& options, int scale) {
  std::string error;
  std::unique_ptr<sim::WindowOperator> window = sim::WindowOperator::Open(scale, error);
  if (!window) {
    std::fprintf(stderr, "zarnekto %s: %s\n", c.name, error.c_str());
    return 2;
  }
  return Operate(c, options, *window, nullptr);
}

int RunFrontEnd(const Command& c, const std::vector<std::string>& given) {
  RunOptions options;
  int scale = 0;  // 0: the window's default
  std::vector<std::string> args = SplitOptionValues(given);
  for (size_t i = 0; i < args.size(); ++i) {
    std::string error;
    if (args[i] == "--version") {
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    }
    if (args[i] == "--help" || args[i] == "-h") {
      PrintUsage(c);
      return 0;
    }
    if (args[i] == "--window") {
      options.window = true;
    } else if (args[i] == "--script") {
      if (i + 1 >= args.size()) return UsageError(c.name, "--script needs a file");
      options.script = args[++i];
    } else if (args[i] == "--scale") {
      if (i + 1 >= args.size() || !ParseScale(args[++i], scale))
        return UsageError(c.name, "--scale takes a number from 1 to " +
                                      std::to_string(sim::WindowOperator::kMaxScale));
    } else if (!ParseRunOption(args, i, options, error)) {
      return UsageError(c.name, error);
    }
  }
  if (options.window == !options.script.empty())
    return UsageError(c.name, "give either --script FILE or --window");
  if (scale != 0 && !options.window) return UsageError(c.name, "--scale goes with --window");
  if (options.window) return RunInWindow(c, options, scale);
  sim::OperatorScript script;
  std::string error;
  if (!sim::OperatorScript::Load(options.script, script, error)) {
    std::fprintf(stderr, "zarnekto %s: %s\n", c.name, error.c_str());
    return 2;
  }
  return Operate(c, options, script, &script);
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
  return RunFrontEnd(kRun, args);
}

int ToolsCommand(const std::vector<std::string>& args) {
  return RunFrontEnd(kTools, args);
}
