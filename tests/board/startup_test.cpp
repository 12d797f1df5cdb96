// Start-up: the two hand-overs and the version rule, the library state, the finish, the exit.
#include <gtest/gtest.h>

#include "board.h"
#include "fixture.h"

namespace {

class StartupTest : public BoardTest {};

TEST_F(StartupTest, SecondHandOverFollowsTheVersion) {
  struct Case {
    // The rule changes between 131093 (0x20015) and 0x20016. The comparison has to be signed:
    // taken as unsigned, -1 and the smallest int would lie above the limit and get the second
    // hand-over.
    int version;
    bool seekAndTell;
  } cases[] = {{0x20016, true}, {0x20017, true}, {131093, false},
               {0, false},      {-1, false},     {-2147483647 - 1, false}};
  for (const Case& c : cases) {
    sim::BoardSettings s;
    s.version = c.version;
    Restart(s);
    EXPECT_EQ(board().handOvers, c.seekAndTell ? 2 : 1) << c.version;
    EXPECT_EQ(board().services.seek != nullptr, c.seekAndTell) << c.version;
    EXPECT_EQ(board().services.tell != nullptr, c.seekAndTell) << c.version;
    EXPECT_NE(board().services.allocate, nullptr);
    EXPECT_NE(board().services.read, nullptr);
    EXPECT_EQ(board().initCalls, 1);
  }
}

TEST_F(StartupTest, OrderOfTheStartUpCommands) {
  EXPECT_EQ(Codes(), (std::vector<int>{157, 2}));
  // The library state's address is the answer to command 2, the second record, so the state cannot
  // be used before that command has been answered.
  EXPECT_EQ(LibraryStateAddress(), Trace()[1].answer[0]);
  EXPECT_EQ(LibraryStateAddress(), reinterpret_cast<std::intptr_t>(board().state.block.get()));
}

TEST_F(StartupTest, RunProgramFinishesOnceWithTheApplicationsStatus) {
  sim::BoardSettings s;
  s.notSupported = {306};  // Quit then answers NotSupported, a negative status
  sim::ResetBoard(s).trace.Keep(true);
  Operate("click 470 10\n");
  char name[] = "zarnekto";
  char* argv[] = {name, nullptr};
  int status = RunProgram(1, argv);
  EXPECT_EQ(status, NotSupported);
  EXPECT_EQ(board().finishCalls, 1);
  EXPECT_EQ(board().finishStatus, NotSupported);
}

TEST_F(StartupTest, ProcessEndsWithTheApplicationsStatus) {
  // ProgramMain ends the process, so this runs only inside the child process of EXPECT_EXIT. The
  // board is given just the address of the script, which is static so that it stays valid until
  // the process is gone.
  auto run = [](int frameMemories) {
    sim::BoardSettings s;
    s.frameMemories = frameMemories;
    s.notSupported = {306};
    sim::ResetBoard(s);
    static sim::OperatorScript script;
    std::string error;
    sim::OperatorScript::Parse(frameMemories ? "click 470 10\n" : "ok\n", script, error);
    sim::TheBoard().op = &script;
    char name[] = "zarnekto";
    char* argv[] = {name, nullptr};
    ProgramMain(1, argv);
  };
  // Both runs end with 1 for different reasons. Here the result is negative, outside 0 to 127, and
  // is replaced by 1; in the run without frame memories the message box's own answer 1 is passed
  // on unchanged.
  EXPECT_EXIT(run(15), ::testing::ExitedWithCode(1), "") << "NotSupported is no exit status";
  EXPECT_EXIT(run(0), ::testing::ExitedWithCode(1), "") << "the message box answers 1";
}

// A result that a host exit status cannot carry (it would read as the end by a signal) ends
// with 1; the others are passed on.
TEST(ExitStatus, OnlyResultsFrom0To127PassUnchanged) {
  for (auto [result, status] :
       {std::pair{0, 0}, {1, 1}, {127, 127}, {128, 1}, {255, 1}, {-1, 1}, {NotSupported, 1}})
    EXPECT_EQ(ExitStatusOf(result), status) << result;
}

// Without a usable LibraryState address the application does not start: an error message and
// status 1.
TEST_F(StartupTest, NoUsableLibraryStateStopsBeforeTheApplication) {
  sim::BoardSettings s;
  // Command 2 normally answers the address of the library state; here it answers NotSupported,
  // which must not be taken for an address.
  s.notSupported = {2};
  sim::ResetBoard(s).trace.Keep(true);
  Operate("ok\n");
  char name[] = "zarnekto";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunProgram(1, argv), 1);
  ASSERT_EQ(Commands(Cmd::ShowMessage).size(), 1u);
  // The message text is recorded in Shift-JIS and converted before the comparison with this file's
  // UTF-8 literal.
  EXPECT_EQ(sim::SjisToUtf8(Commands(Cmd::ShowMessage)[0].texts.at(4)), "処理打ち切り");
  EXPECT_TRUE(Commands(Cmd::AllocFrameMemory).empty()) << "the application never ran";
}

TEST_F(StartupTest, MmxProbeAndVendor) {
  EXPECT_EQ(IsMmxAvailable(), ProbeMmx());
  ForceMmx(0);
  EXPECT_EQ(IsMmxAvailable(), 0);
  StartBoardSystem();
  EXPECT_EQ(IsMmxAvailable(), 0) << "a forced choice holds across start-ups";
  // The forced choice outlives a start-up, so it has to be taken back here, or later tests in the
  // same process would still see MMX switched off.
  ForceMmx(-1);
  EXPECT_EQ(IsMmxAvailable(), ProbeMmx());
  int vendor = GetCpuVendor();
  // The vendor depends on the machine that runs the test, so only the set of possible answers is
  // checked.
  EXPECT_TRUE(vendor == 0 || vendor == 1 || vendor == -1);
}

}  // namespace
