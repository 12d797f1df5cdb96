// The main menu: start-up, click regions, help, quit, cursor, languages, allocation failure.
#include <gtest/gtest.h>

#include "app.h"
#include "app_texts.h"
#include "board.h"
#include "fixture.h"

namespace {

// Both helpers read the recorded command trace, so their counts mean something only after
// RunApplication has returned.
class MenuTest : public BoardTest {
 protected:
  // Menu actions run: the menu bar is drawn again after each (its first button at 0, 0).
  int ActionsRun() {
    // One bar is drawn at start-up before any action, so it is subtracted at the end: two bars in
    // the trace mean one action ran. Only the button at (0, 0) is counted, which makes each bar
    // count once however many buttons it has.
    int bars = 0;
    for (const auto& r : Commands(Cmd::DrawMenuButton))
      bars += r.Word(1) == 0 && r.Word(2) == 0 && r.Word(4) == 1;
    return bars - 1;
  }
  // Help headings written.
  size_t HelpShown() {
    // Only the heading's place, column 10 and row 8, is matched, so the other help lines add
    // nothing. The count goes up with each writing of the text, not with each click.
    size_t n = 0;
    for (const auto& r : Commands(Cmd::PutText)) n += r.Word(1) == 10 && r.Word(2) == 8;
    return n;
  }
};

TEST_F(MenuTest, StartUpPreparesMonitorAndWorkFrame) {
  Operate("click 470 10\n");
  EXPECT_EQ(RunApplication(), 0);
  std::vector<int> codes = Codes();
  // Only the first eight codes are compared, so this pins the order of the start-up commands and
  // leaves what follows them free.
  std::vector<int> start(codes.begin(), codes.begin() + 8);
  EXPECT_EQ(start, (std::vector<int>{157, 2, 211, 200, 326, 327, 359, 1010}));
  EXPECT_EQ(Commands(Cmd::SelectPlane)[0].Word(1), 32);
  EXPECT_EQ(Commands(Cmd::SetDisplayPlanes)[0].Word(1), 224);
  EXPECT_EQ(Commands(Cmd::FillRect)[0].Word(5), 192);
  auto show = Commands(Cmd::ShowCursor);
  ASSERT_EQ(show.size(), 1u);
  EXPECT_EQ(show[0].Word(1), 255);
  EXPECT_EQ(show[0].Word(2), 239);
  auto clear = Commands(Cmd::ClearGrayFrame);
  ASSERT_EQ(clear.size(), 1u);
  // The frame that is cleared, and later freed, must be the one whose handle the allocation
  // answered.
  EXPECT_EQ(clear[0].Word(1), Commands(Cmd::AllocFrameMemory)[0].Answer0());
  EXPECT_EQ(Commands(Cmd::FreeFrameMemory)[0].Word(1),
            Commands(Cmd::AllocFrameMemory)[0].Answer0());
}

// The expected word does two jobs: it picks the script lines that finish the action, and it
// selects the checks made after the run.
struct ClickCase {
  int x, y, button;
  const char* expected;  // "none", "settings", "execute", "help", "quit"
};

// What the operator does after the click so that the action returns to the menu.
std::string AfterAction(const std::string& expected) {
  if (expected == "settings") return "cancel\n";
  // Execute waits twice for the operator, so it needs two clicks before the menu polls again.
  // Without them the final quit click would be taken by one of those waits.
  if (expected == "execute") return "click 440 10\nclick 470 10\n";  // waveform and result checks
  return "";
}

// GoogleTest finds this overload through the parameter's namespace and uses it to print a failing
// case in readable form.
void PrintTo(const ClickCase& c, std::ostream* os) {
  *os << "click " << c.x << " " << c.y << " " << c.button;
}

class MenuClickTest : public MenuTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(MenuClickTest, StrictRegions) {
  const ClickCase& c = GetParam();
  // The script is the click under test, the lines that end its action, then a click on Quit. A
  // click that hits nothing falls straight through to that last one.
  Operate("click " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
          std::to_string(c.button) + "\n" + AfterAction(c.expected) + "click 470 10\n");
  int status = RunApplication();
  std::string what = c.expected;
  // The click under test already ends the application here, so the closing click is left over in
  // the script and the status is 5 instead of 0.
  if (what == "quit") {
    EXPECT_EQ(status, 5) << "the quit click leaves the second click unused";
    return;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ActionsRun(), what == "none" ? 0 : 1);
  if (what == "settings") {
    EXPECT_EQ(Commands(Cmd::CreateDialog).size(), 1u) << "the settings dialog ran";
  }
  EXPECT_EQ(HelpShown(), what == "help" ? 1u : 0u);
}

// Clicks on a border miss and those one pixel inside hit. Settings answers x 1 to 94 and y 1 to
// 21, while x 0 and 95 and y 0 and 22 do nothing. Execute starts at 96, Help covers 381 to 444 and
// Quit 446 to 510. The last three cases lie inside regions but use button 2, which starts nothing.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, MenuClickTest,
    ::testing::Values(ClickCase{94, 21, 1, "settings"}, ClickCase{1, 1, 1, "settings"},
                      ClickCase{0, 10, 1, "none"}, ClickCase{95, 10, 1, "none"},
                      ClickCase{10, 22, 1, "none"}, ClickCase{10, 0, 1, "none"},
                      ClickCase{96, 1, 1, "execute"}, ClickCase{189, 21, 1, "execute"},
                      ClickCase{190, 10, 1, "none"}, ClickCase{285, 10, 1, "none"},
                      ClickCase{380, 10, 1, "none"}, ClickCase{381, 10, 1, "help"},
                      ClickCase{444, 21, 1, "help"}, ClickCase{445, 10, 1, "none"},
                      ClickCase{446, 10, 1, "quit"}, ClickCase{510, 21, 1, "quit"},
                      ClickCase{511, 10, 1, "none"}, ClickCase{30, 10, 2, "none"},
                      ClickCase{400, 10, 2, "none"}, ClickCase{470, 10, 2, "none"}),
    [](const ::testing::TestParamInfo<ClickCase>& test) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique; the first case becomes x94_y21_button1.
      const ClickCase& c = test.param;
      return "x" + std::to_string(c.x) + "_y" + std::to_string(c.y) + "_button" +
             std::to_string(c.button);
    });

