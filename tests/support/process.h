// Running the zarnekto binary from tests, and temporary files for it.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
  int status;          // exit status, -1 when it did not exit normally
  std::string output;  // stdout and stderr together
};

ProcessResult RunZarnekto(const std::string& arguments);
// A shell command line, its output collected the same way.
ProcessResult RunShell(const std::string& command);
std::string TempPath(const std::string& name);
// Writes text into a temporary file and answers its path.
std::string WriteTemp(const std::string& name, const std::string& text);
std::string ReadFile(const std::string& path);

// The pixels of a raw 512 x 480 image: dark (30), with bright (220) vertical bars 9 pixels wide
// centred on the given columns and one bright horizontal bar centred on the given row.
std::string BarPixels(const std::vector<int>& columns, int row);
