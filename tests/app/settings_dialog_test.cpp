// The settings dialog and the processing-window dialog, operated from the main menu by operator
// scripts: Settings at (30, 10), Quit at (470, 10).
#include <cstring>
#include <string>
#include <vector>

#include "app.h"
#include "fixture.h"

namespace {

// Both corners belong to the window, so the full 512 by 480 image reads 0, 0, 511, 479.
std::vector<int> Window() {
  return {settings.windowX0, settings.windowY0, settings.windowX1, settings.windowY1};
}

// The expected lists in the tests follow this order: direction, averaging, slope threshold, level
// threshold, waveform, fixed image.
std::vector<int> SixValues() {
  return {settings.direction,      settings.averageCount, settings.slopeThreshold,
          settings.levelThreshold, settings.showWaveform, settings.fixedImage};
}

class SettingsDialogTest : public BoardTest {
 protected:
  // Runs the application: Settings, the given dialog commands, Quit.
  int RunSettings(const std::string& commands) {
    // The newline after the commands is added here, so callers leave it off their last line. The
    // commands must close every dialog they open, or the quit click never reaches the menu.
    Operate("click 30 10\n" + commands + "\nclick 470 10\n");
    return RunApplication();
  }
};

TEST_F(SettingsDialogTest, ConfirmedValuesAreStoredAndConfirmingAgainUnchangedRewritesThem) {
  // The script opens the dialog twice in one run; the second opening confirms without touching an
  // item.
  ASSERT_EQ(RunSettings("set 1 2\nset 2 0\nset 4 20\nset 5 80\nset 6 0\nok\n"
                        "click 30 10\nok"),
            0)
      << EndMessage();
  EXPECT_EQ(SixValues(), (std::vector<int>{2, 0, 20, 80, 0, 0}));
  // The second opening showed the stored values: its item commands carry them.
  const sim::TraceRecord choice = Commands(Cmd::AddDialogChoice).at(1);
  // Each opening adds one choice, three numbers and two check boxes. Index 1 is therefore the
  // second choice, number 4 the second opening's slope threshold (3 is its averaging count), and
  // check box 2 its waveform box.
  EXPECT_EQ(choice.Word(5), 2);
  EXPECT_EQ(Commands(Cmd::AddDialogNumber).at(4).Word(5), 20);
  EXPECT_EQ(Commands(Cmd::AddDialogCheckBox).at(2).Word(5), 0);
}

TEST_F(SettingsDialogTest, DefaultsConfirmedUnchangedStayTheStartValues) {
  ASSERT_EQ(RunSettings("ok"), 0) << EndMessage();
  EXPECT_EQ(SixValues(), (std::vector<int>{0, 1, 50, 50, 1, 0}));
  EXPECT_EQ(Window(), (std::vector<int>{0, 0, 511, 479}));
}

TEST_F(SettingsDialogTest, LeavingWithoutConfirmingKeepsEveryValue) {
  for (const char* leave : {"cancel", "key Escape"}) {
    // Every value set here differs from its start value, so one stored by mistake would show.
    ASSERT_EQ(RunSettings(std::string("set 1 1\nset 2 3\nset 4 10\nset 5 90\nset 6 0\n") + leave),
              0)
        << EndMessage();
    EXPECT_EQ(SixValues(), (std::vector<int>{0, 1, 50, 50, 1, 0})) << leave;
  }
}

TEST_F(SettingsDialogTest, ThresholdsCannotLeaveOneToNinetyNineNorAveragingZeroToThree) {
  // Values out of range are moved to the nearest limit and not refused: 7 becomes 3, 0 becomes 1
  // and 100 becomes 99.
  ASSERT_EQ(RunSettings("set 2 7\nset 4 0\nset 5 100\nok"), 0) << EndMessage();
  EXPECT_EQ(settings.averageCount, 3);
  EXPECT_EQ(settings.slopeThreshold, 1);
  EXPECT_EQ(settings.levelThreshold, 99);
  // Zero is a valid averaging count, unlike a threshold, and is stored as it is.
  ASSERT_EQ(RunSettings("set 2 0\nok"), 0) << EndMessage();
  EXPECT_EQ(settings.averageCount, 0);
}

TEST_F(SettingsDialogTest, WindowGivenAsStartAndSizeIsStoredAsCorners) {
  // The end corner is start + size - 1: 100 + 200 - 1 = 299 and 50 + 100 - 1 = 149. The first ok
  // closes the window dialog, the second the settings dialog.
  ASSERT_EQ(RunSettings("press-item 0\nset 0 100,50\nset 1 200,100\nok\nok"), 0) << EndMessage();
  EXPECT_EQ(Window(), (std::vector<int>{100, 50, 299, 149}));
  // The default window showed as start (0, 0) and size (512, 480).
  const sim::TraceRecord start = Commands(Cmd::AddDialogPointField).at(0),
                         size = Commands(Cmd::AddDialogPointField).at(1);
  EXPECT_EQ((std::vector<int>{start.Word(5), start.Word(6), start.Word(7), start.Word(8)}),
            (std::vector<int>{0, 0, 3, 1}));
  EXPECT_EQ((std::vector<int>{size.Word(5), size.Word(6), size.Word(7), size.Word(8)}),
            (std::vector<int>{512, 480, 3, 0}));
  EXPECT_EQ(Row(30), "");
}

// The items by their labels, as the README's table lists them.
TEST_F(SettingsDialogTest, ItemsAreNamedByTheirLabels) {
  ASSERT_EQ(RunSettings("set 処理方向 1\nset 平均回数 3\nset 微分しきい値 20\nset 濃度しきい値 80\n"
                        "set 波形表示 0\npress-item 処理範囲\nset 始点 100,50\nset サイズ 200,100\n"
                        "ok\nok"),
            0)
      << EndMessage();
  EXPECT_EQ(SixValues(), (std::vector<int>{1, 3, 20, 80, 0, 0}));
  EXPECT_EQ(Window(), (std::vector<int>{100, 50, 299, 149}));
  // An unknown label stops the run with status 3, and the end message names the command that did
  // not fit.
  EXPECT_EQ(RunSettings("set 平均 1\nok"), 3) << "a label the dialog does not show";
  EXPECT_NE(EndMessage().find("'set' does not fit"), std::string::npos) << EndMessage();
}

TEST_F(SettingsDialogTest, WindowConfirmedInsideACancelledSettingsDialogStays) {
  // The window is stored when its own dialog is confirmed, so cancelling the outer dialog drops
  // the direction but not the window.
  ASSERT_EQ(RunSettings("set 1 1\npress-item 0\nset 0 100,50\nset 1 200,100\nok\ncancel"), 0)
      << EndMessage();
  EXPECT_EQ(Window(), (std::vector<int>{100, 50, 299, 149}));
  EXPECT_EQ(settings.direction, 0);
}

TEST_F(SettingsDialogTest, CancelledWindowDialogKeepsTheWindow) {
  ASSERT_EQ(RunSettings("press-item 0\nset 0 100,50\nset 1 200,100\ncancel\nok"), 0)
      << EndMessage();
  EXPECT_EQ(Window(), (std::vector<int>{0, 0, 511, 479}));
}

TEST_F(SettingsDialogTest, WindowOutsideTheImageIsCorrectedBeforeItIsStored) {
  struct Case {
    const char* start;
    const char* size;
    std::vector<int> window;
  };
  // The start is limited to the image first, then the end: 600,500 becomes 511,479 with one pixel
  // left, and 500 + 200 - 1 = 699 is cut to 511. A size of zero becomes one pixel. The last two
  // cases end exactly on the image's edge, as 10 + 502 - 1 = 511, and are not corrected.
  const Case cases[] = {
      {"600,500", "10,10", {511, 479, 511, 479}},
      {"500,400", "200,200", {500, 400, 511, 479}},
      {"0,0", "0,0", {0, 0, 0, 0}},
      {"0,0", "999,999", {0, 0, 511, 479}},
      {"511,479", "1,1", {511, 479, 511, 479}},
      {"10,20", "502,460", {10, 20, 511, 479}},
  };
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once per test, so the loop calls it again to prepare the fixture anew
    // for each case.
    SetUp();
    std::string script =
        std::string("press-item 0\nset 0 ") + c.start + "\nset 1 " + c.size + "\nok\nok";
    ASSERT_EQ(RunSettings(script), 0) << EndMessage();
    EXPECT_EQ(Window(), c.window) << c.start << " " << c.size;
    // The cases that already fit are recognised by their start text, so a new fitting case must be
    // added to this condition too.
    bool corrected = std::string(c.start) != "511,479" && std::string(c.start) != "10,20";
    // The notice names the window it was corrected to, as the dialog shows it.
    std::string named = " 処理範囲を画像内に補正しました 始点(" + std::to_string(c.window[0]) +
                        "," + std::to_string(c.window[1]) + ") サイズ(" +
                        std::to_string(c.window[2] - c.window[0] + 1) + "," +
                        std::to_string(c.window[3] - c.window[1] + 1) + ")";
    // The notice gives the size after correction, worked back from the corners: 500 to 511 is 12
    // wide and 400 to 479 is 80 high.
    EXPECT_EQ(Row(30), corrected ? named : "") << c.start;
  }
}

