// The board library's command list, expanded for both sides: the command block, the families,
// the enumeration of commands (Cmd) and, per command, its family, code, name and the words that
// carry a text. The list itself is commands.inc (one table per command family, *.def).
//
// A table line reads
//   ZK_OP(Name, Family, code, Result, (parameters), (block words 1...))
// ZK_FORM has the same shape and marks a further form of a command listed once with ZK_OP (the
// other parameter order, the get form, a fixed word); it names no further command. ZK_Vn and
// ZK_An stand for n plain integer values. Result says how the board side's typed operation
// answers (see board/command_block.h). A parameter `CommandBlock& block` in the first place
// receives the whole block after the call (result Block); it is no word of the block.
//
// Adding a command is one ZK_OP line: the typed operation, Cmd::Name, the simulator's lookup and
// the trace's name follow from it. A code listed twice fails the build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "zk5sys.h"

struct CommandBlock {
  std::intptr_t word[kCommandWords];
};

// The two command entries: DLL_UserCallBaseFunction and DLL_VexaCallBaseFunction.
enum class Family { User, Vexa };

// The answer of a command that the library does not provide.
inline constexpr int NotSupported = -9999999;

#define ZK_V0 ()
#define ZK_A0 ()
#define ZK_V1 (int v1)
#define ZK_A1 (v1)
#define ZK_V2 (int v1, int v2)
#define ZK_A2 (v1, v2)
#define ZK_V3 (int v1, int v2, int v3)
#define ZK_A3 (v1, v2, v3)
#define ZK_V4 (int v1, int v2, int v3, int v4)
#define ZK_A4 (v1, v2, v3, v4)
#define ZK_V5 (int v1, int v2, int v3, int v4, int v5)
#define ZK_A5 (v1, v2, v3, v4, v5)
#define ZK_V6 (int v1, int v2, int v3, int v4, int v5, int v6)
#define ZK_A6 (v1, v2, v3, v4, v5, v6)
#define ZK_V7 (int v1, int v2, int v3, int v4, int v5, int v6, int v7)
#define ZK_A7 (v1, v2, v3, v4, v5, v6, v7)
#define ZK_V8 (int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8)
#define ZK_A8 (v1, v2, v3, v4, v5, v6, v7, v8)
#define ZK_V9 (int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9)
#define ZK_A9 (v1, v2, v3, v4, v5, v6, v7, v8, v9)
#define ZK_V10 (int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9, int v10)
#define ZK_A10 (v1, v2, v3, v4, v5, v6, v7, v8, v9, v10)
#define ZK_V11 \
  (int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9, int v10, int v11)
#define ZK_A11 (v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11)
#define ZK_V12                                                                               \
  (int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9, int v10, int v11, \
   int v12)
#define ZK_A12 (v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12)
#define ZK_V13                                                                               \
  (int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9, int v10, int v11, \
   int v12, int v13)
#define ZK_A13 (v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13)

// One enumerator per command (ZK_OP line), in list order.
enum class Cmd : int {
#define ZK_OP(name, family, code, result, params, words) name,
#define ZK_FORM(...)
#include "commands.inc"
#undef ZK_OP
#undef ZK_FORM
};

struct CommandInfo {
  Family family;
  int code;
  const char* name;
  std::uint32_t textWords;  // bit k set: block word k carries a zero-terminated text
};

namespace zk5_detail {

template <typename... T>
struct WordTypes {};

// The types of a block's words, from the expressions that fill them.
template <typename... T>
constexpr WordTypes<std::decay_t<T>...> WordList(const T&...) {
  return {};
}

template <typename T>
constexpr bool IsText() {
  return std::is_same_v<T, const char*> || std::is_same_v<T, char*>;
}

template <typename... T>
constexpr std::uint32_t TextMask(WordTypes<T...>) {
  std::uint32_t mask = 0;
  int k = 1;
  ((mask |= IsText<T>() ? 1u << k : 0u, ++k), ...);
  return mask;
}
// The block a Block operation receives is no word.
template <typename... T>
constexpr std::uint32_t TextMask(WordTypes<CommandBlock, T...>) {
  return TextMask(WordTypes<T...>{});
}

// The text-word mask of a table line: `words` evaluated (in type only) with its parameters.
template <typename L, typename... A>
constexpr std::uint32_t TextWordsOf(L, void (*)(A...)) {
  return TextMask(decltype(std::declval<L>()(std::declval<A>()...)){});
}

}  // namespace zk5_detail

inline constexpr CommandInfo kCommandList[] = {
#define ZK_OP(name, family, code, result, params, words)                     \
  {Family::family, code, #name,                                              \
   zk5_detail::TextWordsOf([] params { return zk5_detail::WordList words; }, \
                           static_cast<void(*) params>(nullptr))},
#define ZK_FORM(...)
#include "commands.inc"
#undef ZK_OP
#undef ZK_FORM
};

inline constexpr int kCommandCount = static_cast<int>(std::size(kCommandList));

constexpr const CommandInfo& Info(Cmd command) {
  return kCommandList[static_cast<int>(command)];
}

// The command of a family and code, or -1 when the list has none.
constexpr int FindCommand(Family family, std::intptr_t code) {
  for (int i = 0; i < kCommandCount; ++i)
    if (kCommandList[i].family == family && kCommandList[i].code == code) return i;
  return -1;
}

// One past the largest code of a family.
constexpr int CodeLimit(Family family) {
  int limit = 0;
  for (const CommandInfo& c : kCommandList)
    if (c.family == family && c.code >= limit) limit = c.code + 1;
  return limit;
}

constexpr bool NoCodeTwice() {
  for (int i = 0; i < kCommandCount; ++i)
    if (FindCommand(kCommandList[i].family, kCommandList[i].code) != i) return false;
  return true;
}
static_assert(NoCodeTwice(), "a command code is listed twice");
