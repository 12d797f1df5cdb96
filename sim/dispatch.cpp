// Dispatch of command blocks to the rooms' handlers, with the trace.
#include "dispatch.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board_state.h"

namespace sim {
namespace {

constexpr int kUserCodes = 1118;
constexpr int kVexaCodes = 400;

struct Lookup {
  std::array<const CommandHandler*, kUserCodes> user{};
  std::array<const CommandHandler*, kVexaCodes> vexa{};
};

// Joins the rooms' tables; a code handled twice is a fault of the board and stops it at once.
Lookup BuildLookup() {
  Lookup l;
  for (CommandTable table :
       {kSystemCommands, kMemoryCommands, kTextCommands, kOverlayCommands, kPointerCommands,
        kGuiCommands, kDialogCommands, kCameraCommands, kFileCommands, kStateCommands,
        kArithmeticCommands, kHostDisplayCommands, kVexaCommands, kDrawingCommands,
        kPointListCommands, kTextOutputCommands, kImageCommands, kRunMarkCommands}) {
    for (const CommandHandler& h : table) {
      bool user = h.family == Family::User;
      int limit = user ? kUserCodes : kVexaCodes;
      if (h.code < 0 || h.code >= limit) {
        std::fprintf(stderr, "board: handler for code %d out of range\n", h.code);
        std::abort();
      }
      const CommandHandler*& slot = user ? l.user[h.code] : l.vexa[h.code];
      if (slot) {
        std::fprintf(stderr, "board: two handlers for %s command %d\n", user ? "user" : "vexa",
                     h.code);
        std::abort();
      }
      slot = &h;
    }
  }
  return l;
}

const CommandHandler* Find(Family family, std::intptr_t code) {
  static const Lookup lookup = BuildLookup();
  if (code < 0) return nullptr;
  if (family == Family::User) return code < kUserCodes ? lookup.user[code] : nullptr;
  return code < kVexaCodes ? lookup.vexa[code] : nullptr;
}

// Copies the texts a handler declares (bounded, in case a word is not a text after all).
void RecordTexts(TraceRecord& r, const CommandHandler* h, Words w) {
  if (!h) return;
  for (int k = 1; k < kCommandWords; ++k) {
    if (!(h->textWords & TextWord(k)) || w[k] == 0) continue;
    const char* text = reinterpret_cast<const char*>(w[k]);
    r.texts[k] = std::string(text, strnlen(text, 4096));
  }
}

}  // namespace

std::int32_t Dispatch(Family family, Words w) {
  Board& b = TheBoard();
  TraceRecord record;
  record.family = family;
  record.code = static_cast<int>(w[0]);
  std::memcpy(record.words, w, sizeof record.words);
  const CommandHandler* h = Find(family, w[0]);
  bool notSupported = family == Family::User && b.settings.notSupported.count(record.code);
  record.modelled = h != nullptr || notSupported;
  RecordTexts(record, notSupported ? nullptr : h, w);
  size_t index = b.trace.Begin(record);
  b.NextPaintStamp();
  std::int32_t result = 0;
  if (notSupported) {
    result = Answer(w, kNotSupported);
  } else if (h) {
    result = h->run(b, w);
  } else {
    result = Answer(w, 0);  // accepted without effect, and marked so in the trace
  }
  b.trace.End(index, w, result);
  return result;
}

}  // namespace sim
