// ProgramMain and the start-up hand-over.
#include "startup.h"

#include <cstring>

#include "basics.h"
#include "catalogue.h"
#include "runtime_services.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

int mmxAvailable = 0;
int forcedMmx = -1;  // -1: as probed; 0 or 1: forced (never 1 on a processor without MMX)
std::intptr_t libraryState = 0;

// Library versions from this one on receive the seek and tell services.
constexpr int kSeekTellVersion = 0x20016;

template <typename Fn>
std::intptr_t Address(Fn* fn) {
  return reinterpret_cast<std::intptr_t>(fn);
}

}  // namespace

int ProbeMmx() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
  return (d >> 23) & 1;
#else
  return 0;
#endif
}

int GetCpuVendor() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(0, &a, &b, &c, &d)) return -1;
  char vendor[13];
  std::memcpy(vendor, &b, 4);
  std::memcpy(vendor + 4, &d, 4);
  std::memcpy(vendor + 8, &c, 4);
  vendor[12] = 0;
  if (std::strcmp(vendor, "GenuineIntel") == 0) return 0;
  if (std::strcmp(vendor, "AuthenticAMD") == 0) return 1;
#endif
  return -1;
}

int IsMmxAvailable() {
  return mmxAvailable;
}
void ForceMmx(int mmx) {
  forcedMmx = mmx < 0 ? -1 : mmx ? 1 : 0;
  mmxAvailable = forcedMmx == 0 ? 0 : ProbeMmx();
  NotePointerReleased();  // no button is down when the board starts
}
std::intptr_t LibraryStateAddress() {
  return libraryState;
}

void StartBoardSystem() {
  std::int32_t answer =
      DLL_Initialize2(Address(AllocateBlock), Address(ResizeBlock), Address(ReleaseBlock),
                      Address(OpenStream), Address(CloseStream), Address(LookupEnvironment),
                      Address(ExitProgram), Address(WriteStream), Address(ReadStream));
  DLL_InitSystem(answer);
  if (GetLibraryVersion() >= kSeekTellVersion)
    DLL_Initialize2(0, Address(SeekStream), Address(TellStream), 0, 0, 0, 0, 0, 0);
  libraryState = GetLibraryStateAddress();
  mmxAvailable = forcedMmx == 0 ? 0 : ProbeMmx();
  NotePointerReleased();  // no button is down when the board starts
}

void FinishBoardSystem(int status) {
  DLL_FinishSystem(status);
}

int RunProgram(int argc, char** argv) {
  return RunProgramWith(ApplicationMain, argc, argv);
}

int RunProgramWith(int (*entry)(int, char**), int argc, char** argv) {
  StartBoardSystem();
  int status = entry(argc, argv);
  FinishBoardSystem(status);
  return status;
}

void ProgramMain(int argc, char** argv) {
  ExitProgram(RunProgram(argc, argv));
}
