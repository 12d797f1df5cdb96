// Command dispatch of the simulated board: one handler per modelled command, found by family and
// code; every block is traced before it is handled.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "zk5.h"

namespace sim {

struct Board;

using ::Cmd;
using ::Family;

// A command block as the board sees it: kCommandWords host-sized words.
using Words = std::intptr_t*;

// A handler carries out one command: it writes its answer into the block (word 0 and, for some
// commands, further words) and returns the entry's own 32-bit return value.
using CommandFn = std::int32_t (*)(Board& board, Words w);

// A room's row: the command of the list it carries out, by name. Family, code and the words
// that carry a text (traced) come from the list.
struct CommandHandler {
  Cmd command;
  CommandFn run;
};

using CommandTable = std::span<const CommandHandler>;

// Word k as a 32-bit integer (integers travel sign-extended; the low 32 bits are the value).
// Read as a word of its own (a relaxed atomic load is never merged with its neighbours): the
// caller has just stored the block word by word, and one wider load across two of those stores
// waits until both have reached the cache, which costs more than the rest of a small command.
inline int Int(Words w, int k) {
  std::intptr_t word = std::atomic_ref<std::intptr_t>(w[k]).load(std::memory_order_relaxed);
  return static_cast<int>(static_cast<std::int32_t>(word));
}
// Word k as a host address.
template <typename T>
T* Ptr(Words w, int k) {
  return reinterpret_cast<T*>(w[k]);
}
// Sets word 0 and returns it as the entry's value, the board's usual answer.
inline std::int32_t Answer(Words w, std::intptr_t value) {
  w[0] = value;
  return static_cast<std::int32_t>(value);
}

// The answer the board gives for a command it does not provide.
inline constexpr int kNotSupported = NotSupported;

// Runs one block through the dispatch table (tracing it); used by the entry points.
std::int32_t Dispatch(Family family, Words w);

// The board's rooms, each with its handler table k<Room>Commands; dispatch.cpp joins them and
// rejects a command handled twice.
// clang-format off
#define ZK_SIM_ROOMS(X) \
  X(System) \
  X(Memory) \
  X(Text) \
  X(Overlay) \
  X(Pointer) \
  X(Gui) \
  X(Dialog) \
  X(Camera) \
  X(Capture) \
  X(File) \
  X(State) \
  X(Arithmetic) \
  X(HostDisplay) \
  X(Vexa) \
  X(Drawing) \
  X(PointList) \
  X(TextOutput) \
  X(Image) \
  X(RunMark)
// clang-format on

#define ZK_SIM_ROOM_TABLE(room) extern const CommandTable k##room##Commands;
ZK_SIM_ROOMS(ZK_SIM_ROOM_TABLE)
#undef ZK_SIM_ROOM_TABLE

// The room that handles a command, or nullptr when the board does not model it.
const CommandHandler* HandlerOf(Cmd command);

}  // namespace sim
