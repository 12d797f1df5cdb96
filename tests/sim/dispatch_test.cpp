// The command list as the simulated board answers it: every listed command is handled by one
// room or traced as not modelled, codes outside the list answer NotSupported, and the trace
// names each command as the list does.
#include <algorithm>
#include <set>

#include "fixture.h"

namespace {

using DispatchTest = BoardTest;

std::int32_t Send(Family family, int code, CommandBlock& block) {
  block = CommandBlock{};
  block.word[0] = code;
  return family == Family::User ? DLL_UserCallBaseFunction(block.word)
                                : DLL_VexaCallBaseFunction(block.word);
}

TEST_F(DispatchTest, EveryListedCommandIsHandledOrTracedAsNotModelled) {
  int handled = 0;
  for (int i = 0; i < kCommandCount; ++i) {
    const CommandInfo& c = kCommandList[i];
    if (sim::HandlerOf(static_cast<Cmd>(i))) {
      ++handled;
      continue;
    }
    board().trace.Clear();
    CommandBlock block;
    EXPECT_EQ(Send(c.family, c.code, block), 0) << c.name;
    EXPECT_EQ(block.word[0], 0) << c.name;
    ASSERT_EQ(Trace().size(), 1u) << c.name;
    EXPECT_FALSE(Trace()[0].modelled) << c.name;
    EXPECT_TRUE(Trace()[0].known) << c.name;
    EXPECT_STREQ(Trace()[0].name, c.name);
  }
  // Every room row is a listed command, and no command has two rows.
  std::set<const sim::CommandHandler*> rows;
#define ZK_SIM_ROOM_ROWS(room) \
  for (const sim::CommandHandler& h : sim::k##room##Commands) rows.insert(&h);
  ZK_SIM_ROOMS(ZK_SIM_ROOM_ROWS)
#undef ZK_SIM_ROOM_ROWS
  EXPECT_EQ(static_cast<int>(rows.size()), handled);
  for (const sim::CommandHandler* h : rows) EXPECT_EQ(sim::HandlerOf(h->command), h);
}

TEST_F(DispatchTest, CodesOutsideTheListAnswerNotSupportedAndAreTracedAsUnknown) {
  struct Case {
    Family family;
    int code;
  } cases[] = {{Family::User, 1500}, {Family::User, 4},  {Family::Vexa, 7},
               {Family::Vexa, 5000}, {Family::User, -1}, {Family::User, 1 << 30}};
  for (const Case& c : cases) {
    board().trace.Clear();
    CommandBlock block;
    EXPECT_EQ(Send(c.family, c.code, block), NotSupported) << c.code;
    EXPECT_EQ(block.word[0], NotSupported) << c.code;
    ASSERT_EQ(Trace().size(), 1u);
    EXPECT_FALSE(Trace()[0].known);
    EXPECT_FALSE(Trace()[0].modelled);
    EXPECT_EQ(Trace()[0].name, nullptr);
    std::string json = sim::Trace::ToJson(Trace()[0]);
    EXPECT_NE(json.find("\"name\": null"), std::string::npos) << json;
    EXPECT_NE(json.find("\"unknown\": true"), std::string::npos) << json;
  }
}

// The traced and the untraced path decide alike: a code the settings refuse, a code in no table,
// a listed command without effect and a handled one answer the same whether the board traces.
TEST_F(DispatchTest, TracedAndUntracedBlocksAnswerAlike) {
  sim::BoardSettings refusing;
  refusing.notSupported = {302, 1500};
  struct Case {
    Family family;
    int code;
    std::int32_t answer;  // with the settings above
  } cases[] = {
      {Family::User, 302, NotSupported},   // GetFrameAddress, refused by the settings
      {Family::User, 1500, NotSupported},  // in no table, and refused
      {Family::Vexa, 5000, NotSupported},  // in no table
      {Family::User, 211, 0},              // SelectPlane, not modelled
      {Family::User, 157, 0x20016},        // GetLibraryVersion, handled
  };
  for (const Case& c : cases) {
    std::intptr_t words[2][kCommandWords];
    std::int32_t results[2];
    for (int traced = 0; traced < 2; ++traced) {
      Restart(refusing);
      board().trace.Keep(traced == 1);
      CommandBlock block;
      results[traced] = Send(c.family, c.code, block);
      std::copy(block.word, block.word + kCommandWords, words[traced]);
    }
    EXPECT_EQ(results[0], c.answer) << c.code;
    EXPECT_EQ(results[1], c.answer) << c.code;
    EXPECT_TRUE(std::equal(words[0], words[0] + kCommandWords, words[1])) << c.code;
  }
}

TEST_F(DispatchTest, TheTraceNamesTheCommandAndItsTextWordsFromTheList) {
  struct Case {
    Cmd command;
    std::uint32_t textWords;
  } cases[] = {
      {Cmd::PutText, 1u << 3},
      {Cmd::ShowMessage, 1u << 3 | 1u << 4},
      {Cmd::InputText, 1u << 4},
      {Cmd::AddDialogChoice, 1u << 4},  // the choices are a list, not a text
      {Cmd::FileOpen, 1u << 1 | 1u << 2},
      {Cmd::VexaCommand201, 1u << 8},
      {Cmd::SendVexa311, 0},  // the block parameter is no word
      {Cmd::GetFrameAddress, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Info(c.command).textWords, c.textWords) << Info(c.command).name;
  CommandBlock block;
  Send(Family::User, Info(Cmd::GetFrameWidth).code, block);
  std::string json = sim::Trace::ToJson(Trace().back());
  EXPECT_NE(json.find("\"name\": \"GetFrameWidth\""), std::string::npos) << json;
}

}  // namespace
