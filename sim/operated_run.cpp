// The program on its own thread, its waits handed over to the caller's thread.
#include "operated_run.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "board_state.h"

namespace sim {
namespace {

// The board's operator while a program runs: it hands each question to the caller's thread and
// waits for the answer. Exactly one of the two threads runs at a time (turn).
class Relay : public Operator {
 public:
  enum class Ask { Next, Reject, Done };

  OperatorEvent Next(const Waiting& where) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ask = Ask::Next;
    this->where = where;
    HandOver(lock);
    return event;
  }
  void Changed() override { changed = true; }
  void Reject(const OperatorEvent& e, const Waiting& where) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ask = Ask::Reject;
    event = e;
    this->where = where;
    HandOver(lock);
  }
  void Finish(int answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    ask = Ask::Done;
    status = answer;
    hostTurn_ = true;
    turn_.notify_all();
  }

  // The caller's side: waits until the program asks, and gives the turn back.
  std::unique_lock<std::mutex> AwaitQuestion() {
    std::unique_lock<std::mutex> lock(mutex_);
    turn_.wait(lock, [this] { return hostTurn_; });
    return lock;
  }
  void Answer(std::unique_lock<std::mutex>& lock) {
    hostTurn_ = false;
    lock.unlock();
    turn_.notify_all();
  }

  Ask ask = Ask::Next;
  Waiting where;
  OperatorEvent event;
  bool changed = false;  // written by the program, read by the caller at a hand-over
  int status = 0;

 private:
  void HandOver(std::unique_lock<std::mutex>& lock) {
    hostTurn_ = true;
    turn_.notify_all();
    turn_.wait(lock, [this] { return !hostTurn_; });
  }

  std::mutex mutex_;
  std::condition_variable turn_;
  bool hostTurn_ = false;
};

}  // namespace

RunOutcome RunOperated(Operator& op, std::function<int()> program) {
  Board& b = TheBoard();
  Operator* before = b.op;
  auto* relay = new Relay;  // a parked program keeps waiting on it: it is never freed then
  b.op = relay;
  std::thread thread([relay, program] { relay->Finish(program()); });
  RunOutcome outcome;
  for (;;) {
    std::unique_lock<std::mutex> lock = relay->AwaitQuestion();
    if (relay->changed) {
      relay->changed = false;
      op.Changed();
    }
    if (relay->ask == Relay::Ask::Done) {
      outcome.status = relay->status;
      lock.unlock();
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
    relay->Answer(lock);
  }
  TheBoard().op = before;
  return outcome;
}

}  // namespace sim
