// Fuzz target over whole runs: a board fault chosen by the input (a command answered
// NotSupported, memory refused after some blocks, no frame memory, failing dialogs, host display
// mode, the language) and a short operator run made of the operator's usual steps.
#include <string>
#include <vector>

#include "fuzz_board.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"

namespace {

// The codes of the ordinary operator run (Settings, Execute, the confirms, Quit), and of the
// dialogs and loads that its variants reach.
const int kRunCodes[] = {157,  2,    211,  200,  326,  327,  359,  1010, 1,    1065, 1011, 305,
                         455,  1006, 1013, 1020, 1030, 1023, 1029, 1025, 1022, 1024, 1079, 1052,
                         1053, 1040, 1051, 1042, 1021, 806,  356,  255,  216,  456,  302,  317,
                         318,  257,  201,  354,  1074, 1015, 1061, 320,  321,  329,  403,  254,
                         306,  1071, 1073, 1111, 808,  328,  268,  322,  323};

// The operator's steps: the menu buttons, the confirm buttons, the dialogs' items and keys.
const char* const kSteps[] = {"click 50 10\n",
                              "click 100 10\n",
                              "click 400 10\n",
                              "click 470 10\n",
                              "click 460 10\n",
                              "click 480 10\n",
                              "ok\n",
                              "cancel\n",
                              "press-item 0\n",
                              "set 1 1\n",
                              "set 1 2\n",
                              "set 2 0\n",
                              "set 2 3\n",
                              "set 4 1\n",
                              "set 5 99\n",
                              "set 6 0\n",
                              "set 7 1\n",
                              "set 0 100,50\n",
                              "set 1 300,200\n",
                              "type A.DAT\n",
                              "key Enter\n",
                              "key Escape\n",
                              "key Up 3\n",
                              "click 10 10 2\n",
                              "move 300 300\n",
                              "press 460 5\n",
                              "release\n",
                              "camera mark:100,100\n"};

sim::BoardSettings Fault(FuzzInput& in) {
  sim::BoardSettings s;
  switch (in.InRange(0, 6)) {
    case 0:
      s.notSupported.insert(
          kRunCodes[in.InRange<std::size_t>(0, sizeof kRunCodes / sizeof kRunCodes[0] - 1)]);
      break;
    case 1:
      s.notSupported.insert(in.InRange(0, 1200));
      break;
    case 2:
      s.workMemoryFailAfter = in.InRange(0, 40);
      break;
    case 3:
      s.frameMemories = in.InRange(0, 2);
      break;
    case 4:
      (in.Bool() ? s.runDialogFails : s.nestedRunFails) = true;
      break;
    case 5:
      s.hostDisplay = in.InRange(1, 4);
      break;
    case 6:
      s.language = 0;
      break;
  }
  return s;
}

}  // namespace

int FuzzRun(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  sim::BoardSettings boardSettings = Fault(in);
  std::string text;
  for (int step = 0; step < 16 && in.Remaining() > 0; ++step)
    text += kSteps[in.InRange<std::size_t>(0, sizeof kSteps / sizeof kSteps[0] - 1)];
  text += "click 470 10\n";  // Quit
  sim::Board& b = sim::ResetBoard(boardSettings);
  b.trace.Keep(false);
  sim::OperatorScript script;
  std::string error;
  if (!sim::OperatorScript::Parse(text, script, error)) std::abort();
  script.setCamera = sim::SetCameraSource;
  b.op = &script;
  RegisterApplication(ApplicationMain);
  char name[] = "zarnekto";
  char* argv[] = {name, nullptr};
  bool endedByItself = false;
  try {
    RunProgram(1, argv);
    endedByItself = true;
  } catch (const sim::RunEnded&) {
  }
  b.op = nullptr;
  ReclaimBlocks(b, endedByItself);
  return 0;
}
