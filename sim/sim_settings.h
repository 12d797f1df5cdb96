// Board settings: the switches that make every failure path of the system reachable, given as
// NAME=VALUE on the command line (--board) or set by tests.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace sim {

struct BoardSettings {
  int language = 1;              // GetLanguage: 0 English, 1 Japanese
  int version = 0x20016;         // answer of command 157
  int frameMemories = 15;        // how many grey frame memories AllocFrameMemory hands out
  std::set<int> notSupported;    // user-family codes answered with NotSupported
  bool runDialogFails = false;   // RunDialog answers -1
  bool nestedRunFails = false;   // RunDialog answers -1 for a dialog run inside a handler
  int workMemoryFailAfter = -1;  // memory requests after the first N are refused (-1: never)
  int hostDisplay = 0;           // host display reduction factor; 0 is off
};

// Applies one "NAME=VALUE" to the settings; false with a message for an unknown name or value.
bool ApplyBoardSetting(BoardSettings& settings, std::string_view nameValue, std::string& error);

// The names accepted by ApplyBoardSetting, for --help: per setting a line NAME=VALUE, then its
// help, two spaces in.
std::string BoardSettingsHelp();

}  // namespace sim
