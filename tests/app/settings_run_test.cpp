// Settings confirmed in the dialogs reach the next measurement run.
#include <gtest/gtest.h>

#include "app.h"
#include "board.h"
#include "fixture.h"

namespace {

// Drives one complete session per test: change a setting in the dialogs, execute a measurement on
// a simulated mark at 261.25,228.75, then quit. The effect is read from the result line on the
// monitor or from the commands sent to the board.
class SettingsRunTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    std::string error;
    ASSERT_TRUE(sim::SetCameraSource("mark:261.25,228.75", error)) << error;
  }
};

// Execute, the waveform check, the result check (with an expectation before it), Quit.
std::string ExecuteAndQuit(const std::string& expectation) {
  // The two clicks at 470,10 differ: the first answers the result check, the second is Quit. A
  // non-empty expectation must end in a line break, or it runs into the next click.
  return "click 100 10\nclick 440 10\n" + expectation + "click 470 10\nclick 470 10\n";
}

TEST_F(SettingsRunTest, XOnlyThenExecuteGivesTheXOnlyResultLine) {
  // Direction 1 measures X alone: the line shows 261.2 for X and dashes in place of Y.
  Operate("click 30 10\nset 1 1\nok\n" +
          ExecuteAndQuit("expect-text 1 26 \"トンボ中心( 261.2, ---- )\"\n"));
  EXPECT_EQ(RunApplication(), 0) << EndMessage();
  EXPECT_EQ(settings.direction, 1);
}

TEST_F(SettingsRunTest, TheConfirmedWindowIsTheNextRunsProcessingWindow) {
  Operate("click 30 10\npress-item 0\nset 0 100,50\nset 1 200,100\nok\nok\n" + ExecuteAndQuit(""));
  EXPECT_EQ(RunApplication(), 0) << EndMessage();
  auto windows = Commands(Cmd::SetProcessWindow);
  // Exactly two are expected: one narrows processing to the confirmed window, the other widens it
  // again, so the narrow window does not outlast the run.
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(std::vector<int>(
                {windows[0].Word(1), windows[0].Word(2), windows[0].Word(3), windows[0].Word(4)}),
            std::vector<int>({100, 50, 299, 149}));
  EXPECT_EQ(std::vector<int>(
                {windows[1].Word(1), windows[1].Word(2), windows[1].Word(3), windows[1].Word(4)}),
            std::vector<int>({0, 0, 511, 479}))
      << "the whole image again after the run";
  // The outline drawn first has the same corners; its left edge and its bottom edge are checked.
  auto outline = Commands(Cmd::DrawRect).at(0);
  EXPECT_EQ(outline.Word(1), 100);
  EXPECT_EQ(outline.Word(4), 149);
}

}  // namespace
