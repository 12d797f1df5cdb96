// PrintScreen on the simulated board: its characters on the text screen, the opening and closing
// of character output around them, and how the board places the characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.h"
#include "fixture.h"
#include "format.h"

namespace {

class PrintScreenTest : public BoardTest {
 protected:
  // Sets the text output code that the library state keeps at position 116.
  void SetOutputCode(std::int32_t code) { TheLibraryState().slot116 = code; }
  // The codes of the text output commands in the trace, in order.
  std::vector<int> OutputCodes() {
    std::vector<int> out;
    for (int code : Codes())
      if (code == 560 || code == 561 || code == 563 || code == 567) out.push_back(code);
    return out;
  }
};

TEST_F(PrintScreenTest, OpensAndClosesOutputAroundTheTextWhenItIsClosed) {
  SetOutputCode(5);
  board().trace.Clear();
  EXPECT_EQ(PrintScreen("(%3d, %3d)", 5, 123), 10);
  EXPECT_EQ(TextAt(0, 0, 10), "(  5, 123)");
  std::vector<int> expected = {567, 560};
  expected.insert(expected.end(), 10, 563);
  expected.push_back(561);
  EXPECT_EQ(OutputCodes(), expected);
  ASSERT_EQ(Commands(Cmd::IsTextOutputOpen).size(), 1u);
  EXPECT_EQ(Commands(Cmd::IsTextOutputOpen)[0].Word(1), 5);
  std::string sent;
  for (const sim::TraceRecord& r : Commands(Cmd::PutScreenChar))
    sent += static_cast<char>(r.Word(1));
  EXPECT_EQ(sent, "(  5, 123)");
  EXPECT_EQ(IsTextOutputOpen(5) & 0xFF, 0);  // closed again
}

TEST_F(PrintScreenTest, LeavesOutputAloneWhenItIsOpen) {
  OpenTextOutput();
  board().trace.Clear();
  EXPECT_EQ(PrintScreen("%s=%d", "n", 42), 4);
  EXPECT_EQ(TextAt(0, 0, 4), "n=42");
  EXPECT_EQ(OutputCodes(), (std::vector<int>{567, 563, 563, 563, 563}));
  EXPECT_EQ(IsTextOutputOpen(0) & 0xFF, 1);  // still open
}

TEST_F(PrintScreenTest, ShowsTheResultLineInShiftJis) {
  std::string format = Sjis("トンボ中心( %.1lf, %.1lf )");
  EXPECT_EQ(PrintScreen(format.c_str(), 255.55, 239.94), 26);
  EXPECT_EQ(TextAt(0, 0, 26), "トンボ中心( 255.6, 239.9 )");
}

TEST_F(PrintScreenTest, ContinuesAfterTheLastOutputAndOnNewLines) {
  PrintScreen("ab");
  PrintScreen("%d\n%s\r-", 7, "xyz");
  EXPECT_EQ(Row(0), "ab7");
  EXPECT_EQ(Row(1), "-yz");  // "\r" went back to column 0
}

TEST_F(PrintScreenTest, WrapsAtTheRowEndWithoutSplittingACharacter) {
  PrintScreen("%s%s", std::string(70, 'a').c_str(), "b");
  EXPECT_EQ(Row(0), std::string(64, 'a'));
  EXPECT_EQ(Row(1), "aaaaaab");
  board().text.Clear();
  PrintScreen("%63c%s", 'c', Sjis("確認").c_str());
  EXPECT_EQ(board().text.Row(0, 63), " ");  // the last cell cannot hold a two-byte character
  EXPECT_EQ(Row(1), "確認");
}

TEST_F(PrintScreenTest, ScrollsBelowTheLastRow) {
  PutText(5, 0, "top");
  PutText(5, 1, "second");
  for (int row = 0; row < 32; ++row) PrintScreen("\n");
  PrintScreen("last");
  EXPECT_EQ(Row(0), "     second");
  EXPECT_EQ(Row(31), "last");
  EXPECT_EQ(Row(30), "");
}

TEST_F(PrintScreenTest, TheBoardWritesNoCharacterWhileOutputIsClosed) {
  EXPECT_EQ(PutScreenChar('x'), -1);
  EXPECT_EQ(Row(0), "");
  OpenTextOutput();
  EXPECT_EQ(PutScreenChar('x'), 0);
  CloseTextOutput();
  EXPECT_EQ(PutScreenChar('y'), -1);
  EXPECT_EQ(Row(0), "x");
}

}  // namespace
