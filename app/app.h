// The measurement application: entry and main menu, settings, the measurement run.
//
//   settings.h         MeasureSettings, settings, workFrame
//   menu.h             ApplicationMain's menu, the menu-bar painters, ShowHelp
//   settings_dialog.h  SettingsDialog
//   measure_run.h      MeasureRun and its steps
//   figure_tools.h     pointer-driven figure tools and their menu
#pragma once

#include "figure_tools.h"
#include "measure_run.h"
#include "menu.h"
#include "settings.h"
#include "settings_dialog.h"

int ApplicationMain(int argc, char** argv);
