// The key names.
#include "keys.h"

namespace sim {
namespace {

#define ZK_KEY_NAME(name, sdl) #name,
constexpr const char* kNames[] = {ZK_KEYS(ZK_KEY_NAME)};
#undef ZK_KEY_NAME

#define ZK_KEY_LISTED(name, sdl) ", " #name
constexpr std::string_view kListed = "" ZK_KEYS(ZK_KEY_LISTED);
#undef ZK_KEY_LISTED

}  // namespace

const char* KeyName(Key key) {
  return kNames[static_cast<int>(key)];
}

std::optional<Key> KeyNamed(std::string_view name) {
  // The names and the enumerators expand from the same table, so the index is the key. The match
  // is exact, case included.
  for (int k = 0; k < static_cast<int>(std::size(kNames)); ++k)
    if (name == kNames[k]) return static_cast<Key>(k);
  return std::nullopt;
}

const char* KeyNames() {
  // Every name in the list follows a ", ", so the first two characters are skipped.
  return kListed.data() + 2;
}

}  // namespace sim
