// The application as a person meets it: clicks that last many polls, and texts that belong only to
// the action that wrote them. Operated by scripts from the main menu.
#include <string>

#include "app.h"
#include "fixture.h"
#include "process.h"

namespace {

// A person's click: the button held for several polls at one place.
std::string HeldClick(int x, int y) {
  std::string at = std::to_string(x) + " " + std::to_string(y);
  return "press " + at + "\nmove " + at + "\nmove " + at + "\nmove " + at + "\nrelease\n";
}

class PersonTest : public BoardTest {
 protected:
  std::string Camera(const std::string& source) { return "camera " + source + "\n"; }
  // The grey image of one level: no edges, an edge detection error.
  std::string Flat() { return WriteTemp("flat.raw", std::string(512 * 480, char(90))); }
};

constexpr int kExecuteX = 100, kMenuY = 10;

TEST_F(PersonTest, AHeldClickEndsOneWaitAndIsNotSeenAgain) {
  // Execute; the waveform check's right half lies over Quit, the result check over Quit too.
  std::string run = HeldClick(kExecuteX, kMenuY) + HeldClick(500, 10) + HeldClick(480, 10);
  Operate(run + run + "click 470 10\n");
  EXPECT_EQ(RunApplication(), 0) << EndMessage();
  EXPECT_EQ(Commands(Cmd::FreeFrameMemory).size(), 1u);
  int runs = 0;
  for (const auto& r : Commands(Cmd::DrawMenuButton)) runs += r.Word(1) == 460 && r.Word(4) == 1;
  EXPECT_EQ(runs, 2) << "both runs reached their result, and only the last click quit";
}

TEST_F(PersonTest, EachRunShowsOnlyItsOwnResultOrError) {
  const std::string confirm = "click 440 10\nclick 470 10\n";
  Operate(Camera("mark:261.25,228.75") + "click 100 10\n" + confirm +
          "expect-text 1 26 \"トンボ中心( 261.2, 228.7 )\"\n" + Camera(Flat()) + "click 100 10\n" +
          confirm + Camera("mark:80.25,80.25,arm=60") + "click 100 10\n" + confirm +
          "click 470 10\n");
  // Between the runs the monitor is looked at through the script's expectations.
  EXPECT_EQ(RunApplication(), 0) << EndMessage();
  EXPECT_EQ(Row(26), " トンボ中心( 80.2, 80.2 )") << "no tail of the longer line before";
  EXPECT_EQ(Row(30), "") << "the edge error of the run before is gone";
}

TEST_F(PersonTest, AnEdgeErrorAfterAResultLeavesNoCentre) {
  Operate("click 100 10\nclick 440 10\nclick 470 10\n" + Camera(Flat()) +
          "click 100 10\nclick 440 10\nclick 470 10\nclick 470 10\n");
  EXPECT_EQ(RunApplication(), 0) << EndMessage();
  EXPECT_EQ(Row(26), "");
  EXPECT_EQ(Row(30), " エッジ検出エラー");
}

TEST_F(PersonTest, TheWindowNoticeAndTheHelpGiveWayToTheNextAction) {
  Operate(
      "click 400 10\n"  // Help
      "click 30 10\npress-item 処理範囲\nset 始点 600,500\nok\nok\n" +
      Camera(Flat()) + "click 100 10\nclick 440 10\nclick 470 10\nclick 470 10\n");
  EXPECT_EQ(RunApplication(), 0) << EndMessage();
  EXPECT_EQ(Row(30), " エッジ検出エラー") << "not mixed with the correction notice";
  for (int row : {8, 10, 12, 14}) EXPECT_EQ(Row(row), "") << "help row " << row;
  std::vector<std::string> row30;
  for (const auto& r : Commands(Cmd::PutText))
    if (r.Word(2) == 30) row30.push_back(sim::SjisToUtf8(r.texts.at(3)));
  ASSERT_FALSE(row30.empty());
  EXPECT_EQ(row30.front(), "処理範囲を画像内に補正しました 始点(511,479) サイズ(1,1)")
      << "the notice was shown, naming the window it was corrected to";
}

TEST_F(PersonTest, ADialogFailureOnRow28IsErasedByTheNextAction) {
  sim::BoardSettings s;
  s.runDialogFails = true;
  Restart(s);
  Operate("click 30 10\nexpect-text 1 28 \"pad_meas err\"\nclick 400 10\nclick 470 10\n");
  EXPECT_EQ(RunApplication(), 0) << EndMessage();
  EXPECT_EQ(Row(28), "");
  EXPECT_EQ(Row(12), std::string(11, ' ') + "トンボ中心計測サンプル。") << "Help wrote its lines";
}

TEST_F(PersonTest, NoFrameMemoryAnsweredAsNotSupportedIsTheAllocationError) {
  sim::BoardSettings s;
  s.notSupported = {305};
  Restart(s);
  Operate("ok\n");
  int status = RunApplication();
  auto message = Commands(Cmd::ShowMessage);
  ASSERT_EQ(message.size(), 1u);
  EXPECT_EQ(sim::SjisToUtf8(message[0].texts.at(3)), "ｸﾞﾚｲﾒﾓﾘ ｱﾛｹｰｼｮﾝｴﾗｰ");
  EXPECT_EQ(status, message[0].result);
  EXPECT_TRUE(Commands(Cmd::ClearGrayFrame).empty()) << "NotSupported is used as no handle";
  EXPECT_TRUE(Commands(Cmd::ReadPointer).empty());
}

}  // namespace
