// Command dispatch of the simulated board: one handler per modelled command, found by family and
// code; every block is traced before it is handled.
#pragma once

#include <cstdint>
#include <span>

namespace sim {

struct Board;

enum class Family { User, Vexa };

// A command block as the board sees it: kCommandWords host-sized words.
using Words = std::intptr_t*;

// A handler carries out one command: it writes its answer into the block (word 0 and, for some
// commands, further words) and returns the entry's own 32-bit return value.
using CommandFn = std::int32_t (*)(Board& board, Words w);

struct CommandHandler {
  Family family;
  int code;
  CommandFn run;
  std::uint32_t textWords = 0;  // bit k set: word k carries a zero-terminated text (traced)
};

using CommandTable = std::span<const CommandHandler>;

// Bit mask helper for CommandHandler::textWords.
constexpr std::uint32_t TextWord(int k) {
  return 1u << k;
}

// Word k as a 32-bit integer (integers travel sign-extended; the low 32 bits are the value).
inline int Int(Words w, int k) {
  return static_cast<int>(static_cast<std::int32_t>(w[k]));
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
inline constexpr int kNotSupported = -9999999;

// Runs one block through the dispatch table (tracing it); used by the entry points.
std::int32_t Dispatch(Family family, Words w);

// The handler tables of the board's rooms; dispatch.cpp joins them and rejects duplicates.
extern const CommandTable kSystemCommands;
extern const CommandTable kMemoryCommands;
extern const CommandTable kTextCommands;
extern const CommandTable kOverlayCommands;
extern const CommandTable kPointerCommands;
extern const CommandTable kGuiCommands;
extern const CommandTable kDialogCommands;
extern const CommandTable kCameraCommands;
extern const CommandTable kFileCommands;
extern const CommandTable kStateCommands;
extern const CommandTable kArithmeticCommands;
extern const CommandTable kHostDisplayCommands;
extern const CommandTable kVexaCommands;
extern const CommandTable kDrawingCommands;
extern const CommandTable kPointListCommands;
extern const CommandTable kTextOutputCommands;
extern const CommandTable kImageCommands;
extern const CommandTable kRunMarkCommands;

}  // namespace sim