TEST_F(SettingsDialogTest, CorrectionMessageIsErasedByTheNextWindowThatFits) {
  // The first confirmation is cut to the image and writes the notice; the second, 10 by 10 from
  // (0, 0), fits and must clear row 30.
  ASSERT_EQ(RunSettings("press-item 0\nset 1 999,999\nok\npress-item 0\nset 1 10,10\nok\nok"), 0)
      << EndMessage();
  EXPECT_EQ(Window(), (std::vector<int>{0, 0, 9, 9}));
  EXPECT_EQ(Row(30), "");
}

TEST_F(SettingsDialogTest, SettingTheFs0BoxOpensTheFileNameEntryAndClearingItOpensNothing) {
  // Twelve backspaces empty the entry before the new name is typed. After the box is cleared,
  // press-item sets it again and opens a second entry; Escape leaves that one with MARK.DAT kept
  // and the box still set.
  ASSERT_EQ(RunSettings("set 7 1\nkey Backspace 12\ntype MARK.DAT\nkey Enter\n"
                        "set 7 0\npress-item 7\nkey Escape\nok"),
            0)
      << EndMessage();
  std::vector<sim::TraceRecord> entries = Commands(Cmd::InputText);
  ASSERT_EQ(entries.size(), 2u);  // set, and the second setting by press-item; not the clearing
  EXPECT_EQ((std::vector<int>{entries[0].Word(1), entries[0].Word(2), entries[0].Word(3)}),
            (std::vector<int>{50, 100, 12}));
  EXPECT_STREQ(settings.imageFileName, "MARK.DAT");
  EXPECT_EQ(settings.fixedImage, 1);
}