TEST_F(MenuTest, HelpWritesItsFourLinesAndRedrawsTheMenu) {
  Operate("click 400 10\nclick 470 10\n");
  EXPECT_EQ(RunApplication(), 0);
  EXPECT_EQ(TextAt(10, 8), "【機能概要】                  ZARNEKTO" + std::string(16, ' '));
  EXPECT_EQ(Row(10), std::string(11, ' ') + "処理ウインド内プロジェクションによる");
  EXPECT_EQ(Row(12), std::string(11, ' ') + "トンボ中心計測サンプル。");
  EXPECT_EQ(Row(14), std::string(11, ' ') + "任意に固定画像（ＦＳ０）入力も可能です。");
  // Eight is two bars of four buttons.
  EXPECT_EQ(Commands(Cmd::DrawMenuButton).size(), 8u)
      << "the bar is drawn at start and again after Help";
}

TEST_F(MenuTest, HoldingTheButtonOverHelpWritesTheLinesAtEveryPoll) {
  Operate("press 400 10\nmove 401 10\nmove 402 10\nrelease\nclick 470 10\n");
  EXPECT_EQ(RunApplication(), 0);
  // The press and the two moves are three polls with the button down, and each writes four lines:
  // 3 * 4 = 12. The release writes none.
  EXPECT_EQ(Commands(Cmd::PutText).size(), 12u);
}

TEST_F(MenuTest, QuitAnswersWhatFreeFrameMemoryAnswers) {
  Operate("click 470 10\n");
  int status = RunApplication();
  // The answer of the last free command becomes the exit status, so a board that does not support
  // command 306 makes the application end with NotSupported.
  EXPECT_EQ(status, Commands(Cmd::FreeFrameMemory).back().Answer0());
  sim::BoardSettings s;
  s.notSupported = {306};
  Restart(s);
  Operate("click 470 10\n");
  EXPECT_EQ(RunApplication(), NotSupported);
}

TEST_F(MenuTest, OneMoveCursorPerChangedPosition) {
  Operate("move 10 30\nmove 10 30\nmove 11 30\nmove 255 239\nmove 255 239\nclick 470 10\n");
  EXPECT_EQ(RunApplication(), 0);
  auto moves = Commands(Cmd::MoveCursor);
  ASSERT_EQ(moves.size(), 4u);
  // Six script lines give four commands, because the repeated (10, 30) and (255, 239) are dropped.
  // The quit click also moves the cursor, which accounts for (470, 10).
  int expected[4][2] = {{10, 30}, {11, 30}, {255, 239}, {470, 10}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(moves[i].Word(1), expected[i][0]);
    EXPECT_EQ(moves[i].Word(2), expected[i][1]);
  }
  EXPECT_EQ(ActionsRun(), 0);
}

