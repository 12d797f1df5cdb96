// Application entry and main menu: start values, monitor set-up, the work frame memory, the menu
// bar and the pointer loop.
#include "menu.h"

#include <cstring>

#include "app_texts.h"
#include "board.h"
#include "measure_run.h"
#include "screen_texts.h"
#include "settings.h"
#include "settings_dialog.h"

MeasureSettings settings;
std::int32_t workFrame = -1;

namespace {

int Language() {
  return GetLanguage() == 0 ? 0 : 1;
}

// Draws the non-null labels of a grid of slots, row by row, left to right.
int DrawSlots(const char* const* labels, int rows, const int* xs, int columns) {
  int result = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      if (const char* label = labels[r * columns + c])
        result = DrawMenuButton(xs[c], kMenuRowHeight * r, label, 1);
  return result;
}

int DrawHelpAndQuit(const char* help, const char* quit) {
  DrawMenuButton(kMenuHelpX, 0, help, 1);
  return DrawMenuButton(kMenuQuitX, 0, quit, 1);
}

int DrawGridWithHelp(const char* const* labels, int rows) {
  int language = Language();
  DrawSlots(labels, rows, kMenuSlotX, 4);
  return DrawHelpAndQuit(kHelpLabels[language], kQuitLabels[language]);
}

enum class MenuChoice { None, Settings, Execute, Help, Quit };

// The click regions are strict on every side.
bool Inside(int x, int y, int left, int right) {
  return left < x && x < right && 0 < y && y < kMenuRowHeight;
}

MenuChoice ChoiceAt(int x, int y) {
  if (Inside(x, y, kMenuSlotX[0], kMenuSlotX[1])) return MenuChoice::Settings;
  if (Inside(x, y, kMenuSlotX[1], kMenuSlotX[2])) return MenuChoice::Execute;
  if (OnHelpButton(x, y)) return MenuChoice::Help;
  if (OnQuitButton(x, y)) return MenuChoice::Quit;
  return MenuChoice::None;
}

}  // namespace

bool OnHelpButton(int x, int y) {
  return Inside(x, y, kMenuHelpX, kMenuQuitX);
}

bool OnQuitButton(int x, int y) {
  return Inside(x, y, kMenuQuitX, 511);
}

int MenuPointer::Poll() {
  int button = wait.Poll(&x, &y);
  if (x != shownX || y != shownY) {
    MoveCursor(x, y);
    shownX = x;
    shownY = y;
  }
  return button;
}

void PrepareMenuMonitor(int (*drawMenu)()) {
  SelectPlane(32);
  SetDisplayPlanes(224);
  ClearPlanes(192);
  InitCursor();
  drawMenu();
  ShowCursor(255, 239);
}

namespace {
MeasureSettings startSettings;
bool startSettingsGiven = false;
}  // namespace

MeasureSettings OwnStartSettings() {
  MeasureSettings s{0, 0, 511, 479, 0, 1, 50, 50, 1, 0, {}};
  std::strcpy(s.imageFileName, "GRAYMEM1.DAT");
  return s;
}

void ResetSettings() {
  settings = startSettingsGiven ? startSettings : OwnStartSettings();
}

void SetStartSettings(const MeasureSettings* start) {
  startSettingsGiven = start != nullptr;
  if (start) startSettings = *start;
}

int DrawMenuBar(const char* label1, const char* label2, const char* label3, const char* label4) {
  const char* const labels[4] = {label1, label2, label3, label4};
  return DrawGridWithHelp(labels, 1);
}

int DrawMenuBarFixed(const char* label1, const char* label2, const char* label3,
                     const char* label4) {
  const char* const labels[4] = {label1, label2, label3, label4};
  DrawSlots(labels, 1, kMenuSlotX, 4);
  return DrawHelpAndQuit(kHelpFixedLabel, kQuitFixedLabel);
}

int DrawMenuBar5(const char* const labels[5]) {
  static constexpr int kX[5] = {0, 100, 200, 300, 400};
  return DrawSlots(labels, 1, kX, 5);
}

int DrawMenuBar2x4(const char* const labels[8]) {
  return DrawGridWithHelp(labels, 2);
}
int DrawMenuBar3x4(const char* const labels[12]) {
  return DrawGridWithHelp(labels, 3);
}

int DrawMainMenu() {
  int language = Language();
  return DrawMenuBar(kSetLabels[language], kExecLabels[language], nullptr, nullptr);
}

int ReportLostPointer() {
  ShowErrorMessage(70, 200, kAbortedMessage);
  return 1;
}

void ShowHelp() {
  ShowText(10, 8, kHelpHeading);
  ShowText(11, 10, kHelpLine1);
  ShowText(11, 12, kHelpLine2);
  ShowText(11, 14, kHelpLine3);
}

namespace {

// One menu action. Each starts from a clean text screen: Help erases the status rows and writes
// its lines again, the others erase the help as well. Settings and Execute are waits of their
// own; the menu's next wait does not take the press that ended them for a choice.
void RunAction(MenuChoice choice, MenuPointer& pointer) {
  ClearPlanes(192);
  if (choice == MenuChoice::Help) {
    EraseStatusRows();
    ShowHelp();
    return;
  }
  EraseShownTexts();
  if (choice == MenuChoice::Settings) {
    SettingsDialog();
    NotePointerReleased();
  }
  if (choice == MenuChoice::Execute) MeasureRun();
  pointer.Restart();
}

}  // namespace

int ApplicationMain(int, char**) {
  ResetSettings();
  ForgetShownTexts();
  NotePointerReleased();
  PrepareMenuMonitor(DrawMainMenu);
  workFrame = AllocFrameMemory();
  // NotSupported is no handle either: the board has no frame memory to give.
  if (workFrame == -1 || workFrame == NotSupported)
    return ShowMessage(70, 200, kAllocErrorTitle, kAbortedMessage);
  ClearGrayFrame(workFrame);
  MenuPointer pointer;
  for (;;) {
    int button = pointer.Poll();
    if (!IsPointerState(button)) {
      ReportLostPointer();
      FreeFrameMemory(workFrame);
      return 1;
    }
    if (button != 1) continue;
    MenuChoice choice = ChoiceAt(pointer.x, pointer.y);
    if (choice == MenuChoice::Quit) return FreeFrameMemory(workFrame);
    if (choice == MenuChoice::None) continue;
    RunAction(choice, pointer);
    DrawMainMenu();
  }
}
