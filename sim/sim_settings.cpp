// Parsing of board settings (NAME=VALUE).
#include "sim_settings.h"

#include <charconv>
#include <limits>
#include <string>

namespace sim {
namespace {

// Turns NAME=VALUE texts into fields of BoardSettings, driven by one table that also supplies the
// help text. ApplyBoardSetting splits the text, finds the row by name and calls its apply
// function, which checks the value with the Parse helpers before storing it. A new setting
// therefore needs a field and a row in the table, and both the parser and the help pick it up.
bool ParseInt(std::string_view text, int& value) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  // The whole text must be used up, so "12a" fails although from_chars has already stored 12 in
  // value; a number too large for int fails through ec.
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseCodeList(std::string_view text, std::set<int>& codes) {
  // A new list replaces the old one, and an empty value leaves no codes at all. When a later item
  // is bad, the codes before it stay in the set.
  codes.clear();
  while (!text.empty()) {
    size_t comma = text.find(',');
    int code = 0;
    if (!ParseInt(text.substr(0, comma), code)) return false;
    codes.insert(code);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return true;
}

// Parses into a local first, so a malformed or out-of-range number leaves the setting as it was.
bool ParseIntIn(std::string_view text, int low, int high, int& into) {
  int number = 0;
  if (!ParseInt(text, number) || number < low || number > high) return false;
  into = number;
  return true;
}

// The board settings, one row each: the name, the value as the help shows it, the help (lines
// separated by '\n') and the parser of the value.
struct Setting {
  std::string_view name, value, help;
  bool (*apply)(BoardSettings& s, std::string_view value);
};

constexpr Setting kSettings[] = {
    {"language", "0|1", "menu labels in English (0) or Japanese (1, default)",
     [](BoardSettings& s, std::string_view v) { return ParseIntIn(v, 0, 1, s.language); }},
    {"version", "N", "library version (default 0x20016)",
     [](BoardSettings& s, std::string_view v) {
       return ParseIntIn(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                         s.version);
     }},
    {"frame-memories", "N", "frame memories AllocFrameMemory can hand out (0 fails)",
     [](BoardSettings& s, std::string_view v) { return ParseIntIn(v, 0, 15, s.frameMemories); }},
    {"not-supported", "C,C...", "user commands answered with NotSupported (-9999999)",
     [](BoardSettings& s, std::string_view v) { return ParseCodeList(v, s.notSupported); }},
    {"run-dialog", "fail|fail-nested|ok",
     "RunDialog answers -1 (fail-nested: only for a dialog run\nfrom inside another dialog's "
     "handler)",
     [](BoardSettings& s, std::string_view v) {
       if (v != "fail" && v != "fail-nested" && v != "ok") return false;
       // Both flags are written each time, so a later run-dialog value fully replaces an earlier
       // one and "ok" clears both.
       s.runDialogFails = v == "fail";
       s.nestedRunFails = v == "fail-nested";
       return true;
     }},
    {"work-memory-fail-after", "N", "memory block requests after the first N are refused",
     [](BoardSettings& s, std::string_view v) {
       // The range starts at 0, which refuses from the first request on; the default -1 (never
       // refuse) cannot be given as a value.
       return ParseIntIn(v, 0, std::numeric_limits<int>::max(), s.workMemoryFailAfter);
     }},
    {"host-display", "S",
     "host display mode with reduction factor S (0 is off); the\ngrey frame memory is the "
     "display's (flag word 32)",
     [](BoardSettings& s, std::string_view v) { return ParseIntIn(v, 0, 8, s.hostDisplay); }},
};

// ApplyBoardSetting stops at the first row with a matching name, so a second row of that name
// could never be reached; the static_assert turns that into a build error.
constexpr bool NamesDiffer() {
  for (size_t i = 0; i < std::size(kSettings); ++i)
    for (size_t j = i + 1; j < std::size(kSettings); ++j)
      if (kSettings[i].name == kSettings[j].name) return false;
  return true;
}
static_assert(NamesDiffer(), "a board setting is listed twice");

}  // namespace

std::string BoardSettingsHelp() {
  std::string help;
  for (const Setting& s : kSettings) {
    help += std::string(s.name) + "=" + std::string(s.value) + "\n";
    std::string_view lines = s.help;
    while (!lines.empty()) {
      size_t end = lines.find('\n');
      help += "  " + std::string(lines.substr(0, end)) + "\n";
      // The last line has no '\n', so find gives npos; npos + 1 would wrap to 0, remove nothing
      // and loop forever.
      lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
  }
  return help;
}

bool ApplyBoardSetting(BoardSettings& settings, std::string_view nameValue, std::string& error) {
  size_t eq = nameValue.find('=');
  if (eq == std::string_view::npos) {
    error = "board setting '" + std::string(nameValue) + "' is not NAME=VALUE";
    return false;
  }
  // Only the first '=' separates, so any further one belongs to the value.
  std::string_view name = nameValue.substr(0, eq), value = nameValue.substr(eq + 1);
  for (const Setting& s : kSettings) {
    if (s.name != name) continue;
    if (s.apply(settings, value)) return true;
    error = "bad value '" + std::string(value) + "' for board setting '" + std::string(name) + "'";
    return false;
  }
  error = "unknown board setting '" + std::string(name) + "'";
  return false;
}

}  // namespace sim
