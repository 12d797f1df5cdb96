// zarnekto: the measurement application on the simulated board, operated by a script or a window,
// and batch measurement of image files.
#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli.h"

namespace {

// The subcommands: the usage lists them in this order, and main runs the one named.
struct Subcommand {
  const char* name;
  const char* purpose;
  int (*run)(const std::vector<std::string>& args);
};
const Subcommand kSubcommands[] = {
    {"demo", "measure the built-in register mark and write zarnekto-demo.png", DemoCommand},
    {"run", "run the application, operated by an operator script or a window", RunCommand},
    {"measure", "measure the register-mark centre of image files", MeasureCommand},
    {"watch", "measure every frame of a camera, video, folder or moving mark, with limits",
     WatchCommand},
    {"tools", "try the pointer-driven figure tools on the simulated board", ToolsCommand},
    {"selftest", "measure synthetic marks with known centres: how exactly the settings work",
     SelftestCommand},
};

void PrintUsage(FILE* to) {
  std::fputs("usage: zarnekto COMMAND [OPTIONS]\n\ncommands:\n", to);
  for (const Subcommand& c : kSubcommands) std::fprintf(to, "  %-10s%s\n", c.name, c.purpose);
  std::fputs(
      "\n'zarnekto COMMAND --help' describes each command; 'zarnekto --version' gives the "
      "versions.\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  // Images and frames of a quarter megabyte come and go with every image of a batch: they are
  // kept in the heap once freed instead of being handed back to the system, so that the next
  // image does not fault fresh pages in.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintUsage(stderr);
    return 2;
  }
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    PrintUsage(stdout);
    return 0;
  }
  if (command == "--version") {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  // A closed pipe or a file size limit is a failed write with its reason (each command reports
  // it), not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  for (const Subcommand& c : kSubcommands) {
    if (command != c.name) continue;
    try {
      return c.run(args);
    } catch (const std::exception& e) {  // nothing the command did not foresee ends it silently
      std::fprintf(stderr, "zarnekto %s: stopped: %s\n", c.name, e.what());
      return 2;
    }
  }
  std::fprintf(stderr, "zarnekto: unknown command '%s'\n\n", command.c_str());
  PrintUsage(stderr);
  return 2;
}