TEST_F(MenuTest, LabelsFollowTheLanguage) {
  const char* japanese[] = {"　設　定　", "  実　行  ", " ﾍﾙﾌﾟ ", " 終了 "};
  const char* english[] = {"   SET    ", "   EXEC   ", " HELP ", " QUIT "};
  // Language 1 selects the Japanese labels and 0 the English ones; the button places are the same
  // for both.
  for (int language : {0, 1}) {
    sim::BoardSettings s;
    s.language = language;
    Restart(s);
    Operate("click 470 10\n");
    EXPECT_EQ(RunApplication(), 0);
    auto buttons = Commands(Cmd::DrawMenuButton);
    ASSERT_GE(buttons.size(), 4u);
    const int xs[] = {0, 95, 380, 445};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(buttons[i].Word(1), xs[i]);
      EXPECT_EQ(buttons[i].Word(2), 0);
      EXPECT_EQ(buttons[i].Word(4), 1);
      EXPECT_EQ(buttons[i].texts.at(3), Sjis(language ? japanese[i] : english[i]));
    }
  }
}

TEST_F(MenuTest, NoFreeFrameMemoryShowsTheMessageAndEndsWithItsAnswer) {
  sim::BoardSettings s;
  s.frameMemories = 0;
  Restart(s);
  Operate("ok\n");
  int status = RunApplication();
  auto message = Commands(Cmd::ShowMessage);
  ASSERT_EQ(message.size(), 1u);
  EXPECT_EQ(message[0].Word(1), 70);
  EXPECT_EQ(message[0].Word(2), 200);
  EXPECT_EQ(message[0].texts.at(3), Sjis("ｸﾞﾚｲﾒﾓﾘ ｱﾛｹｰｼｮﾝｴﾗｰ"));
  EXPECT_EQ(message[0].texts.at(4), Sjis("処理打ち切り"));
  // The operator's answer to the message box is passed on as the exit status.
  EXPECT_EQ(status, message[0].result);
  EXPECT_TRUE(Commands(Cmd::ReadPointer).empty()) << "the menu loop never runs";
  EXPECT_TRUE(Commands(Cmd::FreeFrameMemory).empty()) << "nothing is released";
}

TEST_F(MenuTest, EveryMemoryBlockIsReturnedAtTheEnd) {
  // One run goes through Settings, Execute with its two waits, Help and Quit, so a block kept by
  // any of these actions would still be listed as live.
  Operate(
      "click 30 10\ncancel\nclick 100 10\nclick 440 10\nclick 470 10\nclick 400 10\n"
      "click 470 10\n");
  EXPECT_EQ(RunApplication(), 0);
  EXPECT_TRUE(board().blocks.live.empty());
  EXPECT_EQ(board().frames.handedOut, 0) << "the work frame memory was freed";
}

TEST(MenuPainters, SlotsOfEachPainter) {
  // This test has no fixture, so it resets the board, turns on trace keeping and starts the board
  // system itself before calling a painter.
  sim::ResetBoard({}).trace.Keep(true);
  StartBoardSystem();
  const char* labels[12] = {"a", nullptr, "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
  // Reading the positions also clears the trace, so each painter is judged on its own buttons
  // alone.
  auto positions = [] {
    std::vector<std::pair<int, int>> out;
    for (const auto& r : sim::TheBoard().trace.Records())
      if (r.code == 1065) out.push_back({r.Word(1), r.Word(2)});
    sim::TheBoard().trace.Clear();
    return out;
  };
  using P = std::vector<std::pair<int, int>>;
  // The second label is null and its slot stays empty without shifting the others: the bar goes
  // from x 0 straight to 200.
  DrawMenuBar5(labels);
  EXPECT_EQ(positions(), (P{{0, 0}, {200, 0}, {300, 0}, {400, 0}}));
  DrawMenuBar2x4(labels);
  EXPECT_EQ(
      positions(),
      (P{{0, 0}, {190, 0}, {285, 0}, {0, 22}, {95, 22}, {190, 22}, {285, 22}, {380, 0}, {445, 0}}));
  DrawMenuBar3x4(labels);
  EXPECT_EQ(positions().size(), 13u);
  // Two labels are given and two are null, yet four buttons are drawn: the last two records carry
  // the fixed Help and Quit texts.
  DrawMenuBarFixed("a", nullptr, nullptr, "d");
  auto records = sim::TheBoard().trace.Records();
  ASSERT_EQ(records.size(), 4u) << "the fixed bar does not ask for the language";
  EXPECT_EQ(records[2].texts.at(3), Sjis("ヘルプ"));
  EXPECT_EQ(records[3].texts.at(3), Sjis("終　了"));
}

TEST(Texts, StoredShiftJis) {
  // The first two labels are compared with raw bytes, so these checks do not depend on the Sjis
  // converter that the third one uses.
  EXPECT_EQ(std::string(kHelpLabel1), std::string(" \xCD\xD9\xCC\xDF "));
  EXPECT_EQ(std::string(kQuitLabel1), std::string(" \x8F\x49\x97\xB9 "));
  EXPECT_EQ(std::string(kSetLabel1), Sjis("　設　定　"));
}

}  // namespace
