// Test fixture: a fresh simulated board, the system started on it, an operator script, and ways to
// look at the trace and the text screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sim.h"

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts again with other board settings (the system is started on the new board).
  void Restart(const sim::BoardSettings& boardSettings);
  // Attaches an operator script (the test fails on a script error).
  void Operate(std::string_view script);
  // Runs ApplicationMain under the script; answers its status, or the script's 3, 4 or 5.
  int RunApplication();
  // The message with which the operator script ended the run, if it did.
  const std::string& EndMessage() const { return endMessage_; }

  sim::Board& board() { return sim::TheBoard(); }
  // A 32-bit word of the library state by its byte position, set as the program would.
  void SetStateWord(int at, std::int32_t value);
  const std::vector<sim::TraceRecord>& Trace() { return board().trace.Records(); }
  // The records of one command (user family unless said), in order.
  std::vector<sim::TraceRecord> Commands(int code, sim::Family family = sim::Family::User);
  std::vector<sim::TraceRecord> Commands(Cmd command);
  // The releases of memory blocks by command 321 or 323, in order, without the release of no
  // block (address 0) with which the system asks once per start-up whether the board takes
  // blocks back.
  std::vector<sim::TraceRecord> Releases(int code);
  // The codes of the trace, in order.
  std::vector<int> Codes();
  // The text screen from (column, row) on, n bytes, as UTF-8.
  std::string TextAt(int column, int row, size_t bytes = 64);
  // The text screen row with trailing spaces removed, as UTF-8.
  std::string Row(int row);

  sim::BoardSettings settings_;
  sim::OperatorScript script_;
  std::string endMessage_;
};

// Shift-JIS bytes of a UTF-8 text.
std::string Sjis(std::string_view utf8);
// The pixels of a picture inside [x0, x1) x [y0, y1), as RGB bytes.
std::vector<std::uint8_t> PictureArea(const sim::Picture& p, int x0, int y0, int x1, int y1);
