// Dispatch of command blocks to the rooms' handlers, with the trace.
#include "dispatch.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board_state.h"

namespace sim {
namespace {

constexpr int kUserCodes = CodeLimit(Family::User);
constexpr int kVexaCodes = CodeLimit(Family::Vexa);

struct Lookup {
  std::array<const CommandHandler*, kCommandCount> handler{};  // by command
  std::array<int, kUserCodes> user{};                          // command by code, -1: none
  std::array<int, kVexaCodes> vexa{};
};

// Joins the rooms' tables; a command handled twice is a fault of the board and stops it at once.
Lookup BuildLookup() {
  Lookup l;
  l.user.fill(-1);
  l.vexa.fill(-1);
  for (int i = 0; i < kCommandCount; ++i) {
    const CommandInfo& c = kCommandList[i];
    (c.family == Family::User ? l.user[c.code] : l.vexa[c.code]) = i;
  }
#define ZK_SIM_ROOM_TABLE(room) k##room##Commands,
  for (CommandTable table : {ZK_SIM_ROOMS(ZK_SIM_ROOM_TABLE)}) {
#undef ZK_SIM_ROOM_TABLE
    for (const CommandHandler& h : table) {
      const CommandHandler*& slot = l.handler[static_cast<int>(h.command)];
      if (slot) {
        std::fprintf(stderr, "board: two handlers for %s\n", Info(h.command).name);
        std::abort();
      }
      slot = &h;
    }
  }
  return l;
}

const Lookup& TheLookup() {
  static const Lookup lookup = BuildLookup();
  return lookup;
}

// The command of the list with this family and code, or -1.
int CommandOf(Family family, std::intptr_t code) {
  const Lookup& l = TheLookup();
  if (code < 0) return -1;
  if (family == Family::User) return code < kUserCodes ? l.user[code] : -1;
  return code < kVexaCodes ? l.vexa[code] : -1;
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
  return TheLookup().handler[static_cast<int>(command)];
}

namespace {

// A block handled without a record (nobody traces): the same answers as Dispatch gives.
std::int32_t Handle(Board& b, Family family, Words w) {
  int command = CommandOf(family, w[0]);
  b.NextPaintStamp();
  if (command < 0 ||
      (family == Family::User && b.settings.notSupported.count(static_cast<int>(w[0]))))
    return Answer(w, kNotSupported);
  const CommandHandler* h = HandlerOf(static_cast<Cmd>(command));
  return h ? h->run(b, w) : Answer(w, 0);
}

}  // namespace

// A command of the list that the board does not model is accepted without effect (answer 0); a
// code outside the list is a command the board does not provide (NotSupported). Both are marked
// so in the trace.
std::int32_t Dispatch(Family family, Words w) {
  Board& b = TheBoard();
  if (!b.trace.Recording()) return Handle(b, family, w);
  TraceRecord record;
  record.family = family;
  record.code = static_cast<int>(w[0]);
  std::memcpy(record.words, w, sizeof record.words);
  int command = CommandOf(family, w[0]);
  const CommandHandler* h = command < 0 ? nullptr : HandlerOf(static_cast<Cmd>(command));
  bool notSupported = family == Family::User && b.settings.notSupported.count(record.code);
  record.known = command >= 0;
  record.name = record.known ? kCommandList[command].name : nullptr;
  record.modelled = h != nullptr || notSupported;
  if (record.known && !notSupported) RecordTexts(record, kCommandList[command], w);
  size_t index = b.trace.Begin(record);
  b.NextPaintStamp();
  std::int32_t result = 0;
  if (notSupported || !record.known) {
    result = Answer(w, kNotSupported);
  } else if (h) {
    result = h->run(b, w);
  } else {
    result = Answer(w, 0);
  }
  b.trace.End(index, w, result);
  return result;
}

}  // namespace sim
