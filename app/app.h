// The measurement application: entry and main menu, settings, the measurement run.
//
//   settings.h         MeasureSettings, settings, workFrame
//   menu.h             ApplicationMain's menu, the menu-bar painters, ShowHelp
//   settings_dialog.h  SettingsDialog
//   measure_run.h      MeasureRun and its steps
//   figure_tools.h     pointer-driven figure tools and their menu
//   screen_texts.h     ShowText and the erasing of the texts shown (used inside app/ only)
//
// For front ends (a batch, a demo, a selftest), the application offers three things besides the
// board's input:
//   the labels of its buttons (kExecLabels, kQuitLabels, ... in menu.h; kConfirmWaveform and
//                         kConfirmResult of the measurement run), by which a front end finds the
//                         buttons in the board's wait (sim::Waiting)
//   SetStartSettings(&s)  the settings the application starts with (settings.h), for example
//                         OwnStartSettings() with some fields changed; call it before the run,
//                         SetStartSettings(nullptr) afterwards
//   measureReport         the report of the last measurement run (measure_run.h), filled when
//                         the run has measured, before it waits for the result's confirmation:
//                         runs, status (0 or -1), direction, window, the line shown, and per axis
//                         (x, y): wanted, measured, status, the window span first..last, the
//                         profile (length entries of mean grey, as the run computed them) with
//                         the projection sums behind it and their pixel count, the
//                         thresholds in percent, the number of edge pairs, pair 0's rise and fall
//                         in 1/16 pixel and the centre in pixels
// A front end reads nothing else of the application's state and writes none of it.
#pragma once

#include "figure_tools.h"
#include "measure_run.h"
#include "menu.h"
#include "settings.h"
#include "settings_dialog.h"

int ApplicationMain(int argc, char** argv);
