// The settings dialog of the Settings button and its nested processing-window dialog.
#pragma once

// Runs the settings dialog over `settings`; its six values are copied back only when the operator
// confirms. Answers DeleteDialog's answer.
int SettingsDialog();
// Runs the window dialog over the four corner variables (start point and size on screen) and
// writes them when the operator confirms; a window reaching outside the 512 x 480 image is
// corrected to lie inside it, and row 30 says so. Answers DeleteDialog's answer.
int WindowDialog(int* x0, int* y0, int* x1, int* y1);
// Handler of "処理範囲" (item 0, event 1): puts the fixed image or the live camera on the monitor
// by the current state of the FS0 box, then runs the window dialog over the settings' window.
int OnWindowButton();
// Handler of the FS0 box (item 7, event 4): once the box is set, the operator edits the file name.
// Answers 0 (the board ignores a handler's answer).
int OnFixedImageCheck();
