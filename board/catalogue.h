// The typed board operations: one per command (and a few further forms), declared from the
// command list (zk5/commands.inc). Each fills a CommandBlock, calls one entry and passes the answer
// on.
//
// The list and the shape of its lines are in zk5/commands.h.
#pragma once

#include <cstdint>

#include "command_block.h"

#define ZK_RESULT_Word0 int
#define ZK_RESULT_Entry int
#define ZK_RESULT_Word1 int
#define ZK_RESULT_Word2 int
#define ZK_RESULT_Address std::intptr_t
#define ZK_RESULT_Block int

#define ZK_OP(name, family, code, result, params, words) ZK_RESULT_##result name params;
#define ZK_FORM ZK_OP
#include "commands.inc"
#undef ZK_OP
#undef ZK_FORM
