// zarnekto run and zarnekto tools: the application (or the figure tools' menu), operated by an
// operator script or a window.
#include <cstdio>
#include <memory>

#include "app.h"
#include "cli_commands.h"
#include "host.h"
#include "options.h"

namespace {

// Printed as the end of the usage, after the keys of a synthetic mark that RunFrontEnd puts in
// front of it.
const char kFooter[] =
    "Exit status: the application's; 3 a failed expectation of the script, 4 the script ended\n"
    "while the application waits for input, 5 the application ended with script commands left,\n"
    "6 the snapshot or the trace could not be written whole, 2 a usage error.\n";

// What each command runs: the measurement application, or the figure tools' own menu.
struct Command {
  const char* name;
  const char* purpose;
  int (*entry)(int, char**);  // null: the application, through ProgramMain
};

// The null entry sends Operate down the application's own path; kTools names a main of its own
// instead.
const Command kRun = {"run", "Runs the measurement application on the simulated board.", nullptr};
const Command kTools = {
    "tools",
    "Runs the pointer-driven figure tools on the simulated board: a menu whose buttons start\n"
    "each tool (axis line, line, rectangle, circle, circle adjustment, edge search on a line)\n"
    "and print its result at column 1 of row 26. A tool takes its points with clicks or with a\n"
    "drag from the first to the last; row 30 says what it waits for; Escape, or the second\n"
    "button where it has no other meaning, leaves it.",
    FigureToolsMain};

// The usage's first lines: the synopsis and what the command does.
std::string Summary(const Command& c) {
  return std::string("usage: zarnekto ") + c.name + " [OPTIONS]\n\n" + c.purpose +
         "\nThe board is operated by an operator script or through a window: one of the two.\n";
}

// The options of run and tools: the operator, then those of the board's run.
std::vector<Option> Table(RunOptions& o, int& scale) {
  // The values parsed land in the caller's o and scale, so both must outlive the table. Scale is
  // separate from RunOptions because only the window reads it.
  std::vector<Option> table = {
      {"--script", "FILE",
       "operate the board from an operator script (- reads it from\nstandard input)",
       TextValue(o.script)},
      {"--window", nullptr,
       "operate the board through a window (mouse and keyboard); closing\nthe window ends the "
       "run with status 0",
       FlagValue(o.window)},
      {"--scale", "N",
       "window pixels per monitor pixel, 1 to " + std::to_string(sim::WindowOperator::kMaxScale) +
           " (default 2, or 1 when the\nscreen is too small for that)",
       IntegerValue(scale, 1, sim::WindowOperator::kMaxScale)},
  };
  std::vector<Option> run = RunOptionTable(o);
  table.insert(table.end(), run.begin(), run.end());
  return table;
}

// For a script run, op and script are the same object seen two ways: as the operator that acts on
// the board and as the script itself. For a window, script is null.
int Operate(const Command& c, const RunOptions& options, sim::Operator& op,
            sim::OperatorScript* script) {
  if (!c.entry) return RunApplication(options, op, script);
  return RunToCompletion(options, op, script, c.entry);
}

// The window is opened before anything runs, so a failure ends with status 2 and the application
// never starts. The unique_ptr keeps the window alive until Operate returns, as op is only a
// reference to it.
int RunInWindow(const Command& c, const RunOptions& options, int scale) {
  std::string error;
  std::unique_ptr<sim::WindowOperator> window = sim::WindowOperator::Open(scale, error);
  if (!window) {
    std::fprintf(stderr, "zarnekto %s: %s\n", c.name, error.c_str());
    return 2;
  }
  return Operate(c, options, *window, nullptr);
}

// The checks run from cheap to costly: parsing, operands, the choice of operator, the scale, and
// only then opening a window or loading a script.
int RunFrontEnd(const Command& c, const std::vector<std::string>& args) {
  RunOptions options;
  int scale = 0;  // 0: the window's default
  std::vector<std::string> operands;
  auto footer = [] { return sim::MarkKeysUsage() + "\n" + kFooter; };
  int end = ParseOptions(c.name, Table(options, scale), Summary(c).c_str(), footer, args, operands);
  // A value of 0 or more is already the exit status; a negative one means the run goes on.
  if (end >= 0) return end;
  if (!operands.empty()) return UsageError(c.name, "takes no arguments, not '" + operands[0] + "'");
  // True when both or neither are given: with neither, false == false; with both, true == true.
  // With --window alone it is true == false, and the run goes on.
  if (options.window == !options.script.empty())
    return UsageError(c.name, "give either --script FILE or --window");
  // The option accepts 1 and up, so 0 can only mean that --scale was not given.
  if (scale != 0 && !options.window) return UsageError(c.name, "--scale goes with --window");
  if (options.window) return RunInWindow(c, options, scale);
  sim::OperatorScript script;
  std::string error;
  // The whole script is loaded before the board runs, so one that cannot be loaded gives status 2
  // rather than stopping a run halfway.
  if (!sim::OperatorScript::Load(options.script, script, error)) {
    std::fprintf(stderr, "zarnekto %s: %s\n", c.name, error.c_str());
    return 2;
  }
  return Operate(c, options, script, &script);
}

}  // namespace

// Run and tools share their options and checks; the Command passed decides the name in messages,
// the purpose in the usage and what is run.
int RunCommand(const std::vector<std::string>& args) {
  return RunFrontEnd(kRun, args);
}

int ToolsCommand(const std::vector<std::string>& args) {
  return RunFrontEnd(kTools, args);
}
