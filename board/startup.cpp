// ProgramMain and the start-up hand-over.
#include "startup.h"

#include <cstring>

#include "answers.h"
#include "basics.h"
#include "board_texts.h"
#include "catalogue.h"
#include "runtime_services.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <sys/platform/x86.h>
#endif

namespace {

int mmxAvailable = 0;
int forcedMmx = -1;  // -1: as probed; 0 or 1: forced (never 1 on a processor without MMX)
std::intptr_t libraryState = 0;
ApplicationEntry applicationEntry = nullptr;

// Library versions from this one on receive the seek and tell services.
constexpr int kSeekTellVersion = 0x20016;

template <typename Fn>
std::intptr_t Address(Fn* fn) {
  return reinterpret_cast<std::intptr_t>(fn);
}

// Without the settings block that the board shares every engine would read through a bad
// address: the application does not start.
int RefuseToStart() {
  ShowErrorMessage(70, 200, kStartAbortedMessage);
  return 1;
}

}  // namespace

int ProbeMmx() {
#if defined(__i386__) || defined(__x86_64__)
  // The processor's feature bit (CPUID 1, EDX bit 23) as glibc read it when the process started:
  // each start-up of the board asks, and the instruction itself takes some microseconds in a
  // virtual machine.
  return CPU_FEATURE_ACTIVE(MMX) ? 1 : 0;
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
}
std::intptr_t LibraryStateAddress() {
  return libraryState;
}

LibraryState& TheLibraryState() {
  return *reinterpret_cast<LibraryState*>(libraryState);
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
  ForgetMemoryProbes();
  mmxAvailable = forcedMmx == 0 ? 0 : ProbeMmx();
  NotePointerReleased();  // no button is down when the board starts
}

void FinishBoardSystem(int status) {
  DLL_FinishSystem(status);
}

void RegisterApplication(ApplicationEntry entry) {
  applicationEntry = entry;
}

int RunProgram(int argc, char** argv) {
  return RunProgramWith(applicationEntry, argc, argv);
}

int RunProgramWith(int (*entry)(int, char**), int argc, char** argv) {
  StartBoardSystem();
  int status = !IsUsableAddress(libraryState) ? RefuseToStart() : entry ? entry(argc, argv) : -1;
  FinishBoardSystem(status);
  return status;
}

int ExitStatusOf(int status) {
  return status >= 0 && status <= 127 ? status : 1;
}

void ProgramMain(int argc, char** argv) {
  ExitProgram(ExitStatusOf(RunProgram(argc, argv)));
}
