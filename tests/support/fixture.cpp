// The test fixture over the simulated board.
#include "fixture.h"

#include <cstring>

#include "app.h"
#include "board.h"

// Gives each test a newly reset board with the system started on it, and helpers to run a program
// under an operator script and read back what happened. SetUp goes through Restart, which a test
// may call again with other settings. Operate fills script_, which RunApplication then plays, and
// the trace and text helpers read from the current board.
void BoardTest::SetUp() {
  Restart(settings_);
}

void BoardTest::TearDown() {
  // The board outlives the fixture, while script_ is a member of it, so the pointer set by Operate
  // must not stay behind.
  sim::TheBoard().op = nullptr;
}

void BoardTest::SetStateWord(int at, std::int32_t value) {
  std::memcpy(reinterpret_cast<char*>(&board().state.State()) + at, &value, sizeof value);
}

void BoardTest::Restart(const sim::BoardSettings& boardSettings) {
  settings_ = boardSettings;
  sim::Board& b = sim::ResetBoard(boardSettings);
  // Records are kept from before the system starts, so its start-up commands are in the trace too.
  b.trace.Keep(true);
  RegisterApplication(ApplicationMain);
  StartBoardSystem();
}

void BoardTest::Operate(std::string_view script) {
  std::string error;
  ASSERT_TRUE(sim::OperatorScript::Parse(script, script_, error)) << error;
  script_.setCamera = sim::SetCameraSource;
  board().op = &script_;
}

int BoardTest::RunApplication() {
  // The name and argument list are static because a run ended by the operator leaves the program
  // parked, and it may still hold them after this function has returned.
  sim::RunOutcome outcome = sim::RunOperated(script_, [] {
    static char name[] = "zarnekto";
    static char* argv[] = {name, nullptr};
    return ApplicationMain(1, argv);
  });
  if (outcome.ended) {
    endMessage_ = outcome.message;
    return outcome.status;
  }
  // Commands left in the script override the program's own status, even when that is 0.
  return script_.FirstLeft() ? 5 : outcome.status;
}

std::vector<sim::TraceRecord> BoardTest::Commands(int code, sim::Family family) {
  std::vector<sim::TraceRecord> out;
  for (const sim::TraceRecord& r : Trace())
    if (r.code == code && r.family == family) out.push_back(r);
  return out;
}

std::vector<sim::TraceRecord> BoardTest::Commands(Cmd command) {
  return Commands(Info(command).code, Info(command).family);
}

std::vector<sim::TraceRecord> BoardTest::Releases(int code) {
  std::vector<sim::TraceRecord> out;
  for (const sim::TraceRecord& r : Commands(code))
    if (r.words[1] != 0) out.push_back(r);
  return out;
}

std::vector<int> BoardTest::Codes() {
  std::vector<int> out;
  for (const sim::TraceRecord& r : Trace()) out.push_back(r.code);
  return out;
}

std::string BoardTest::TextAt(int column, int row, size_t bytes) {
  // The count is in Shift-JIS bytes, so a cut through a two-byte character shows as a replacement
  // character.
  return sim::SjisToUtf8(board().text.Row(row, column).substr(0, bytes));
}

std::string BoardTest::Row(int row) {
  std::string r = board().text.Row(row);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return sim::SjisToUtf8(r);
}

std::string Sjis(std::string_view utf8) {
  return sim::Utf8ToSjis(utf8);
}

std::vector<std::uint8_t> PictureArea(const sim::Picture& p, int x0, int y0, int x1, int y1) {
  std::vector<std::uint8_t> out;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      sim::Rgb c = p.At(x, y);
      out.insert(out.end(), {c.r, c.g, c.b});
    }
  return out;
}
