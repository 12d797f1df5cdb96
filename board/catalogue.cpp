// The typed board operations, expanded from the command list.
#include "catalogue.h"

// The words argument brings its own parentheses and so becomes Send's argument list; for a Block
// result that list must start with the caller's block.
#define ZK_OP(name, family, code, result, params, words)             \
  ZK_RESULT_##result name params {                                   \
    return bridge::Send<Family::family, code, Result::result> words; \
  }
#define ZK_FORM ZK_OP
#include "commands.inc"
#undef ZK_OP
#undef ZK_FORM

std::int32_t IssueBlock(Family family, CommandBlock& block) {
  return family == Family::User ? DLL_UserCallBaseFunction(block.word)
                                : DLL_VexaCallBaseFunction(block.word);
}
