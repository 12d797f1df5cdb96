// The zarnekto binary: operator scripts end to end, exit statuses, trace and snapshot files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "process.h"

namespace {

TEST(Cli, ScriptStatuses) {
  struct Case {
    const char* script;
    int status;
    const char* says;
  } cases[] = {
      {"click 470 10\n", 0, ""},
      {"click 400 10\nexpect-text 11 12 \"トンボ中心計測サンプル。\"\nclick 470 10\n", 0, ""},
      {"click 400 10\nexpect-text 11 12 \"違う\"\nclick 470 10\n", 3, "line 2"},
      {"move 1 1\n", 4, "waits at ReadPointer"},
      {"click 470 10\nmove 3 3\n", 5, "line 2 (move)"},
      {"ok\n", 3, "'ok' does not fit"},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunZarnekto("run --script " + WriteTemp("script.txt", c.script));
    EXPECT_EQ(r.status, c.status) << c.script << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

// The redirection is part of the argument string, so this relies on RunZarnekto passing it through
// a shell. An unknown command is a usage error, status 2, and the message names standard input
// where a file's path would stand.
TEST(Cli, ScriptFromStandardInput) {
  std::string script = WriteTemp("stdin.txt",
                                 "click 400 10   # Help\n"
                                 "expect-text 11 12 \"トンボ中心計測サンプル。\"\n"
                                 "click 470 10   # Quit\n");
  ProcessResult r = RunZarnekto("run --script - < " + script);
  EXPECT_EQ(r.status, 0) << r.output;
  r = RunZarnekto("run --script - < " + WriteTemp("stdin_bad.txt", "fly\n"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("standard input: line 1: unknown command 'fly'"), std::string::npos)
      << r.output;
}

TEST(Cli, UsageErrors) {
  struct Case {
    std::string arguments;
    const char* says;
  } cases[] = {
      {"", "usage: zarnekto"},
      {"bogus", "unknown command 'bogus'"},
      {"run", "give either --script FILE or --window"},
      {"run --script", "--script needs FILE"},
      {"run --script /nonexistent/zk.txt", "cannot read operator script"},
      {"run --script " + WriteTemp("bad.txt", "move 1 1\nfly\n"), "line 2: unknown command 'fly'"},
      {"run --script x --board colour=3", "unknown board setting 'colour'"},
      {"run --script x --board language=7", "bad value '7'"},
      {"run --script x --kernels fast", "--kernels takes"},
      {"run --script x --frobnicate", "unknown option --frobnicate"},
      {"demo --frobnicate", "unknown option --frobnicate"},
      {"demo extra", "takes no arguments"},
  };
  for (const Case& c : cases) {
    ProcessResult r = RunZarnekto(c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << ": " << r.output;
  }
}

// Help that is asked for ends with 0, while the bare command in UsageErrors prints its usage with
// 2.
TEST(Cli, HelpOnEveryCommand) {
  for (const char* command : {"--help", "run --help", "demo --help"}) {
    ProcessResult r = RunZarnekto(command);
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_NE(r.output.find("usage: zarnekto"), std::string::npos) << command;
  }
}

TEST(Cli, TraceIsOneJsonObjectPerCommand) {
  std::string trace = TempPath("trace.jsonl");
  ProcessResult r =
      RunZarnekto("run --script " + WriteTemp("help.txt", "click 400 10\nclick 470 10\n") +
                  " --trace " + trace);
  ASSERT_EQ(r.status, 0) << r.output;
  std::istringstream lines(ReadFile(trace));
  std::string line, helpLine;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_EQ(line.front(), '{');
    EXPECT_EQ(line.back(), '}');
    // Only the first match is kept. If there is none, helpLine stays empty and the searches after
    // the loop fail.
    if (line.find("\"code\": 403") != std::string::npos && helpLine.empty()) helpLine = line;
  }
  // The script has two lines, so more than 20 objects means the trace follows the program's own
  // commands, not the script's.
  EXPECT_GT(count, 20);
  EXPECT_NE(helpLine.find("\"family\": \"user\""), std::string::npos);
  EXPECT_NE(helpLine.find("\"words\": [10,8,"), std::string::npos) << helpLine;
  EXPECT_NE(helpLine.find("\"texts\": {\"3\": \"【機能概要】"), std::string::npos) << helpLine;
  EXPECT_NE(helpLine.find("\"answer\": [0,"), std::string::npos) << helpLine;
}

TEST(Cli, TheFigureToolsHelpHasABlankRowBetweenItsLines) {
  // Held over Help, the tools' help: the heading, then one tool a line on every other row, so
  // that lines of full-height glyphs do not touch; the rows between stay blank.
  std::string script = "press 412 11\nmove 413 11\nexpect-text 10 8 \"【図形ツール】\"\n";
  const char* starts[] = {"軸線", "直線", "矩形", "円", "円調整", "エッジ", "クリック"};
  // Tool k is expected on row 10 + 2k and blanks on the row below: rows 10 and 11 for the first,
  // 22 and 23 for the last. The bound must match the length of starts.
  for (int k = 0; k < 7; ++k)
    script += "expect-text 11 " + std::to_string(10 + 2 * k) + " \"" + starts[k] + "\"\n" +
              "expect-text 11 " + std::to_string(11 + 2 * k) + " \"          \"\n";
  // The button is still held from the press, so it is released before the click that quits.
  script += "release\nclick 470 10\n";
  ProcessResult r = RunZarnekto("tools --script " + WriteTemp("tools-help.txt", script));
  // A failed expect-text changes the exit status, so this one check covers every row.
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(Cli, SnapshotsArePng) {
  std::string during = TempPath("during.png"), end = TempPath("end.png");
  ProcessResult r =
      RunZarnekto("run --script " +
                  WriteTemp("snap.txt", "click 400 10\nsnapshot " + during + "\nclick 470 10\n") +
                  " --snapshot " + end);
  ASSERT_EQ(r.status, 0) << r.output;
  for (const std::string& path : {during, end}) {
    std::string png = ReadFile(path);
    ASSERT_GT(png.size(), 1000u) << path;
    // The PNG signature has one byte before these letters, hence the offset of 1. The size check
    // above keeps substr in range.
    EXPECT_EQ(png.substr(1, 3), "PNG") << path;
  }
}

// In ScriptStatuses the same "ok" does not fit and gives 3; here it has a message box to answer,
// and the run ends with 1.
TEST(Cli, AllocationFailureEndsWithTheMessageBoxAnswer) {
  ProcessResult r =
      RunZarnekto("run --board frame-memories=0 --script " + WriteTemp("fm.txt", "ok\n"));
  EXPECT_EQ(r.status, 1) << r.output;
}

}  // namespace
