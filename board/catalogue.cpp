// The typed board operations, expanded from the catalogue tables, and the check that no code is
// listed twice.
#include "catalogue.h"

#include <cstddef>

#define ZK_OP(name, family, code, result, params, words)             \
  ZK_RESULT_##result name params {                                   \
    return bridge::Send<Family::family, code, Result::result> words; \
  }
#define ZK_FORM ZK_OP
#include "catalogue.inc"
#undef ZK_OP
#undef ZK_FORM

namespace {

struct CatalogueEntry {
  Family family;
  int code;
};

#define ZK_OP(name, family, code, result, params, words) {Family::family, code},
#define ZK_FORM(...)
constexpr CatalogueEntry kCatalogue[] = {
#include "catalogue.inc"
};
#undef ZK_OP
#undef ZK_FORM

constexpr bool NoCodeTwice() {
  constexpr std::size_t n = sizeof kCatalogue / sizeof kCatalogue[0];
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (kCatalogue[i].family == kCatalogue[j].family && kCatalogue[i].code == kCatalogue[j].code)
        return false;
  return true;
}
static_assert(NoCodeTwice(), "a command code is listed twice in the catalogue");

}  // namespace

std::int32_t IssueBlock(Family family, CommandBlock& block) {
  return family == Family::User ? DLL_UserCallBaseFunction(block.word)
                                : DLL_VexaCallBaseFunction(block.word);
}
