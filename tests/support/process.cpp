// Running the zarnekto binary from tests.
#include "process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Runs command lines through the shell, collecting output and exit status, and supplies temporary
// files and raw test pixels. RunZarnekto only prefixes the binary's path, so its arguments undergo
// shell quoting and expansion.
ProcessResult RunZarnekto(const std::string& arguments) {
  return RunShell(std::string(ZARNEKTO_BINARY) + " " + arguments);
}

ProcessResult RunShell(const std::string& shellCommand) {
  std::string command = shellCommand + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ProcessResult r{-1, ""};
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  // Reading to the end comes first, so the command cannot block on a full pipe while pclose waits
  // for it.
  int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// Each test runs in a process of its own and tests run in parallel: the process id keeps their
// files apart.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "zk_" + std::to_string(getpid()) + "_" + name;
}

std::string WriteTemp(const std::string& name, const std::string& text) {
  std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string BarPixels(const std::vector<int>& columns, int row) {
  std::string pixels(512 * 480, char(30));
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 512; ++x) {
      // A distance below 5 gives 9 pixels: row 100 lights rows 96 to 104. Bars near an edge are
      // cut off there, since only pixels inside the image are visited.
      bool bar = std::abs(y - row) < 5;
      for (int c : columns) bar = bar || std::abs(x - c) < 5;
      if (bar) pixels[y * 512 + x] = char(220);
    }
  return pixels;
}
