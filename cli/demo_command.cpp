// zarnekto demo: the main job on its embedded default.
#include <cstdio>

#include "commands.h"
#include "host.h"

namespace {

// The operator of the demo: show the help, keep the monitor, quit.
const char kDemoScript[] =
    "click 400 10\n"
    "snapshot zarnekto-demo.png\n"
    "click 470 10\n";

}  // namespace

int DemoCommand(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::puts(
          "usage: zarnekto demo\n\nRuns the application on the built-in register mark with the "
          "default settings\nand writes the monitor as zarnekto-demo.png.");
      return 0;
    }
    std::fprintf(stderr, "zarnekto demo: unknown argument '%s'\n", a.c_str());
    return 2;
  }
  sim::OperatorScript script;
  std::string error;
  if (!sim::OperatorScript::Parse(kDemoScript, script, error)) {
    std::fprintf(stderr, "zarnekto demo: %s\n", error.c_str());
    return 2;
  }
  RunOptions options;
  int status = RunApplication(options, script, &script);
  std::puts("wrote zarnekto-demo.png");
  return status;
}
