// zarnekto: the measurement application on the simulated board, operated by a script or a window,
// and batch measurement of image files.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"

namespace {

const char kUsage[] =
    "usage: zarnekto COMMAND [OPTIONS]\n"
    "\n"
    "commands:\n"
    "  demo      measure the built-in register mark and write zarnekto-demo.png\n"
    "  run       run the application, operated by an operator script or a window\n"
    "  measure   measure the register-mark centre of image files\n"
    "  tools     try the pointer-driven figure tools on the simulated board\n"
    "  selftest  measure synthetic marks with known centres: how exactly the settings work\n"
    "\n"
    "'zarnekto COMMAND --help' describes each command; 'zarnekto --version' gives the versions.\n";

}  // namespace

int main(int argc, char** argv) {
  // Images and frames of a quarter megabyte come and go with every image of a batch: they are
  // kept in the heap once freed instead of being handed back to the system, so that the next
  // image does not fault fresh pages in.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "--version") {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  if (command == "run") return RunCommand(args);
  if (command == "demo") return DemoCommand(args);
  if (command == "measure") return MeasureCommand(args);
  if (command == "tools") return ToolsCommand(args);
  if (command == "selftest") return SelftestCommand(args);
  std::fprintf(stderr, "zarnekto: unknown command '%s'\n\n%s", command.c_str(), kUsage);
  return 2;
}
