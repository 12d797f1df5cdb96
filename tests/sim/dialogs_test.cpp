// The simulated dialog toolkit: ranges kept, records current, handlers called from inside
// RunDialog, nested dialogs, and every item kind operated with the pointer alone.
#include <string>
#include <vector>

#include "board.h"
#include "fixture.h"

namespace {

// What the handlers of these tests saw; reset by the fixture.
struct Seen {
  int calls = 0;
  std::vector<int> values;
  int innerResult = 0;
};
// Handlers are plain functions without arguments, so what they see has to pass through these
// namespace-level objects.
Seen seen;
// Indexed by item number. The six items of the test dialog fit in the eight entries; a dialog with
// more items than that needs a larger array.
DialogItemRecord records[8];
DialogItemRecord innerRecords[2];

// Item numbers of the test dialog.
enum { kButton, kCheck, kNumber, kPoint, kChoice, kLabel };

// The length must agree with the count passed to AddDialogChoice; with 3 entries the valid choices
// are 0 to 2.
const char* const kChoices[3] = {"AA", "BB", "CC"};

int CountPress() {
  ++seen.calls;
  return 0;
}

// Reads the record in the middle of RunDialog, so it gets the new value only if the toolkit
// updates the record before it calls the handler.
int RecordCheckValue() {
  seen.values.push_back(records[kCheck].value);
  return 0;
}

int RecordNumberValue() {
  seen.values.push_back(records[kNumber].value);
  return 0;
}

// Runs a whole dialog of one number inside the handler; its value lands in innerRecords[0].
int RunInnerDialog() {
  // The handler creates, runs and deletes its own dialog, so the board is left with just the outer
  // one. It has its own record array, because its item 0 would otherwise overwrite the outer
  // dialog's records[0].
  int inner = CreateDialog();
  SetDialogTitle(inner, "inner");
  AddDialogNumber(inner, 5, 5, "n", 7, 0, 9, 0);
  PlaceDialog(inner, 200, 200, 5, 5);
  OpenDialog(inner);
  // A refused run leaves -1 here, and the dialog is still closed and deleted below.
  seen.innerResult = RunDialog(inner, innerRecords);
  CloseDialog(inner);
  DeleteDialog(inner);
  return 0;
}

class DialogToolkitTest : public BoardTest {
 protected:
  // Some tests call this again in mid-test to go back to a fresh board, so everything the handlers
  // and RunDialog write must be reset here too.
  void SetUp() override {
    BoardTest::SetUp();
    seen = Seen{};
    for (DialogItemRecord& r : records) r = DialogItemRecord{};
    for (DialogItemRecord& r : innerRecords) r = DialogItemRecord{};
  }

  // A dialog of every item kind: button, check box (0), number 1..99 (50), point (10, 20) of 3
  // digits, choice (0 of 3), label; open and placed at (20, 40).
  int MakeDialog() {
    // The order of the Add calls must follow the enum: Layout uses an enum value as an index into
    // the dialog's items, and the scripts name the same items by digit, as in "set 2" for the
    // number.
    int d = CreateDialog();
    SetDialogTitle(d, "test");
    AddDialogButton(d, 5, 5, "press", kButton);
    AddDialogCheckBox(d, 5, 35, "check", 0, kCheck);
    AddDialogNumber(d, 5, 65, "number", 50, 1, 99, kNumber);
    AddDialogPointField(d, 5, 95, "point", 10, 20, 3, 1, kPoint);
    AddDialogChoice(d, 5, 125, "choice", 0, 3, kChoices, kChoice);
    AddDialogLabel(d, 5, 155, "label", kLabel);
    PlaceDialog(d, 20, 40, 5, 5);
    OpenDialog(d);
    return d;
  }

