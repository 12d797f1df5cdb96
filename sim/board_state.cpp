// The one simulated board of the process.
#include "board_state.h"

#include <memory>

#include "sim.h"

namespace sim {
namespace {

// The board; TheBoard's pointer to it is cleared when the process ends and the board goes.
struct Holder {
  std::unique_ptr<Board> board;
  ~Holder() { theBoard = nullptr; }
};

std::unique_ptr<Board>& Instance() {
  static Holder holder;
  return holder.board;
}

}  // namespace

Picture BoardMonitor::Render() const {
  return RenderMonitor(b_);
}

const std::uint8_t* BoardMonitor::GrayImage() const {
  return ShownGrayImage(b_);
}

std::string BoardMonitor::TextFrom(int column, int row) const {
  if (row < 0 || row >= kTextRows || column < 0 || column >= kTextColumns) return {};
  return b_.text.Row(row, column);
}

Board* theBoard = nullptr;

Board& MakeFirstBoard() {
  return ResetBoard(BoardSettings{});
}

Board& ResetBoard(const BoardSettings& settings) {
  auto fresh = std::make_unique<Board>();
  theBoard = fresh.get();
  Instance() = std::move(fresh);
  Board& b = *theBoard;
  b.settings = settings;
  b.frames.gray[0] = AllocateGrayFrame();
  b.frames.binary[0] = AllocateBinaryFrame();
  b.frames.HandedOut(0);
  b.blocks.failAfter = settings.workMemoryFailAfter;
  b.state.Start();
  b.hostDisplay.reduction = settings.hostDisplay;
  // In host display mode the grey frame memory is the one the display shows (flag word bit 32),
  // so that the program refreshes the display after each snapshot.
  if (b.hostDisplay.On()) b.state.State().flagWord = 32;
  return b;
}

OperatorEvent Board::NextEvent(Waiting& where) {
  if (!op) throw RunEnded{4, "no operator while the application waits at " + where.what};
  where.camera = {camera.source, camera.truth, camera.delivered};
  BoardMonitor monitor(*this);
  where.monitor = &monitor;
  OperatorEvent e = op->Next(where);
  where.monitor = nullptr;
  return e;
}

}  // namespace sim
