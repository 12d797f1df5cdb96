// zarnekto demo: the main job on its embedded default.
#include <cstdio>

#include "app.h"
#include "cli_commands.h"
#include "host.h"
#include "options.h"

namespace {

// The built-in register mark, at a known sub-pixel centre.
constexpr double kMarkX = 261.25, kMarkY = 228.75;
const char kDemoCamera[] = "mark:261.25,228.75";

// The operator of the demo, pressing the application's buttons by their labels (Japanese, the
// board's default language): Execute, confirm the waveforms, keep the monitor at the result,
// confirm the result, Quit.
std::string DemoScript() {
  auto press = [](const char* label) {
    return "click-button " + sim::QuoteScriptText(sim::TrimSpaces(sim::SjisToUtf8(label))) + "\n";
  };
  return press(kExecLabels[1]) + press(kConfirmWaveform) + "snapshot zarnekto-demo.png\n" +
         press(kConfirmResult) + press(kQuitLabels[1]);
}

const char kSummary[] =
    "usage: zarnekto demo\n"
    "\n"
    "Runs the application on the built-in register mark with the default settings: Execute,\n"
    "confirm the waveforms, confirm the result, Quit. Prints the result line and writes the\n"
    "monitor at the result as zarnekto-demo.png.\n";

}  // namespace

int DemoCommand(const std::vector<std::string>& args) {
  std::vector<std::string> operands;
  int end = ParseOptions("demo", {}, kSummary, nullptr, args, operands);
  if (end >= 0) return end;
  if (!operands.empty()) return UsageError("demo", "takes no arguments, not '" + operands[0] + "'");
  sim::OperatorScript script;
  std::string error;
  if (!sim::OperatorScript::Parse(DemoScript(), script, error)) {
    std::fprintf(stderr, "zarnekto demo: %s\n", error.c_str());
    return 2;
  }
  RunOptions options;
  options.camera = kDemoCamera;
  int status = RunToCompletion(options, script, &script);
  std::printf("%s\n", sim::SjisToUtf8(measureReport.text).c_str());
  std::printf("(the mark's centre is %.2f, %.2f)\n", kMarkX, kMarkY);
  std::puts("wrote zarnekto-demo.png");
  return status;
}
