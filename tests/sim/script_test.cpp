// The operator script: parsing, its errors with line numbers, and the events it gives.
#include <gtest/gtest.h>

#include "sim.h"

namespace {

using sim::OperatorEvent;
using sim::OperatorScript;

// Feeds small scripts to OperatorScript::Parse and checks either the exact error text or the
// events that successive Next calls hand out. Parsing comes first, and the events are then used up
// in order. Next is given a sim::Waiting, which carries what a command may need to look at, such
// as the shown buttons or the text-screen monitor. When a command cannot be met, or none is left,
// Next throws sim::RunEnded, and the tests catch it to check its status and message. The last test
// checks the Shift-JIS conversions by themselves.
TEST(ScriptParse, ErrorsNameTheLine) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"move 1 2\nhop 3 4\n", "line 2: unknown command 'hop'"},
      {"# comment\n\nmove 1\n", "line 3: move: expected a number"},
      {"click 1 2 3\n", "line 1: click: button must be 1 or 2"},
      {"move 1 2 3\n", "line 1: move: unexpected '3'"},
      {"key Space\n", "line 1: key: unknown key 'Space'"},
      {"key Enter 0\n", "line 1: key: bad count '0'"},
      {"key Up 2147483647\n", "line 1: key: count 2147483647 is more than 1000"},
      {"key Up 2 3\n", "line 1: key: unexpected '3'"},
      {"type \"abc\n", "line 1: missing closing quote"},
      {"expect-text 1 2 \"a\" b\n", "line 1: text after the closing quote"},
      {"snapshot\n", "line 1: snapshot: missing argument"},
      {"press-item\n", "line 1: press-item: expected a number"},
      {"click 1 2 # 3 4\nmove 1 # 2\n", "line 2: move: expected a number"},
  };
  // Each case gets a new script and an empty error, so a message left by one case cannot pass for
  // that of the next. In the last case the hash hides the 2, which leaves move with one number.
  for (const Case& c : cases) {
    OperatorScript script;
    std::string error;
    EXPECT_FALSE(OperatorScript::Parse(c.script, script, error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
  // A NUL byte ends no message short: the line is refused as a whole.
  OperatorScript script;
  std::string error;
  // The length is given because a string_view made from the bare literal would stop at the NUL.
  // The first line has 9 bytes and the second 5, newlines included, which makes 14.
  EXPECT_FALSE(OperatorScript::Parse(std::string_view("move 1 1\nfo\0o\n", 14), script, error));
  EXPECT_EQ(error, "line 2: a NUL byte (an operator script is text)");
}

TEST(ScriptParse, CommentsStartAtAHashOutsideAQuotedText) {
  OperatorScript script;
  std::string error;
  ASSERT_TRUE(
      OperatorScript::Parse("click 400 10   # Help\n"
                            "type \"a # b\" # typed with its hash\n"
                            "type c\\\"d # rest of the line, cut at the hash\n"
                            "set 平均回数 2 # by label\n"
                            "press-item 処理範囲\n",
                            script, error))
      << error;
  sim::Waiting where;
  OperatorEvent click = script.Next(where);
  EXPECT_EQ(click.x, 400);
  EXPECT_EQ(click.buttons, 1);
  script.Next(where);  // the release
  EXPECT_EQ(script.Next(where).text, "a # b");
  // Without quotes the backslash is kept: the text is c, backslash, quote, d. Inside quotes it is
  // an escape, as the next test expects.
  EXPECT_EQ(script.Next(where).text, "c\\\"d");
  // A target that is not a number arrives in itemName; a number, as in "set 1 100,50", arrives in
  // item.
  OperatorEvent set = script.Next(where);
  EXPECT_EQ(set.kind, OperatorEvent::Set);
  EXPECT_EQ(set.itemName, "平均回数");
  EXPECT_EQ(set.text, "2");
  OperatorEvent press = script.Next(where);
  EXPECT_EQ(press.kind, OperatorEvent::PressItem);
  EXPECT_EQ(press.itemName, "処理範囲");
}

TEST(ScriptEvents, InputCommandsOnePerRequest) {
  OperatorScript script;
  std::string error;
  ASSERT_TRUE(
      OperatorScript::Parse("move 5 6\nclick 7 8 2\npress 9 10\nmove 11 12\nrelease\n"
                            "type \"a\\\"b\\\\\"\nkey Tab 2\nset 1 100,50\npress-item 3\n"
                            "ok\ncancel\n",
                            script, error))
      << error;
  sim::Waiting where;
  struct Want {
    OperatorEvent::Kind kind;
    int x, y, buttons;
  } wants[] = {{OperatorEvent::Pointer, 5, 6, 0},   {OperatorEvent::Pointer, 7, 8, 2},
               {OperatorEvent::Pointer, 7, 8, 0},   {OperatorEvent::Pointer, 9, 10, 1},
               {OperatorEvent::Pointer, 11, 12, 1}, {OperatorEvent::Pointer, 11, 12, 0}};
  // Five commands give these six events, because a click is a press and a release at the same
  // place. The press at 9,10 keeps button 1 down through the move to 11,12, and the release names
  // no place, so it happens where the pointer last was.
  for (const Want& w : wants) {
    OperatorEvent e = script.Next(where);
    EXPECT_EQ(e.kind, w.kind);
    EXPECT_EQ(e.x, w.x);
    EXPECT_EQ(e.y, w.y);
    EXPECT_EQ(e.buttons, w.buttons);
  }
  OperatorEvent typed = script.Next(where);
  EXPECT_EQ(typed.kind, OperatorEvent::Text);
  EXPECT_EQ(typed.text, "a\"b\\");
  EXPECT_EQ(script.Next(where).key, sim::Key::Tab);
  EXPECT_EQ(script.Next(where).key, sim::Key::Tab) << "a key with a count repeats";
  OperatorEvent set = script.Next(where);
  EXPECT_EQ(set.kind, OperatorEvent::Set);
  EXPECT_EQ(set.item, 1);
  EXPECT_EQ(set.text, "100,50");
  EXPECT_EQ(script.Next(where).kind, OperatorEvent::PressItem);
  EXPECT_EQ(script.Next(where).kind, OperatorEvent::Ok);
  EXPECT_EQ(script.Next(where).kind, OperatorEvent::Cancel);
  // Null means that no command is left over. BoardTest::RunApplication answers 5 when this is not
  // null.
  EXPECT_EQ(script.FirstLeft(), nullptr);
  try {
    script.Next({sim::WaitKind::Pointer, "ReadPointer"});
    FAIL() << "an exhausted script ends the run";
  } catch (const sim::RunEnded& ended) {
    EXPECT_EQ(ended.status, 4);
    EXPECT_NE(ended.message.find("ReadPointer"), std::string::npos);
  }
}

TEST(ScriptEvents, ClickButtonPressesTheNewestButtonOfThatLabelInItsMiddle) {
  OperatorScript script;
  std::string error;
  ASSERT_TRUE(OperatorScript::Parse("click-button 確認\nclick-button 終了\nclick-button 実行\n",
                                    script, error));
  sim::Waiting where;
  where.buttons = {{440, 0, 72, 22, sim::Utf8ToSjis(" 確認 ")},
                   {96, 0, 94, 22, sim::Utf8ToSjis("  確認  ")},
                   {446, 0, 65, 22, sim::Utf8ToSjis(" 終\u3000了 ")}};
  // Two labels read 確認 once their spaces are dropped, and the later entry in the list wins: x is
  // 96 + 94 / 2 = 143 and y is 22 / 2 = 11. The entry at 440 is passed over.
  OperatorEvent press = script.Next(where);
  OperatorEvent release = script.Next(where);
  EXPECT_EQ(press.x, 96 + 47);
  EXPECT_EQ(press.y, 11);
  EXPECT_EQ(press.buttons, 1);
  EXPECT_EQ(release.x, press.x);
  EXPECT_EQ(release.buttons, 0);
  // A full-width space inside the label is no part of its name.
  EXPECT_EQ(script.Next(where).x, 446 + 32);
  // Takes the release of the second click, so that the next call reaches the command for the
  // button that is not shown.
  script.Next(where);
  try {
    script.Next(where);
    FAIL() << "a button not shown ends the run";
  } catch (const sim::RunEnded& ended) {
    EXPECT_EQ(ended.status, 3);
    EXPECT_NE(ended.message.find("line 3: no button \"実行\" is shown"), std::string::npos)
        << ended.message;
    EXPECT_NE(ended.message.find("with the buttons \"確認\", \"確認\""), std::string::npos)
        << ended.message;
  }
}

TEST(ScriptEvents, TypedTextBecomesShiftJis) {
  OperatorScript script;
  std::string error;
  ASSERT_TRUE(OperatorScript::Parse("type 確認\n", script, error));
  EXPECT_EQ(script.Next({}).text, "\x8A\x6D\x94\x46");
}

TEST(ScriptEvents, ExpectTextComparesTheTextScreen) {
  sim::ResetBoard({});
  sim::TheBoard().text.Write(1, 26, sim::Utf8ToSjis("トンボ中心( 255.5, 239.0 )"));
  OperatorScript script;
  std::string error;
  ASSERT_TRUE(
      OperatorScript::Parse("expect-text 1 26 \"トンボ中心( 255.5\"\nmove 1 1\n"
                            "expect-text 1 26 \"トンボ中心( 255.6\"\nmove 2 2\n",
                            script, error));
  // The wait holds only the address of the monitor, so the monitor has to live as long as the Next
  // calls that use it.
  sim::BoardMonitor monitor(sim::TheBoard());
  sim::Waiting where;
  where.monitor = &monitor;
  EXPECT_EQ(script.Next(where).x, 1);
  try {
    script.Next(where);
    FAIL() << "a failed expectation ends the run";
  } catch (const sim::RunEnded& ended) {
    EXPECT_EQ(ended.status, 3);
    EXPECT_NE(ended.message.find("line 3"), std::string::npos) << ended.message;
    EXPECT_NE(ended.message.find("トンボ中心( 255.5, 239.0 )"), std::string::npos) << ended.message;
  }
}

// Half-width katakana take one byte each and the kanji two. A lead byte with nothing after it,
// such as the final 0x81, becomes U+FFFD, which is EF BF BD in UTF-8.
TEST(ShiftJis, RoundTrip) {
  EXPECT_EQ(sim::Utf8ToSjis("ﾍﾙﾌﾟ"), "\xCD\xD9\xCC\xDF");
  EXPECT_EQ(sim::SjisToUtf8("\x8A\x6D\x94\x46"), "確認");
  EXPECT_EQ(sim::SjisCodePoint("\x8A\x6D"), U'確');
  EXPECT_EQ(sim::SjisCodePoint("A"), U'A');
  EXPECT_EQ(sim::SjisToUtf8("a\x81"), "a\xEF\xBF\xBD") << "a cut character is replaced";
}

}  // namespace
