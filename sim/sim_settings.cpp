// Parsing of board settings (NAME=VALUE).
#include "sim_settings.h"

#include <charconv>
#include <string>

namespace sim {
namespace {

bool ParseInt(std::string_view text, int& value) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseCodeList(std::string_view text, std::set<int>& codes) {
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

}  // namespace

const char* BoardSettingsHelp() {
  return "  language=0|1              menu labels in English (0) or Japanese (1, default)\n"
         "  version=N                 library version (default 0x20016)\n"
         "  frame-memories=N          frame memories AllocFrameMemory can hand out (0 fails)\n"
         "  not-supported=C,C...      user commands answered with NotSupported (-9999999)\n"
         "  run-dialog=fail|fail-nested|ok\n"
         "                            RunDialog answers -1 (fail-nested: only for a dialog run\n"
         "                            from inside another dialog's handler)\n"
         "  work-memory-fail-after=N  memory block requests after the first N are refused\n"
         "  host-display=S            host display mode with reduction factor S (0 is off); the\n"
         "                            grey frame memory is the display's (flag word 32)\n";
}

bool ApplyBoardSetting(BoardSettings& s, std::string_view nameValue, std::string& error) {
  size_t eq = nameValue.find('=');
  if (eq == std::string_view::npos) {
    error = "board setting '" + std::string(nameValue) + "' is not NAME=VALUE";
    return false;
  }
  std::string_view name = nameValue.substr(0, eq), value = nameValue.substr(eq + 1);
  int number = 0;
  bool isInt = ParseInt(value, number);
  bool ok = false;
  if (name == "language") {
    ok = isInt && (number == 0 || number == 1);
    if (ok) s.language = number;
  } else if (name == "version") {
    ok = isInt;
    if (ok) s.version = number;
  } else if (name == "frame-memories") {
    ok = isInt && number >= 0 && number <= 15;
    if (ok) s.frameMemories = number;
  } else if (name == "not-supported") {
    ok = ParseCodeList(value, s.notSupported);
  } else if (name == "run-dialog") {
    ok = value == "fail" || value == "fail-nested" || value == "ok";
    if (ok) s.runDialogFails = value == "fail";
    if (ok) s.nestedRunFails = value == "fail-nested";
  } else if (name == "work-memory-fail-after") {
    ok = isInt && number >= 0;
    if (ok) s.workMemoryFailAfter = number;
  } else if (name == "host-display") {
    ok = isInt && number >= 0 && number <= 8;
    if (ok) s.hostDisplay = number;
  } else {
    error = "unknown board setting '" + std::string(name) + "'";
    return false;
  }
  if (!ok)
    error = "bad value '" + std::string(value) + "' for board setting '" + std::string(name) + "'";
  return ok;
}

}  // namespace sim
