// The image-processing family's typed and host operations, the remaining user commands and the
// rectangle transfer, against the simulated board.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "board.h"
#include "fixture.h"

namespace {

using sim::Family;

class FamiliesTest : public BoardTest {
 protected:
  // The only record of the trace, checked for its family and code; its words 1.. as sent.
  std::vector<int> SentWords(Family family, int code, int count) {
    EXPECT_EQ(Trace().size(), 1u);
    const sim::TraceRecord& r = Trace().back();
    EXPECT_EQ(r.family, family);
    EXPECT_EQ(r.code, code);
    std::vector<int> words;
    for (int k = 1; k <= count; ++k) words.push_back(r.Word(k));
    return words;
  }
};

// Set forms send 0 and their values, get forms 1; the forms that take their values in another
// order or change them on the way send the words the board expects.
TEST_F(FamiliesTest, FormsSendTheirSelectorAndWords) {
  struct Case {
    const char* name;
    std::function<void()> run;
    int code;
    std::vector<int> words;
  };
  const Case cases[] = {
      {"0 set", [] { VexaCommand0Set(7); }, 0, {0, 7}},
      {"0 get", [] { VexaCommand0Get(); }, 0, {1, 0}},
      {"21 set 0 is sent as 1", [] { VexaCommand21Set(0); }, 21, {0, 1}},
      {"21 set 5 is sent as 0", [] { VexaCommand21Set(5); }, 21, {0, 0}},
      {"21 set -1 is sent as 0", [] { VexaCommand21Set(-1); }, 21, {0, 0}},
      {"50 set", [] { VexaCommand50Set(3, 4); }, 50, {0, 3, 4}},
      {"103 set", [] { VexaCommand103Set(1, 2, 3, 4, 5, 6); }, 103, {0, 1, 2, 3, 4, 5, 6}},
      {"104 get", [] { IsTransferBusy(); }, 104, {1, 0}},
      {"201 swaps its fourth and fifth values",
       [] { VexaCommand201(1, 16, 4, 40, 50, 60, 70, nullptr); },
       201,
       {1, 16, 4, 50, 40, 60, 70, 0}},
      {"230 sends its last four values",
       [] { VexaCommand230(1, 2, 3, 4, 5, 6); },
       230,
       {3, 4, 5, 6, 0}},
      {"311 selector 2", [] { VexaCommand311(9, 2, nullptr); }, 311, {9, 2, 0}},
      {"312 selector 0 sends the byte",
       [] {
         unsigned char byte = 0xC8;
         VexaCommand312(9, 0, &byte);
       },
       312,
       {9, 0, 0xC8}},
      {"312 selector 3 sends 0", [] { VexaCommand312(9, 3, nullptr); }, 312, {9, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board().trace.Clear();
    c.run();
    EXPECT_EQ(SentWords(Family::Vexa, c.code, static_cast<int>(c.words.size())), c.words);
  }
}

// The get forms that answer into host variables store the answer words of the block.
TEST_F(FamiliesTest, GetFormsStoreTheAnswerWordsIntoHostVariables) {
  struct Case {
    const char* name;
    std::function<int(int*)> run;  // fills the variables, answers the operation's result
    int code;
    std::vector<int> sent;
    std::vector<int> answerWords;  // which answer word each variable receives
  };
  const Case cases[] = {
      {"50 get", [](int* v) { return VexaCommand50Get(&v[0], &v[1]); }, 50, {1}, {2, 3}},
      {"51 get", [](int* v) { return VexaCommand51Get(&v[0], &v[1]); }, 51, {1}, {2, 3}},
      {"115 get", [](int* v) { return VexaCommand115Get(&v[0], &v[1]); }, 115, {1}, {2, 3}},
      {"300",
       [](int* v) { return VexaCommand300(&v[0], &v[1], &v[2], &v[3]); },
       300,
       {0},
       {1, 2, 3, 4}},
      {"311 selector 1", [](int* v) { return VexaCommand311(6, 1, &v[0]); }, 311, {6, 1}, {2}},
      {"312 selector 1", [](int* v) { return VexaCommand312(6, 1, &v[0]); }, 312, {6, 1}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board().trace.Clear();
    int v[4] = {-77, -77, -77, -77};
    int result = c.run(v);
    EXPECT_EQ(SentWords(Family::Vexa, c.code, static_cast<int>(c.sent.size())), c.sent);
    const sim::TraceRecord& r = Trace().back();
    EXPECT_EQ(result, r.Answer0());
    for (size_t i = 0; i < c.answerWords.size(); ++i)
      EXPECT_EQ(v[i], static_cast<int>(r.answer[c.answerWords[i]])) << "variable " << i;
  }
}

TEST_F(FamiliesTest, SelectorZeroOf311StoresOneByte) {
  unsigned char bytes[2] = {0xEE, 0xEE};
  EXPECT_EQ(VexaCommand311(4, 0, &bytes[0]), 0);
  EXPECT_EQ(bytes[0], static_cast<unsigned char>(Trace().back().answer[2] & 0xFF));
  EXPECT_EQ(bytes[1], 0xEE);  // nothing past the byte
}

// The three queries hand the board a record of 31 words of their own and answer one word of it.
TEST_F(FamiliesTest, QueriesOf399PassARecordAndAnswerItsWord) {
  for (auto query : {VexaCommand399Word18, VexaCommand399Word19, VexaCommand399Word20}) {
    board().trace.Clear();
    EXPECT_EQ(query(), 0);  // the simulated board writes nothing into the record
    ASSERT_EQ(Trace().size(), 1u);
    EXPECT_EQ(Trace()[0].code, 399);
    EXPECT_NE(Trace()[0].words[1], 0);
  }
}

// 566 answers the low byte of word 0: the NotSupported answer -9999999 (0xFF676981) gives 0x81.
TEST_F(FamiliesTest, Command566AnswersTheLowByte) {
  sim::BoardSettings s;
  s.notSupported = {566};
  Restart(s);
  board().trace.Clear();
  EXPECT_EQ(BoardCommand566(7, 200), 0x81);
  EXPECT_EQ(SentWords(Family::User, 566, 2), (std::vector<int>{7, 200}));
}

// 4 is sent only after 216, asked with the library state's input mode, has not refused; only -1
// is a refusal (a NotSupported answer lets it through).
TEST_F(FamiliesTest, Command4IsGuardedBy216WithTheStateInputMode) {
  struct Case {
    int mode;
    bool notSupported, sent;
  } cases[] = {{3, false, true}, {10, false, false}, {10, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("input mode " + std::to_string(c.mode) +
                 (c.notSupported ? ", 216 not supported" : ""));
    sim::BoardSettings s;
    if (c.notSupported) s.notSupported = {216};
    Restart(s);
    SetStateWord(28, c.mode);
    board().trace.Clear();
    int set = VexaCommand4Set(3, 4);
    int get = VexaCommand4Get(5);
    ASSERT_EQ(Trace().size(), c.sent ? 4u : 2u);
    size_t at = 0;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(Trace()[at].code, 216);
      EXPECT_EQ(Trace()[at].Word(1), c.mode);
      ++at;
      if (!c.sent) continue;
      EXPECT_EQ(Trace()[at].family, Family::Vexa);
      EXPECT_EQ(Trace()[at].code, 4);
      EXPECT_EQ(Trace()[at].Word(1), i);
      EXPECT_EQ(Trace()[at].Word(2), i == 0 ? 3 : 5);
      EXPECT_EQ(Trace()[at].Word(3), i == 0 ? 4 : 0);
      ++at;
    }
    if (!c.sent) {
      EXPECT_EQ(set, -1);
      EXPECT_EQ(get, -1);
    }
  }
}

class TransferRectangleTest : public FamiliesTest {
 protected:
  void SetUp() override {
    sim::BoardSettings s;
    s.hostDisplay = 1;
    Restart(s);
    std::uint8_t* gray = board().frames.Gray(0);
    for (int i = 0; i < 512 * 480; ++i) gray[i] = static_cast<std::uint8_t>(i % 251);
  }
};

TEST_F(TransferRectangleTest, RefusedRectanglesSendNothing) {
  struct Case {
    const char* name;
    int frame, x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"frame without address", 7, 0, 0, 10, 10},
      {"x0 off the screen", 0, -1, 0, 10, 10},
      {"y0 off the screen", 0, 0, -1, 10, 10},
      {"x1 off the screen", 0, 0, 0, 512, 10},
      {"y1 off the screen", 0, 0, 0, 10, 480},
      {"x0 > x1", 0, 11, 0, 10, 10},
      {"y0 > y1", 0, 0, 11, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board().trace.Clear();
    EXPECT_EQ(TransferRectangle(c.frame, c.x0, c.y0, c.x1, c.y1), -1);
    EXPECT_TRUE(Commands(Cmd::AllocWorkMemory).empty());
    EXPECT_TRUE(Commands(Cmd::VexaCommand223).empty());
  }
  board().blocks.failAt = board().blocks.requests + 1;
  EXPECT_EQ(TransferRectangle(0, 0, 0, 10, 10), -1);
  EXPECT_TRUE(Commands(Cmd::VexaCommand223).empty());
  EXPECT_TRUE(board().blocks.live.empty());
}

// The rectangle's rows travel packed in a block between two waits; the block is returned and the
// monitor shows the rectangle.
TEST_F(TransferRectangleTest, PacksTheRowsAndReturnsTheBlock) {
  for (auto [x0, y0, x1, y1] : {std::tuple{0, 0, 511, 479}, {100, 50, 100, 50}, {7, 3, 20, 9}}) {
    SCOPED_TRACE(testing::Message() << x0 << "," << y0 << "," << x1 << "," << y1);
    board().trace.Clear();
    ASSERT_EQ(TransferRectangle(0, x0, y0, x1, y1), 0);
    std::vector<sim::TraceRecord> sent = Commands(Cmd::VexaCommand223);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Word(1), x0);
    EXPECT_EQ(sent[0].Word(4), y1);
    EXPECT_EQ(Commands(Cmd::AllocWorkMemory)[0].Word(1), (x1 - x0 + 1) * (y1 - y0 + 1));
    EXPECT_EQ(Releases(321)[0].words[1], sent[0].words[5]);
    EXPECT_TRUE(board().blocks.live.empty());
    // busy polls: one before the transfer, then until the board is done
    std::vector<int> order;
    for (const sim::TraceRecord& r : Trace())
      if (r.family == Family::Vexa) order.push_back(r.code == 223 ? -1 : int(r.answer[2]));
    EXPECT_EQ(order, (std::vector<int>{0, -1, 1, 1, 0}));
    const std::uint8_t* gray = board().frames.Gray(0);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        ASSERT_EQ(board().hostDisplay.shown[y * 512 + x], gray[y * 512 + x]) << x << "," << y;
  }
}

// A board that does not take the rectangle (host display mode off) answers -1; the block is
// returned all the same and there is no second wait.
TEST_F(TransferRectangleTest, RefusedTransferReturnsTheBlock) {
  Restart(sim::BoardSettings{});
  board().trace.Clear();
  EXPECT_EQ(TransferRectangle(0, 0, 0, 10, 10), -1);
  ASSERT_EQ(Commands(Cmd::VexaCommand223).size(), 1u);
  EXPECT_EQ(Commands(Cmd::VexaCommand104Set).size(), 1u);
  EXPECT_TRUE(board().blocks.live.empty());
}

}  // namespace
