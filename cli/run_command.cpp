// zarnekto run: the application, operated by an operator script (or a window).
#include <cstdio>

#include "commands.h"
#include "host.h"

namespace {

const char kRunUsage[] =
    "usage: zarnekto run [--script FILE | --window] [--camera SOURCE] [--fs0 DIR]\n"
    "                    [--board NAME=VALUE]... [--trace FILE] [--snapshot FILE]\n"
    "                    [--kernels auto|scalar|mmx|avx2]\n"
    "\n"
    "Runs the measurement application on the simulated board.\n"
    "  --script FILE     operate the board from an operator script\n"
    "  --window          operate the board through a window (mouse and keyboard)\n"
    "  --camera SOURCE   camera image: a PGM, PNG or raw 512x480 file, a folder of them, or\n"
    "                    mark:CX,CY[,KEY=VALUE...] for the synthetic register mark\n"
    "  --fs0 DIR         host folder of the fixed-image store \\FS0\\\n"
    "  --board NAME=VALUE  a board setting:\n"
    "%s"
    "  --trace FILE      write every command block as a JSON line\n"
    "  --snapshot FILE   write the monitor as PNG when the run ends\n"
    "  --kernels K       image kernels: auto (the widest the processor has), scalar, mmx or\n"
    "                    avx2 (mmx where the processor lacks it)\n"
    "\n"
    "Exit status: the application's; 3 a failed expectation of the script, 4 the script ended\n"
    "while the application waits for input, 5 the application ended with script commands left,\n"
    "2 a usage error.\n";

void PrintUsage(FILE* to) {
  std::fprintf(to, kRunUsage, sim::BoardSettingsHelp());
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
  RunOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string error;
    if (args[i] == "--help" || args[i] == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    if (args[i] == "--window") {
      options.window = true;
    } else if (args[i] == "--script") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "zarnekto run: --script needs a file\n");
        return 2;
      }
      options.script = args[++i];
    } else if (!ParseRunOption(args, i, options, error)) {
      std::fprintf(stderr, "zarnekto run: %s\n", error.c_str());
      return 2;
    }
  }
  if (options.window == !options.script.empty()) {
    std::fprintf(stderr, "zarnekto run: give either --script FILE or --window\n\n");
    PrintUsage(stderr);
    return 2;
  }
  if (options.window) {
    std::fprintf(stderr, "zarnekto run: --window is not available in this build\n");
    return 2;
  }
  sim::OperatorScript script;
  std::string error;
  if (!sim::OperatorScript::Load(options.script, script, error)) {
    std::fprintf(stderr, "zarnekto run: %s\n", error.c_str());
    return 2;
  }
  return RunApplication(options, script, &script);
}