  sim::ItemLayout Layout(int dialog, int item) {
    const sim::Dialog& d = board().dialogs.dialogs.at(dialog);
    sim::DialogLayout l = sim::LayOutDialog(d);
    return sim::LayOutItem(d.items.at(item), l.clientX, l.clientY);
  }
  sim::DialogLayout DialogLayout(int dialog) {
    return sim::LayOutDialog(board().dialogs.dialogs.at(dialog));
  }

  // Runs the dialog under the script; answers RunDialog's answer, or 1000 + the script's status.
  int Run(int dialog, const std::string& script) {
    Operate(script);
    sim::RunOutcome outcome =
        sim::RunOperated(script_, [this, dialog] { return RunDialog(dialog, records); });
    if (!outcome.ended) return outcome.status;
    endMessage_ = outcome.message;
    return 1000 + outcome.status;
  }
};

// Aims at the middle of the box, with integer division. The closing newline lets clicks be joined
// with + into one script.
std::string Click(const sim::Box& b, int button = 1) {
  return "click " + std::to_string(b.x + b.w / 2) + " " + std::to_string(b.y + b.h / 2) + " " +
         std::to_string(button) + "\n";
}

TEST_F(DialogToolkitTest, NumberFieldKeepsItsValueWithinItsRange) {
  struct Case {
    const char* script;
    int value;
  };
  // Each case starts from 50 in the range 1 to 99. The first digit typed replaces the value and
  // later ones are appended, so "type 150" goes 1, 15 and then refuses 150. Emptying the field or
  // typing 0 ends as 1, the lower bound.
  const Case cases[] = {
      {"set 2 100", 99}, {"set 2 -5", 1},
      {"set 2 42", 42},  {"type 7\ntype 5", 75},
      {"type 150", 15},  {"type 0", 1},
      {"key Up", 51},    {"key Down 60", 1},
      {"key Up 60", 99}, {"key Backspace", 5},
      {"key Delete", 1}, {"key Delete\ntype 8", 8},
      {"type 9x", 9},    {"key Tab\nkey Tab\nkey Tab\ntype 3", 3},
  };
  for (const Case& c : cases) {
    // A fresh board for each case, so that no typed value or focus carries over from the case
    // before.
    SetUp();
    int d = MakeDialog();
    EXPECT_EQ(Run(d, std::string(c.script) + "\nok\n"), 101) << c.script << EndMessage();
    EXPECT_EQ(records[kNumber].value, c.value) << c.script;
    // The dialog's own item and the caller's record must agree after the run.
    EXPECT_EQ(board().dialogs.dialogs.at(d).items.at(kNumber).value, c.value) << c.script;
  }
}

TEST_F(DialogToolkitTest, UpAndDownControlsStopAtTheRangeEnds) {
  int d = CreateDialog();
  AddDialogNumber(d, 5, 5, "n", 2, 0, 3, 0);
  OpenDialog(d);
  sim::NumberBox n = Layout(d, 0).numbers[0];
  // From 2 the first click reaches 3, and the other two must be held there.
  EXPECT_EQ(Run(d, Click(n.up) + Click(n.up) + Click(n.up) + "ok\n"), 101);
  EXPECT_EQ(records[0].value, 3);
  // Four clicks are one more than the three steps from 3 to 0, so the last must be held at the
  // lower end.
  EXPECT_EQ(Run(d, Click(n.down) + Click(n.down) + Click(n.down) + Click(n.down) + "ok\n"), 101);
  EXPECT_EQ(records[0].value, 0);
}

TEST_F(DialogToolkitTest, SecondButtonOnTheControlsStepsByTen) {
  int d = MakeDialog();
  sim::NumberBox x = Layout(d, kPoint).numbers[0];
  std::string up = Click(x.up, 2), down = Click(x.down, 2);
  // 10 + 3 * 10 + 1 = 41: the second button steps by ten and the first still by one.
  EXPECT_EQ(Run(d, up + up + up + Click(x.up) + "ok\n"), 101) << EndMessage();
  EXPECT_EQ(records[kPoint].value, 41);
  SetUp();
  d = MakeDialog();
  // From 10 the first step reaches 0; the second would give -10 and is held at 0.
  EXPECT_EQ(Run(d, down + down + "ok\n"), 101);
  EXPECT_EQ(records[kPoint].value, 0);
}

TEST_F(DialogToolkitTest, TabMovesTheFocusThroughEveryNumberAndRoundAgain) {
  int d = MakeDialog();
  // The focus starts on the number, then visits the point's first and second numbers, and the
  // third Tab returns to the number.
  EXPECT_EQ(Run(d, "type 7\nkey Tab\ntype 8\nkey Tab\ntype 9\nkey Tab\ntype 6\nok\n"), 101);
  EXPECT_EQ(records[kNumber].value, 6);  // the focus came back: its first digit replaces
  EXPECT_EQ(records[kPoint].value, 8);
  EXPECT_EQ(records[kPoint].second, 9);
}

TEST_F(DialogToolkitTest, PointFieldNumbersStayWithinTheirDigits) {
  int d = MakeDialog();
  // Three digits allow 0 to 999, so 1200 is cut to 999 and -4 to 0.
  EXPECT_EQ(Run(d, "set 3 1200,-4\nok\n"), 101);
  EXPECT_EQ(records[kPoint].value, 999);
  EXPECT_EQ(records[kPoint].second, 0);
  // The same dialog runs again. The fourth digit of 1234 would exceed three digits and is dropped,
  // leaving 123.
  EXPECT_EQ(Run(d, "key Tab\ntype 1234\nkey Tab\ntype 56\nok\n"), 101);
  EXPECT_EQ(records[kPoint].value, 123);
  EXPECT_EQ(records[kPoint].second, 56);
}

TEST_F(DialogToolkitTest, RecordsHoldTheStartValuesAndEveryChangeWhileRunning) {
  int d = MakeDialog();
  SetItemHandler(d, kNumber, 4, RecordNumberValue);
  EXPECT_EQ(Run(d, "type 3\ntype 4\nkey Up\nset 2 99\nset 2 99\nok\n"), 101);
  EXPECT_EQ(seen.values, (std::vector<int>{3, 34, 35, 99}));  // no change, no call
  EXPECT_EQ(records[kCheck].value, 0);
  EXPECT_EQ(records[kPoint].value, 10);
  EXPECT_EQ(records[kPoint].second, 20);
  EXPECT_EQ(records[kChoice].value, 0);
}

TEST_F(DialogToolkitTest, CheckBoxHandlerSeesTheValueJustSet) {
  int d = MakeDialog();
  SetItemHandler(d, kCheck, 4, RecordCheckValue);
  std::string click = Click(Layout(d, kCheck).press);
  // Clicking and press-item both toggle, and set assigns, which gives 1, 0, 1, 0, 1. The handler
  // is called for each change even though the dialog is cancelled in the end.
  EXPECT_EQ(Run(d, click + "press-item 1\nset 1 1\nset 1 0\n" + click + "cancel\n"), 102);
  EXPECT_EQ(seen.values, (std::vector<int>{1, 0, 1, 0, 1}));
}

TEST_F(DialogToolkitTest, EveryItemKindIsOperableWithThePointerAlone) {
  int d = MakeDialog();
  SetButtonHandler(d, kButton, 1, CountPress);
  sim::ItemLayout point = Layout(d, kPoint);
  // One click per item, with two on the point's second number: 50 goes down to 49, 10 up to 11 and
  // 20 down to 18. The label's click must change nothing, and the click on OK ends the run.
  std::string script = Click(Layout(d, kButton).press) + Click(Layout(d, kCheck).press) +
                       Click(Layout(d, kNumber).numbers[0].down) + Click(point.numbers[0].up) +
                       Click(point.numbers[1].down) + Click(point.numbers[1].down) +
                       Click(Layout(d, kChoice).options[2]) + Click(Layout(d, kLabel).area) +
                       Click(DialogLayout(d).ok);
  EXPECT_EQ(Run(d, script), 101) << EndMessage();
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(records[kCheck].value, 1);
  EXPECT_EQ(records[kNumber].value, 49);
  EXPECT_EQ(records[kPoint].value, 11);
  EXPECT_EQ(records[kPoint].second, 18);
  EXPECT_EQ(records[kChoice].value, 2);

  SetUp();  // a fresh operator: the OK click's release is not part of the next run
  d = MakeDialog();
  EXPECT_EQ(Run(d, Click(DialogLayout(d).cancel)), 102);
}

TEST_F(DialogToolkitTest, HeldButtonActsOnceAndOnlyWhereItWentDown) {
  int d = MakeDialog();
  sim::Box box = Layout(d, kCheck).press;
  std::string at = std::to_string(box.x + 2) + " " + std::to_string(box.y + 2);
  // The move keeps the button down over the box; if it toggled the box again, the value would be
  // back at 0.
  EXPECT_EQ(Run(d, "press " + at + "\nmove " + at + "\nrelease\nok\n"), 101);
  EXPECT_EQ(records[kCheck].value, 1);
}

// OK and Cancel act as buttons do: on the release of a press on them that began in the dialog.
TEST_F(DialogToolkitTest, OkAndCancelActOnTheReleaseOfTheirOwnPress) {
  int d = MakeDialog();
  sim::Box ok = DialogLayout(d).ok;
  std::string onOk = std::to_string(ok.x + ok.w / 2) + " " + std::to_string(ok.y + ok.h / 2);
  board().pointer.buttons = 1;  // the press that opened the dialog, still held
  // With the button already down, this press is not a new one, so its release leaves the dialog
  // open and Escape has to end it.
  EXPECT_EQ(Run(d, "press " + onOk + "\nrelease\nkey Escape\n"), 102)
      << "a press from before the dialog confirms nothing";
  // The point 5 5 lies outside the dialog, which is placed at (20, 40).
  EXPECT_EQ(Run(d, "press " + onOk + "\nmove 5 5\nrelease\nkey Escape\n"), 102)
      << "released off OK, the press does nothing";
  EXPECT_EQ(Run(d, "press " + onOk + "\nrelease\n"), 101);
}

TEST_F(DialogToolkitTest, AMessageBoxClosesOnTheReleaseOfAPressOnItsOk) {
  // Must have the same position and texts as the ShowMessage call below, since the place of its OK
  // button is computed from them.
  sim::MessageBox box{70, 200, "fload_err", "\\FS0\\X"};
  std::string onOk = std::to_string(box.okX() + 24) + " " + std::to_string(box.okY() + 11);
  board().pointer.buttons = 1;  // held from before the box
  // The first press finds the button already held and does not count. Had it closed the box, the
  // first command left would be the second "press"; had the box closed on going down, it would be
  // "release".
  Operate("press " + onOk + "\nrelease\npress " + onOk + "\nrelease\nmove 1 1\n");
  sim::RunOutcome outcome =
      sim::RunOperated(script_, [] { return ShowMessage(70, 200, "fload_err", "\\FS0\\X"); });
  ASSERT_FALSE(outcome.ended) << outcome.message;
  const sim::ScriptCommand* left = script_.FirstLeft();
  ASSERT_NE(left, nullptr);
  EXPECT_STREQ(left->name, "move") << "the box took the second click, at its release";
}

TEST_F(DialogToolkitTest, RunDialogAnswersHowTheOperatorLeft) {
  struct Case {
    const char* script;
    int result;
  };
  for (Case c :
       {Case{"ok", 101}, Case{"cancel", 102}, Case{"key Enter", 101}, Case{"key Escape", 102}}) {
    int d = MakeDialog();
    EXPECT_EQ(Run(d, std::string(c.script) + "\n"), c.result) << c.script;
  }
}

TEST_F(DialogToolkitTest, ScriptCommandsThatDoNotFitTheItemEndTheRun) {
  // In turn: a value for a label, a value for a button, a press on a number, 2 for a check box,
  // choice 3 of 0 to 2, one number for a point, and an item that does not exist.
  for (const char* script :
       {"set 5 1", "set 0 1", "press-item 2", "set 1 2", "set 4 3", "set 3 5", "set 9 1"}) {
    int d = MakeDialog();
    EXPECT_EQ(Run(d, std::string(script) + "\nok\n"), 1003) << script;
    EXPECT_NE(EndMessage().find("does not fit"), std::string::npos) << EndMessage();
    // Ending a run from the script must also undo the count of running dialogs.
    EXPECT_EQ(board().dialogs.running, 0);
  }
}

TEST_F(DialogToolkitTest, HandlerRunsANestedDialogAndTheOuterGoesOn) {
  int d = MakeDialog();
  SetButtonHandler(d, kButton, 1, RunInnerDialog);
  // "set 0 4" and the first "ok" go to the inner dialog opened by the press; "set 2 60" and the
  // last "ok" go to the outer one.
  EXPECT_EQ(Run(d, "press-item 0\nset 0 4\nok\nset 2 60\nok\n"), 101) << EndMessage();
  EXPECT_EQ(seen.innerResult, 101);
  EXPECT_EQ(innerRecords[0].value, 4);
  EXPECT_EQ(records[kNumber].value, 60);
  EXPECT_EQ(board().dialogs.running, 0);
  EXPECT_EQ(board().dialogs.dialogs.size(), 1u);  // the inner one is deleted

  // The inner dialog takes the events while it runs: the outer number is not an item of it.
  EXPECT_EQ(Run(d, "press-item 0\ncancel\nok\n"), 101);
  EXPECT_EQ(seen.innerResult, 102);
}

TEST_F(DialogToolkitTest, LaterDialogIsDrawnAboveTheEarlierOne) {
  int outer = MakeDialog();
  int inner = CreateDialog();
  PlaceDialog(inner, 60, 60, 5, 5);
  OpenDialog(inner);
  sim::Box title = DialogLayout(inner).titleBar;
  // Without this overlap the colour checks below would say nothing about which dialog is on top.
  ASSERT_TRUE(DialogLayout(outer).frame.Has(title.x + 3, title.y + 3));
  sim::Picture p = sim::RenderMonitor(board());
  sim::Rgb c = p.At(title.x + 3, title.y + 3);
  EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{30, 60, 150}));
  CloseDialog(inner);
  // With the inner dialog closed, the picture must be rendered anew; the earlier one still shows
  // its title bar.
  c = sim::RenderMonitor(board()).At(title.x + 3, title.y + 3);
  EXPECT_NE((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{30, 60, 150}));
}

TEST_F(DialogToolkitTest, RunDialogFailsByTheBoardSetting) {
  sim::BoardSettings failing;
  failing.runDialogFails = true;
  Restart(failing);
  // The dialog is made after Restart, on the board with the new settings. The script is empty
  // because the run is refused before it needs a command.
  EXPECT_EQ(Run(MakeDialog(), ""), -1);

  sim::BoardSettings nested;
  nested.nestedRunFails = true;
  Restart(nested);
  int d = MakeDialog();
  SetButtonHandler(d, kButton, 1, RunInnerDialog);
  // The inner run is refused at once, so "ok" is still there for the outer dialog, which ends
  // normally.
  EXPECT_EQ(Run(d, "press-item 0\nok\n"), 101);
  EXPECT_EQ(seen.innerResult, -1);
}

TEST_F(DialogToolkitTest, RunDialogRefusesAnUnopenedOrUnknownDialog) {
  int d = CreateDialog();
  // Created but never opened. The number d + 100 below was never handed out, and DeleteDialog
  // refuses it as well.
  EXPECT_EQ(Run(d, ""), -1);
  EXPECT_EQ(Run(d + 100, ""), -1);
  EXPECT_EQ(DeleteDialog(d + 100), -1);
}

}  // namespace
