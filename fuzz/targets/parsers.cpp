// Fuzz targets over the text parsers: operator scripts, --board settings, mark: sources, and the
// names of the fixed-image store.
#include <cstdlib>
#include <string>
#include <string_view>

#include "files.h"
#include "fuzz_targets.h"
#include "mark.h"
#include "sim.h"

namespace {

std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace

int FuzzScript(const std::uint8_t* data, std::size_t size) {
  sim::OperatorScript script;
  std::string error;
  if (!sim::OperatorScript::Parse(Text(data, size), script, error) && error.empty()) std::abort();
  return 0;
}

// The first line is a --board NAME=VALUE, the rest a mark source.
int FuzzOptions(const std::uint8_t* data, std::size_t size) {
  std::string_view text = Text(data, size);
  size_t newline = text.find('\n');
  std::string_view setting = text.substr(0, newline);
  sim::BoardSettings settings;
  std::string error;
  if (!sim::ApplyBoardSetting(settings, setting, error) && error.empty()) std::abort();
  if (newline == std::string_view::npos) return 0;
  sim::MarkParams mark;
  error.clear();
  if (sim::ParseMark("mark:" + std::string(text.substr(newline + 1)), mark, error)) {
    // A mark that parses draws a finite image: its numbers are bounded.
    if (!(std::abs(mark.cx) <= 1e6 && std::abs(mark.cy) <= 1e6 && mark.arm <= 1e6)) std::abort();
    sim::RenderMark(mark, mark.seed);
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}

// A name the store accepts is one file directly inside the store's folder.
int FuzzFs0Name(const std::uint8_t* data, std::size_t size) {
  std::string name = "\\FS0\\" + std::string(Text(data, size));
  if (name.find('\0') != std::string::npos) name.resize(name.find('\0'));
  sim::FileStore store;
  store.fs0 = "/store";
  std::string path;
  if (!sim::HostPathOf(store, name.c_str(), path)) return 0;
  std::string plain = name.substr(5);
  if (path != "/store/" + plain) std::abort();
  if (plain.find('/') != std::string::npos || plain == "." || plain == "..") std::abort();
  return 0;
}
