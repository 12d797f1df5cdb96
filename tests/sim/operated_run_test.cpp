// Runs under an operator: the program's answer comes back, and an operator that ends the run
// does so on the caller's thread, without unwinding through the program.
#include <thread>

#include "board.h"
#include "fixture.h"

namespace {

using OperatedRunTest = BoardTest;

struct Unwound {
  bool* flag;
  ~Unwound() { *flag = true; }
};

TEST_F(OperatedRunTest, TheProgramsAnswerComesBack) {
  Operate("click 5 6\n");
  sim::RunOutcome outcome = sim::RunOperated(script_, [] {
    int x = 0, y = 0;
    return ReadPointer(&x, &y) == 1 && x == 5 && y == 6 ? 7 : -1;
  });
  EXPECT_FALSE(outcome.ended);
  EXPECT_EQ(outcome.status, 7);
  EXPECT_EQ(board().op, &script_) << "the operator is the board's again";
}

TEST_F(OperatedRunTest, AnEndedRunLeavesTheProgramParkedAndTheBoardAsItWas) {
  static bool unwound = false;
  static bool returned = false;
  Operate("move 1 2\n");
  sim::RunOutcome outcome = sim::RunOperated(script_, [] {
    Unwound guard{&unwound};
    int x = 0, y = 0;
    for (;;) ReadPointer(&x, &y);  // the script runs out at the second poll
    returned = true;
    return 0;
  });
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.status, 4);
  EXPECT_NE(outcome.message.find("ReadPointer"), std::string::npos) << outcome.message;
  EXPECT_FALSE(unwound) << "nothing unwinds through the program";
  EXPECT_FALSE(returned);
  EXPECT_EQ(Commands(Cmd::ReadPointer).size(), 2u) << "the trace holds the wait it ended in";
  // The board takes the next run.
  Operate("click 3 4\n");
  EXPECT_EQ(sim::RunOperated(script_,
                             [] {
                               int x = 0, y = 0;
                               return ReadPointer(&x, &y);
                             })
                .status,
            1);
}

// An operator that never ends a run is asked on the caller's own thread, with nothing handed over.
struct Direct : sim::Operator {
  std::thread::id askedOn;
  sim::OperatorEvent Next(const sim::Waiting&) override {
    askedOn = std::this_thread::get_id();
    sim::OperatorEvent e;
    e.x = 8, e.y = 9, e.buttons = 1;
    return e;
  }
  void Reject(const sim::OperatorEvent&, const sim::Waiting&) override {}
  bool MayEndRun() const override { return false; }
};

TEST_F(OperatedRunTest, AnOperatorThatNeverEndsTheRunIsAskedOnTheCallersThread) {
  Direct direct;
  board().op = &script_;
  sim::RunOutcome outcome = sim::RunOperated(direct, [] {
    int x = 0, y = 0;
    return ReadPointer(&x, &y) == 1 && x == 8 && y == 9 ? 7 : -1;
  });
  EXPECT_FALSE(outcome.ended);
  EXPECT_EQ(outcome.status, 7);
  EXPECT_EQ(direct.askedOn, std::this_thread::get_id());
  EXPECT_EQ(board().op, &script_) << "the operator before the run is the board's again";
  EXPECT_EQ(Commands(Cmd::ReadPointer).size(), 1u);
}

}  // namespace
