// The application's entry, the main menu and its painters, and the help text.
#pragma once

#include "app_texts.h"
#include "board.h"

// The main menu's labels by language (0 English, 1 Japanese), Shift-JIS with their spaces. Front
// ends press the buttons by these labels (and the run's kConfirmWaveform and kConfirmResult), as
// the board's waits show them, never by their places.
inline constexpr const char* kSetLabels[2] = {kSetLabel0, kSetLabel1};
inline constexpr const char* kExecLabels[2] = {kExecLabel0, kExecLabel1};
inline constexpr const char* kHelpLabels[2] = {kHelpLabel0, kHelpLabel1};
inline constexpr const char* kQuitLabels[2] = {kQuitLabel0, kQuitLabel1};

// The menu bar's geometry: the left edges of the four slots, the height of a row of buttons, and
// the left edges of Help and Quit (row 0).
inline constexpr int kMenuSlotX[4] = {0, 95, 190, 285};
inline constexpr int kMenuRowHeight = 22;
inline constexpr int kMenuHelpX = 380, kMenuQuitX = 445;
// Whether a click at (x, y) selects Help (Quit): strictly inside the button, x 380 to 445 (445
// to 511), y 0 to 22.
bool OnHelpButton(int x, int y);
bool OnQuitButton(int x, int y);

// Draws up to four labelled buttons at x = 0, 95, 190, 285 (a null label leaves its slot empty),
// then Help at 380 and Quit at 445. Answers the last DrawMenuButton's answer.
int DrawMenuBar(const char* label1, const char* label2, const char* label3, const char* label4);
// As DrawMenuBar, with the fixed Japanese Help and Quit labels whatever the language.
int DrawMenuBarFixed(const char* label1, const char* label2, const char* label3,
                     const char* label4);
// Five slots at x = 0, 100, 200, 300, 400; no Help and Quit.
int DrawMenuBar5(const char* const labels[5]);
// Two (three) rows of four slots at y = 0, 22 (, 44); then Help and Quit as DrawMenuBar.
int DrawMenuBar2x4(const char* const labels[8]);
int DrawMenuBar3x4(const char* const labels[12]);

int DrawMainMenu();

// The pointer of a menu loop: each poll moves the cursor when the position changed. A press held
// over from before the wait (the click that ended an action) selects nothing.
struct MenuPointer {
  int x = 255, y = 239;            // the position ReadPointer wrote
  int shownX = 255, shownY = 239;  // where the cursor was last moved to
  PointerWait wait;
  // One poll; answers the button state.
  int Poll();
  // A new wait after an action: the press that ended the action is not a choice.
  void Restart() { wait = PointerWait(); }
};
// Prepares the monitor for a menu: the grey image shown, the overlay cleared, the cursor set up,
// the menu drawn by drawMenu, the cursor shown at the screen centre.
void PrepareMenuMonitor(int (*drawMenu)());
void ShowHelp();
// A menu whose pointer cannot be read (ReadPointer answers no button state) ends: an error
// message "処理打ち切り" (processing aborted) at (70, 200); answers 1, the exit status.
int ReportLostPointer();
