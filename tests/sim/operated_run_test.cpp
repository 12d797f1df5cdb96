// Runs under an operator: the program's answer comes back, and an operator that ends the run
// does so on the caller's thread, without unwinding through the program.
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

}  // namespace
