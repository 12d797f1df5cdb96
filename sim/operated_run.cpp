// The program on its own thread, its waits handed over to the caller's thread.
#include "operated_run.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "board_state.h"

namespace sim {
namespace {

// Whose turn it is: exactly one of the two threads runs at a time. A thread that gives the turn
// away first watches for its return for a short while (a script's answer to a poll of the pointer
// comes straight back) before it sleeps on the condition; the watch is short, as a window's
// answer can take as long as the operator does.
class Turn {
 public:
  enum Side { Program, Caller };

  void GiveTo(Side side) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      side_.store(side, std::memory_order_release);
    }
    changed_.notify_all();
  }
  void AwaitFor(Side side) {
    auto until = std::chrono::steady_clock::now() + kWatch;
    do {
      if (side_.load(std::memory_order_acquire) == side) return;
      std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return side_.load(std::memory_order_acquire) == side; });
  }

 private:
  static constexpr std::chrono::microseconds kWatch{50};
  std::atomic<Side> side_{Program};
  std::mutex mutex_;
  std::condition_variable changed_;
};

// The board's operator while a program runs: it hands each question to the caller's thread and
// waits for the answer.
class Relay : public Operator {
 public:
  enum class Ask { Next, Reject, Done };

  OperatorEvent Next(const Waiting& w) override {
    ask = Ask::Next;
    where = w;
    AskCaller();
    return event;
  }
  void Changed() override { changed = true; }
  void Reject(const OperatorEvent& e, const Waiting& w) override {
    ask = Ask::Reject;
    event = e;
    where = w;
    AskCaller();
  }
  void Finish(int answer) {
    ask = Ask::Done;
    status = answer;
    turn.GiveTo(Turn::Caller);
  }

  Turn turn;
  Ask ask = Ask::Next;
  Waiting where;
  OperatorEvent event;
  bool changed = false;  // written by the program, read by the caller at a hand-over
  int status = 0;

 private:
  void AskCaller() {
    turn.GiveTo(Turn::Caller);
    turn.AwaitFor(Turn::Program);
  }
};

}  // namespace

RunOutcome RunOperated(Operator& op, std::function<int()> program) {
  Board& b = TheBoard();
  Operator* before = b.op;
  if (!op.MayEndRun()) {
    b.op = &op;
    RunOutcome outcome;
    outcome.status = program();
    TheBoard().op = before;
    return outcome;
  }
  auto* relay = new Relay;  // a parked program keeps waiting on it: it is never freed then
  b.op = relay;
  std::thread thread([relay, program] { relay->Finish(program()); });
  RunOutcome outcome;
  for (;;) {
    relay->turn.AwaitFor(Turn::Caller);
    if (relay->changed) {
      relay->changed = false;
      op.Changed();
    }
    if (relay->ask == Relay::Ask::Done) {
      outcome.status = relay->status;
      thread.join();
      delete relay;
      break;
    }
    try {
      if (relay->ask == Relay::Ask::Next)
        relay->event = op.Next(relay->where);
      else
        op.Reject(relay->event, relay->where);
    } catch (const RunEnded& ended) {
      outcome = RunOutcome{true, ended.status, ended.message};
      thread.detach();
      EndRunningDialogs(TheBoard());
      break;
    }
    relay->turn.GiveTo(Turn::Program);
  }
  TheBoard().op = before;
  return outcome;
}

}  // namespace sim
