// The command block and the bridge to the board library's two command entries.
//
// A block is 15 words. A word is std::intptr_t, as wide as a host address, so that the texts,
// buffers, variables and handlers that travel in a block keep their whole address on a 64-bit
// host; integers travel sign-extended. An operation that answers an integer answers the low 32
// bits; one that answers an address answers the whole word.
#pragma once

#include <cstdint>
#include <type_traits>

#include "zk5.h"

// How an operation turns the call into its result.
enum class Result {
  Word0,    // word 0 after the call, as a 32-bit integer
  Entry,    // the entry's own return value
  Address,  // word 0 after the call, as a host address
  Word1,    // word 1 after the call
  Word2,    // word 2 after the call (the get form of the image-processing family)
  Block,    // the entry's value; the first parameter receives the whole block after the call
};

// Passes the block to the entry of its family: a single forwarding call.
std::int32_t IssueBlock(Family family, CommandBlock& block);

namespace bridge {

template <typename T>
std::intptr_t ToWord(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::intptr_t>(value);
  } else if constexpr (std::is_null_pointer_v<T>) {
    return 0;
  } else {
    return static_cast<std::intptr_t>(value);
  }
}

template <Result R>
using ResultType = std::conditional_t<R == Result::Address, std::intptr_t, int>;

// Fills a fresh block with the code and the words and issues it; answers the entry's value and
// leaves the block as the command left it (for commands that answer in several words).
template <Family F, int Code, typename... Words>
std::int32_t SendBlock(CommandBlock& block, Words... words) {
  static_assert(sizeof...(Words) < kCommandWords, "a block has 14 argument words");
  static_assert(FindCommand(F, Code) >= 0, "a code outside the command list");
  // Word by word and unrolled: GCC clears a whole block with a string store, whose start-up
  // costs more than the rest of the command on the simulated board.
#pragma GCC unroll 15
  for (int k = 0; k < kCommandWords; ++k) block.word[k] = 0;
  block.word[0] = Code;
  int k = 1;
  ((block.word[k++] = ToWord(words)), ...);
  return IssueBlock(F, block);
}

// Fills a fresh block with the code and the words, issues it and reads the result.
template <Family F, int Code, Result R, typename... Words>
requires(R != Result::Block) ResultType<R> Send(Words... words) {
  CommandBlock block;
  std::int32_t entry = SendBlock<F, Code>(block, words...);
  if constexpr (R == Result::Entry) return entry;
  if constexpr (R == Result::Address) return block.word[0];
  if constexpr (R == Result::Word0) return static_cast<std::int32_t>(block.word[0]);
  if constexpr (R == Result::Word1) return static_cast<std::int32_t>(block.word[1]);
  if constexpr (R == Result::Word2) return static_cast<std::int32_t>(block.word[2]);
}

// The Block form: the caller's block receives the answer.
template <Family F, int Code, Result R, typename... Words>
requires(R == Result::Block) std::int32_t Send(CommandBlock& block, Words... words) {
  return SendBlock<F, Code>(block, words...);
}

}  // namespace bridge
