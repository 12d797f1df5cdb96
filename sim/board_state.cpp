// The one simulated board of the process.
#include "board_state.h"

#include <memory>

#include "sim.h"

namespace sim {
namespace {

std::unique_ptr<Board>& Instance() {
  static std::unique_ptr<Board> board;
  return board;
}

}  // namespace

Board& TheBoard() {
  if (!Instance()) ResetBoard(BoardSettings{});
  return *Instance();
}

Board& ResetBoard(const BoardSettings& settings) {
  Instance() = std::make_unique<Board>();
  Board& b = *Instance();
  b.settings = settings;
  b.frames.gray[0] = AllocateFrameBuffer(kGrayBytes);
  b.frames.binary[0] = AllocateFrameBuffer(kBinaryBytes);
  b.blocks.failAfter = settings.workMemoryFailAfter;
  b.state.Reset();
  b.hostDisplay.reduction = settings.hostDisplay;
  // In host display mode the grey frame memory is the one the display shows (flag word bit 32),
  // so that the program refreshes the display after each snapshot.
  if (b.hostDisplay.On()) b.state.State().flagWord = 32;
  return b;
}

OperatorEvent Board::NextEvent(const Waiting& where) {
  if (!op) throw RunEnded{4, "no operator while the application waits at " + where.what};
  return op->Next(where);
}

}  // namespace sim
