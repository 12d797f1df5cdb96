// Dispatch of command blocks to the rooms' handlers, with the trace.
#include "dispatch.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board_state.h"

namespace sim {
namespace {

constexpr int kUserCodes = CodeLimit(Family::User);
constexpr int kVexaCodes = CodeLimit(Family::Vexa);

// The command of each code of a family, as its place in the list plus one (0: none), worked out
// as the program is built: constants that a block's look-up only reads.
template <Family family>
constexpr auto CommandsByCode() {
  std::array<std::uint16_t, CodeLimit(family)> index{};
  for (int i = 0; i < kCommandCount; ++i)
    if (kCommandList[i].family == family)
      index[kCommandList[i].code] = static_cast<std::uint16_t>(i + 1);
  return index;
}
static_assert(kCommandCount < 0xFFFF);
constexpr auto kUserCodeCommands = CommandsByCode<Family::User>();
constexpr auto kVexaCodeCommands = CommandsByCode<Family::Vexa>();

// The handler of each command (null: the board does not model it), joined from the rooms' tables
// at the first block; in static storage, zero as the program starts.
constinit std::array<const CommandHandler*, kCommandCount> handlers{};

// A command handled twice is a fault of the board and stops it at once.
bool JoinHandlers();
std::atomic<bool> handlersJoined{false};

// Joins the tables once, whichever thread comes first (out of line: every block asks).
[[gnu::noinline, gnu::cold]] void JoinHandlersOnce() {
  static const bool joined = JoinHandlers();
  handlersJoined.store(joined, std::memory_order_release);
}

const std::array<const CommandHandler*, kCommandCount>& Handlers() {
  if (!handlersJoined.load(std::memory_order_acquire)) [[unlikely]]
    JoinHandlersOnce();
  return handlers;
}

bool JoinHandlers() {
#define ZK_SIM_ROOM_TABLE(room) k##room##Commands,
  for (CommandTable table : {ZK_SIM_ROOMS(ZK_SIM_ROOM_TABLE)}) {
#undef ZK_SIM_ROOM_TABLE
    for (const CommandHandler& h : table) {
      const CommandHandler*& slot = handlers[static_cast<int>(h.command)];
      if (slot) {
        std::fprintf(stderr, "board: two handlers for %s\n", Info(h.command).name);
        std::abort();
      }
      slot = &h;
    }
  }
  return true;
}

// Where a code leads: its command in the list (null: none) and the room that handles it (null:
// the board does not model it).
struct Route {
  const CommandInfo* command = nullptr;
  const CommandHandler* handler = nullptr;
};

// The route of the code in this family; a code outside the list leads nowhere. (Inline into
// both paths: a waveform's line is a block a sample.)
[[gnu::always_inline]] inline Route RouteOf(Family family, std::intptr_t code) {
  int index = 0;
  if (code >= 0 && family == Family::User && code < kUserCodes)
    index = kUserCodeCommands[code];
  else if (code >= 0 && family != Family::User && code < kVexaCodes)
    index = kVexaCodeCommands[code];
  if (index == 0) return {};
  return {&kCommandList[index - 1], Handlers()[index - 1]};
}

// Copies the texts the command's words carry (bounded, in case a word is not a text after all).
void RecordTexts(TraceRecord& r, const CommandInfo& c, Words w) {
  for (int k = 1; k < kCommandWords; ++k) {
    if (!(c.textWords & (1u << k)) || w[k] == 0) continue;
    const char* text = reinterpret_cast<const char*>(w[k]);
    r.texts[k] = std::string(text, strnlen(text, 4096));
  }
}

}  // namespace

const CommandHandler* HandlerOf(Cmd command) {
  return Handlers()[static_cast<int>(command)];
}

namespace {

// What the board does with a block; the traced and the untraced path both follow it.
enum class Outcome {
  NotSupported,  // a user code the settings answer with NotSupported
  Unknown,       // a code in no command table: NotSupported
  NotModelled,   // a listed command the board gives no effect: answer 0
  Handled,       // its room's handler answers
};

Outcome Decide(const Board& b, Family family, const Route& route, std::intptr_t code) {
  if (family == Family::User && b.settings.notSupported.count(static_cast<int>(code)))
    return Outcome::NotSupported;
  if (!route.command) return Outcome::Unknown;
  return route.handler ? Outcome::Handled : Outcome::NotModelled;
}

std::int32_t Perform(Board& b, Outcome outcome, const Route& route, Words w) {
  b.NextPaintStamp();
  switch (outcome) {
    case Outcome::Handled:
      return route.handler->run(b, w);
    case Outcome::NotModelled:
      return Answer(w, 0);
    default:
      return Answer(w, kNotSupported);
  }
}

// A block handled without a record (nobody traces).
std::int32_t Handle(Board& b, Family family, Words w) {
  const Route route = RouteOf(family, w[0]);
  return Perform(b, Decide(b, family, route, w[0]), route, w);
}

// A block traced before it is handled and completed with its answer. A function of its own, so
// that the untraced path keeps a small frame.
__attribute__((noinline)) std::int32_t HandleTraced(Board& b, Family family, Words w) {
  TraceRecord record;
  record.family = family;
  record.code = static_cast<int>(w[0]);
  std::memcpy(record.words, w, sizeof record.words);
  const Route route = RouteOf(family, w[0]);
  Outcome outcome = Decide(b, family, route, w[0]);
  record.known = route.command != nullptr;
  record.name = record.known ? route.command->name : nullptr;
  record.modelled = outcome == Outcome::Handled || outcome == Outcome::NotSupported;
  if (record.known && outcome != Outcome::NotSupported) RecordTexts(record, *route.command, w);
  size_t index = b.trace.Begin(record);
  std::int32_t result = Perform(b, outcome, route, w);
  b.trace.End(index, w, result);
  return result;
}

}  // namespace

// A command of the list that the board does not model is accepted without effect (answer 0); a
// code outside the list is a command the board does not provide (NotSupported). Both are marked
// so in the trace.
std::int32_t Dispatch(Family family, Words w) {
  Board& b = TheBoard();
  return b.trace.Recording() ? HandleTraced(b, family, w) : Handle(b, family, w);
}

}  // namespace sim