TEST_F(SettingsDialogTest, FileNameTypedStaysWhenTheSettingsDialogIsCancelled) {
  // The name is stored as soon as Enter ends its entry, while the check box waits for the settings
  // dialog to be confirmed.
  ASSERT_EQ(RunSettings("set 7 1\nkey Backspace 4\ntype .RAW\nkey Enter\ncancel"), 0)
      << EndMessage();
  EXPECT_STREQ(settings.imageFileName, "GRAYMEM1.RAW");
  EXPECT_EQ(settings.fixedImage, 0);
}

TEST_F(SettingsDialogTest, DialogRunFailureIsReportedOnRow28AndChangesNothing) {
  sim::BoardSettings failing;
  failing.runDialogFails = true;
  Restart(failing);
  // No dialog commands are given because the dialog never runs. It must still be closed and
  // deleted exactly once.
  ASSERT_EQ(RunSettings(""), 0) << EndMessage();
  EXPECT_EQ(TextAt(1, 28, 12), "pad_meas err");
  EXPECT_EQ(SixValues(), (std::vector<int>{0, 1, 50, 50, 1, 0}));
  EXPECT_EQ(Commands(Cmd::CloseDialog).size(), 1u);
  EXPECT_EQ(Commands(Cmd::DeleteDialog).size(), 1u);
}

