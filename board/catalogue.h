// The typed board operations: one per command (and a few further forms), declared from the
// catalogue tables (*.def). Each fills a CommandBlock, calls one entry and passes the answer on.
//
// A table line reads
//   ZK_OP(Name, Family, code, Result, (parameters), (block words 1...))
// ZK_FORM has the same shape and marks a further form of a command listed once with ZK_OP (the
// other parameter order, the get form, a fixed word); codes listed twice with ZK_OP fail the
// build. ZK_Vn and ZK_An stand for n plain integer values.
#pragma once

#include <cstdint>

#include "command_block.h"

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

#define ZK_RESULT_Word0 int
#define ZK_RESULT_Entry int
#define ZK_RESULT_Word1 int
#define ZK_RESULT_Word2 int
#define ZK_RESULT_Address std::intptr_t

#define ZK_OP(name, family, code, result, params, words) ZK_RESULT_##result name params;
#define ZK_FORM ZK_OP
#include "catalogue.inc"
#undef ZK_OP
#undef ZK_FORM
