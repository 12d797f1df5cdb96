// The dialog operations of the board bridge: the title cut and the ready-made message dialog.
#include <cstring>
#include <string>

#include "board.h"
#include "fixture.h"

namespace {

// Covers setting a dialog title and the ready-made message dialog, which builds, runs and removes
// a dialog in one call. The trace shows what was sent and in which order; the board's own list of
// dialogs shows whether one was left behind. MessageDialog answers 101 for "ok", 102 for "cancel"
// and -1 when the dialog does not open or run.
class DialogOpsTest : public BoardTest {};

// A record without a title text gives an empty string, so the comparison fails with a message
// instead of at() throwing.
std::string TitleSent(const sim::TraceRecord& r) {
  return r.texts.count(2) ? r.texts.at(2) : "";
}

TEST_F(DialogOpsTest, TitleOfFortyBytesIsSentWholeAndLongerIsCutInTheCallersString) {
  struct Case {
    size_t bytes, sent;
  };
  // The limit is tested on both sides, 39 and 40 against 41, and once well beyond it.
  for (Case c : {Case{39, 39}, Case{40, 40}, Case{41, 40}, Case{60, 40}}) {
    char title[64] = {};
    std::memset(title, 'T', c.bytes);
    int dialog = CreateDialog();
    SetDialogTitle(dialog, title);
    // A writable title is shortened in the caller's own buffer, so callers must not count on its
    // tail after the call.
    EXPECT_EQ(std::strlen(title), c.sent) << c.bytes << " bytes";
    EXPECT_EQ(TitleSent(Commands(Cmd::SendDialogTitle).back()), std::string(c.sent, 'T'))
        << c.bytes << " bytes";
    EXPECT_EQ(board().dialogs.dialogs.at(dialog).title, std::string(c.sent, 'T'));
  }
}

TEST_F(DialogOpsTest, ConstantTitleLongerThanFortyBytesIsSentCutAndLeftAlone) {
  // 40 digits and an X, 41 bytes in all. A constant string must not be written to, so the cut may
  // show only in what is sent.
  static const char kLong[] = "0123456789012345678901234567890123456789X";
  SetDialogTitle(CreateDialog(), kLong);
  EXPECT_EQ(TitleSent(Commands(Cmd::SendDialogTitle).back()), std::string(kLong, 40));
  EXPECT_EQ(std::strlen(kLong), 41u);
}

TEST_F(DialogOpsTest, MessageDialogBuildsRunsAndDeletesOneLabelDialog) {
  Operate("ok\n");
  EXPECT_EQ(MessageDialog(120, 80, Sjis("注意").c_str(), Sjis("ファイルがありません").c_str()),
            101);
  std::vector<int> dialogCodes;
  // Only codes 1020 to 1079 are compared, so other commands sent while the dialog waits do not
  // disturb the expected order.
  for (int code : Codes())
    if (code >= 1020 && code <= 1079) dialogCodes.push_back(code);
  EXPECT_EQ(dialogCodes, (std::vector<int>{1020, 1030, 1022, 1053, 1040, 1051, 1042, 1021}));
  const sim::TraceRecord label = Commands(Cmd::AddDialogLabel).at(0);
  EXPECT_EQ(label.Word(2), 9);
  EXPECT_EQ(label.Word(3), 9);
  EXPECT_EQ(label.Word(5), 0);
  EXPECT_EQ(label.texts.at(4), Sjis("ファイルがありません"));
  const sim::TraceRecord place = Commands(Cmd::PlaceDialog).at(0);
  EXPECT_EQ((std::vector<int>{place.Word(2), place.Word(3), place.Word(4), place.Word(5)}),
            (std::vector<int>{120, 80, 5, 5}));
  // Once the call returns, no dialog remains on the board.
  EXPECT_TRUE(board().dialogs.dialogs.empty());
}

TEST_F(DialogOpsTest, MessageDialogAnswersHowItEnded) {
  Operate("cancel\n");
  EXPECT_EQ(MessageDialog(0, 0, "t", "m"), 102);

  sim::BoardSettings failing;
  failing.runDialogFails = true;
  Restart(failing);
  EXPECT_EQ(MessageDialog(0, 0, "t", "m"), -1);
  EXPECT_EQ(Commands(Cmd::CloseDialog).size(), 1u);  // it ran (and failed), so it is closed
  EXPECT_TRUE(board().dialogs.dialogs.empty());
}

TEST_F(DialogOpsTest, MessageDialogThatDoesNotOpenIsNotRunButDeleted) {
  sim::BoardSettings refusing;
  // Refusing 1040 makes the opening fail after the dialog has been created. Run and close are then
  // skipped, but the delete is still needed, or the dialog would stay on the board.
  refusing.notSupported = {1040};
  Restart(refusing);
  EXPECT_EQ(MessageDialog(0, 0, "t", "m"), -1);
  EXPECT_TRUE(Commands(Cmd::RunDialog).empty());
  EXPECT_TRUE(Commands(Cmd::CloseDialog).empty());
  EXPECT_EQ(Commands(Cmd::DeleteDialog).size(), 1u);
  EXPECT_TRUE(board().dialogs.dialogs.empty());
}

}  // namespace