// run-dialog=fail-nested fails only a dialog run from inside another dialog's handler: the window
// dialog, while the settings dialog runs.
TEST_F(SettingsDialogTest, WindowDialogRunFailureIsReportedOnRow28AndKeepsTheWindow) {
  sim::BoardSettings failing;
  failing.nestedRunFails = true;
  Restart(failing);
  // The window dialog fails to run, so the next set command goes to the settings dialog, where
  // item 2 is the averaging count.
  ASSERT_EQ(RunSettings("press-item 0\nset 2 3\nok"), 0) << EndMessage();
  EXPECT_EQ(TextAt(1, 28, 19), "pad_level_wind ERR!");
  EXPECT_EQ(Window(), (std::vector<int>{0, 0, 511, 479}));
  EXPECT_EQ(settings.averageCount, 3);  // the settings dialog went on
}

TEST_F(SettingsDialogTest, DialogsAreBuiltAsTheMenuDescribes) {
  ASSERT_EQ(RunSettings("press-item 0\ncancel\ncancel"), 0) << EndMessage();
  EXPECT_EQ(Commands(Cmd::SendDialogTitle).at(0).texts.at(2), Sjis("設定"));
  EXPECT_EQ(Commands(Cmd::SendDialogTitle).at(1).texts.at(2), Sjis("処理範囲"));
  const sim::TraceRecord place = Commands(Cmd::PlaceDialog).at(0),
                         inner = Commands(Cmd::PlaceDialog).at(1);
  EXPECT_EQ((std::vector<int>{place.Word(2), place.Word(3), place.Word(4), place.Word(5)}),
            (std::vector<int>{50, 50, 50, 5}));
  EXPECT_EQ((std::vector<int>{inner.Word(2), inner.Word(3), inner.Word(4), inner.Word(5)}),
            (std::vector<int>{100, 130, 5, 5}));
  // The item number sits at a different word in each kind of command, so every code is paired with
  // the word to read.
  struct ItemCommand {
    int code, itemWord;
  };
  std::vector<std::string> labels;
  for (ItemCommand c : {ItemCommand{1023, 5}, {1029, 8}, {1025, 8}, {1022, 5}, {1024, 6}})
    for (const sim::TraceRecord& r : Commands(c.code))
      labels.push_back(std::to_string(r.Word(c.itemWord)) + " " + sim::SjisToUtf8(r.texts.at(4)));
  // The list is grouped by command code in the loop's order, not by item number, which is why item
  // 3 comes after 5.
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "0 処理範囲", "1 処理方向", "2 平均回数", "4 微分しきい値",
                        "5 濃度しきい値", "3 エッジ検出パラメータ", "6 波形表示", "7 FS0画像"}));
  const sim::TraceRecord choice = Commands(Cmd::AddDialogChoice).at(0);
  // This word holds the address of the label table itself, so the table must still exist after the
  // run for this read to work.
  const char* const* table = reinterpret_cast<const char* const*>(choice.words[7]);
  EXPECT_EQ(choice.Word(6), 3);
  EXPECT_EQ(sim::SjisToUtf8(table[1]), "Ｘ方向　");
  const sim::TraceRecord button = Commands(Cmd::SetButtonHandler).at(0),
                         box = Commands(Cmd::SetItemHandler).at(0);
  // Item 0, the window button, and item 7, the FS0 box, are the items whose handlers are checked
  // here.
  EXPECT_EQ((std::vector<int>{button.Word(2), button.Word(3), box.Word(2), box.Word(3)}),
            (std::vector<int>{0, 1, 7, 4}));
}

}  // namespace
