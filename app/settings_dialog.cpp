// The settings dialog of the Settings button.
#include "settings_dialog.h"

// The dialog is built on the board's dialog commands; until they are in place the Settings
// button returns to the menu at once.
int SettingsDialog() {
  return 0;
}
