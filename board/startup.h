// Start-up: the hand-over of the host services, the board system's start and end, the processor
// probe, and the run of the application.
#pragma once

#include <cstdint>

#include "zk5.h"

// The application's entry. The program registers it before the start-up runs (the front end
// registers ApplicationMain); the board bridge itself links no application.
using ApplicationEntry = int (*)(int argc, char** argv);
void RegisterApplication(ApplicationEntry entry);

// Steps of ProgramMain, in order: hand over the services, start the board, give the seek and tell
// services to a library of version 0x20016 or later, fetch the LibraryState address, probe the
// processor; then the application; then the board's shut-down.
void StartBoardSystem();
void FinishBoardSystem(int status);
// StartBoardSystem, the registered entry, FinishBoardSystem; answers the application's status
// (-1 without a registered entry).
int RunProgram(int argc, char** argv);
// The same with another application entry (the figure tools' menu).
int RunProgramWith(int (*entry)(int, char**), int argc, char** argv);
// RunProgram and RunProgramWith do not start the application when the board answers no usable
// LibraryState address: an error message, then status 1.
// The process exit status of an application result: the result itself from 0 to 127; 1 for any
// other (a board answer passed on as the status, such as -1 or NotSupported, would otherwise
// read as the end by a signal).
int ExitStatusOf(int status);
// RunProgram, then ExitProgram with ExitStatusOf the status. Does not return.
[[noreturn]] void ProgramMain(int argc, char** argv);

int IsMmxAvailable();                 // 1 when the processor has MMX (set by the start-up probe)
int GetCpuVendor();                   // 0 Intel, 1 AMD, -1 other
std::intptr_t LibraryStateAddress();  // as command 2 answered it at start-up
LibraryState& TheLibraryState();      // the block at that address

// Overrides the probe: 0 makes the engines use their 32-bit kernels, 1 their 64-bit kernels
// where the processor has MMX, -1 goes back to the probe's answer. Holds across later start-ups
// (tests, benchmarks and --kernels use it).
void ForceMmx(int mmx);
// What the processor itself answers to the MMX probe.
int ProbeMmx();
