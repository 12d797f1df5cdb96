// The settings dialog of the Settings button.
#pragma once

int SettingsDialog();
