// The keys the board knows by name, one row each: the name (the script's `key NAME`, the
// enumerator) and the SDL key of the window. A name or an SDL key listed twice fails the build
// (a repeated enumerator; a repeated case in the window's lookup).
#pragma once

#include <optional>
#include <string_view>

#define ZK_KEYS(X)             \
  X(Enter, SDLK_RETURN)        \
  X(Escape, SDLK_ESCAPE)       \
  X(Backspace, SDLK_BACKSPACE) \
  X(Delete, SDLK_DELETE)       \
  X(Tab, SDLK_TAB)             \
  X(Left, SDLK_LEFT)           \
  X(Right, SDLK_RIGHT)         \
  X(Up, SDLK_UP)               \
  X(Down, SDLK_DOWN)           \
  X(Home, SDLK_HOME)           \
  X(End, SDLK_END)

namespace sim {

#define ZK_KEY_ENUMERATOR(name, sdl) name,
enum class Key { ZK_KEYS(ZK_KEY_ENUMERATOR) };
#undef ZK_KEY_ENUMERATOR

// "Enter", "Escape", ...
const char* KeyName(Key key);
// The key of that name, or nothing.
std::optional<Key> KeyNamed(std::string_view name);
// The names in the table's order, "Enter, Escape, ..." (for messages and help).
const char* KeyNames();

}  // namespace sim
