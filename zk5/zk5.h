// The board library's interface, shared by the system and the simulated board:
//   zk5sys.h         the six entry points and the host services handed over at start-up
//   commands.h       the command block, the families and the command list expanded (Cmd,
//                    kCommandList, FindCommand); the list is commands.inc and its *.def tables
//   library_state.h  the LibraryState record with its layout checks
#pragma once

#include "commands.h"
#include "library_state.h"
#include "zk5sys.h"
