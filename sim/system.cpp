// The six entry points of the board library, and the version query (157).
#include "board_state.h"
#include "dispatch.h"

namespace sim {
namespace {

// Answers the setting version=N, 0x20016 unless changed.
std::int32_t GetVersion(Board& b, Words w) {
  return Answer(w, b.settings.version);
}

const CommandHandler kHandlers[] = {
    {Cmd::GetLibraryVersion, GetVersion},
};

template <typename Fn>
Fn As(std::intptr_t p) {
  // The cast checks nothing, so the type named at each use must match the position of the
  // argument.
  return reinterpret_cast<Fn>(p);
}

}  // namespace

const CommandTable kSystemCommands = kHandlers;

}  // namespace sim

using namespace sim;

// The host hands over its functions in two calls, told apart by the handOvers count alone. The
// first fills nine services, and any later one sets seek and tell from p2 and p3. The count lives
// in the board, so a new board expects the first form again.
extern "C" std::int32_t DLL_Initialize2(std::intptr_t p1, std::intptr_t p2, std::intptr_t p3,
                                        std::intptr_t p4, std::intptr_t p5, std::intptr_t p6,
                                        std::intptr_t p7, std::intptr_t p8, std::intptr_t p9) {
  Board& b = TheBoard();
  HostServices& s = b.services;
  if (++b.handOvers == 1) {
    s.allocate = As<AllocateBlockFn>(p1);
    s.resize = As<ResizeBlockFn>(p2);
    s.release = As<ReleaseBlockFn>(p3);
    s.open = As<OpenStreamFn>(p4);
    s.close = As<CloseStreamFn>(p5);
    s.lookup = As<LookupEnvironmentFn>(p6);
    s.exit = As<ExitProgramFn>(p7);
    s.write = As<WriteStreamFn>(p8);
    s.read = As<ReadStreamFn>(p9);
  } else {
    // The second hand-over: 0, SeekStream, TellStream, then zeros.
    s.seek = As<SeekStreamFn>(p2);
    s.tell = As<TellStreamFn>(p3);
  }
  return 0;
}

extern "C" void DLL_InitSystem(std::int32_t) {
  // Only counts the call; the argument is ignored.
  ++TheBoard().initCalls;
}

extern "C" void DLL_FinishSystem(std::int32_t status) {
  Board& b = TheBoard();
  ++b.finishCalls;
  b.finishStatus = status;
  // Runs last, so the callback already finds the new count and status in the board. It is
  // optional.
  if (b.onFinish) b.onFinish(status);
}

extern "C" std::int32_t DLL_UserCallBaseFunction(std::intptr_t* block) {
  // Both base entry points share Dispatch; the family alone tells it which one was called.
  return Dispatch(Family::User, block);
}

extern "C" std::int32_t DLL_VexaCallBaseFunction(std::intptr_t* block) {
  return Dispatch(Family::Vexa, block);
}

// Bound but never called by the system; accepted and answered 0.
extern "C" std::int32_t DLL_VexaExtendCallBaseFunction(std::intptr_t* block) {
  // The answer goes into word 0 as well as the return value.
  block[0] = 0;
  return 0;
}
