// The settings dialog and the processing-window dialog.
#include "settings_dialog.h"

#include <algorithm>

#include "app_texts.h"
#include "board.h"
#include "format.h"
#include "measure_run.h"
#include "screen_texts.h"
#include "settings.h"

namespace {

constexpr int kImageWidth = 512, kImageHeight = 480;
constexpr int kConfirmed = 101, kRunFailed = -1;

// A dialog that cannot run: RunDialog's -1, or NotSupported from a board without it.
bool RunFailed(int result) {
  return result == kRunFailed || result == NotSupported;
}

// Item numbers of the settings dialog.
enum SettingsItem {
  kWindowButton,
  kDirectionItem,
  kAverageItem,
  kEdgeLabelItem,
  kSlopeItem,
  kLevelItem,
  kWaveformItem,
  kFixedImageItem,
  kSettingsItems
};

const char* const directionChoices[3] = {kDirectionXY, kDirectionX, kDirectionY};

int settingsDialog = 0;
DialogItemRecord settingsRecords[kSettingsItems];
bool correctionShown = false;  // row 30 says that a window was corrected

// The field of `settings` that each item edits, by item number (null: the item has no value).
constexpr std::int32_t MeasureSettings::*kItemFields[kSettingsItems] = {
    nullptr,
    &MeasureSettings::direction,
    &MeasureSettings::averageCount,
    nullptr,
    &MeasureSettings::slopeThreshold,
    &MeasureSettings::levelThreshold,
    &MeasureSettings::showWaveform,
    &MeasureSettings::fixedImage,
};

void AddSettingsItems(int dialog) {
  AddDialogButton(dialog, 5, 5, kWindowButtonLabel, kWindowButton);
  AddDialogChoice(dialog, 5, 35, kDirectionLabel, settings.direction, 3, directionChoices,
                  kDirectionItem);
  AddDialogNumber(dialog, 5, 65, kAverageLabel, settings.averageCount, 0, 3, kAverageItem);
  AddDialogLabel(dialog, 5, 100, kEdgeParameterLabel, kEdgeLabelItem);
  AddDialogNumber(dialog, 10, 130, kSlopeLabel, settings.slopeThreshold, 1, 99, kSlopeItem);
  AddDialogNumber(dialog, 10, 160, kLevelLabel, settings.levelThreshold, 1, 99, kLevelItem);
  AddDialogCheckBox(dialog, 5, 195, kWaveformLabel, settings.showWaveform, kWaveformItem);
  AddDialogCheckBox(dialog, 5, 225, kFixedImageLabel, settings.fixedImage, kFixedImageItem);
}

// Keeps a window of start (x, y) and size (w, h) inside the image: the start within it, the size
// at least 1 x 1 and ending at the image's edge at most. True when it had to be changed.
bool CorrectWindow(int& x, int& y, int& w, int& h) {
  int x0 = std::clamp(x, 0, kImageWidth - 1), y0 = std::clamp(y, 0, kImageHeight - 1);
  int w0 = std::clamp(w, 1, kImageWidth - x0), h0 = std::clamp(h, 1, kImageHeight - y0);
  bool changed = x0 != x || y0 != y || w0 != w || h0 != h;
  x = x0;
  y = y0;
  w = w0;
  h = h0;
  return changed;
}

// Tells the operator on row 30 that the window was corrected, and to what (start and size, as
// the dialog shows them); a later uncorrected window erases that line again.
void ShowCorrection(bool corrected, int x, int y, int w, int h) {
  // The longest notice (start 511,479, size 512,480) fits the blank that erases it.
  char text[sizeof kWindowCorrectedBlank];
  if (corrected) {
    FormatString(text, kWindowCorrected, x, y, w, h);
    ShowText(1, 30, text);
  }
  if (!corrected && correctionShown) ShowText(1, 30, kWindowCorrectedBlank);
  correctionShown = corrected;
}

}  // namespace

int SettingsDialog() {
  settingsDialog = CreateDialog();
  // Without a dialog handle the dialog cannot run; nothing is sent for it.
  if (!IsHandle(settingsDialog)) {
    ShowText(1, 28, kSettingsRunError);
    return -1;
  }
  SetDialogTitle(settingsDialog, kSettingsTitle);
  for (int item = 0; item < kSettingsItems; ++item)
    if (kItemFields[item]) settingsRecords[item].value = settings.*kItemFields[item];
  AddSettingsItems(settingsDialog);
  SetButtonHandler(settingsDialog, kWindowButton, 1, OnWindowButton);
  SetItemHandler(settingsDialog, kFixedImageItem, 4, OnFixedImageCheck);
  PlaceDialog(settingsDialog, 50, 50, 50, 5);
  OpenDialog(settingsDialog);
  int result = RunDialog(settingsDialog, settingsRecords);
  if (RunFailed(result)) ShowText(1, 28, kSettingsRunError);
  if (result == kConfirmed) {
    for (int item = 0; item < kSettingsItems; ++item)
      if (kItemFields[item]) settings.*kItemFields[item] = settingsRecords[item].value;
  }
  CloseDialog(settingsDialog);
  return DeleteDialog(settingsDialog);
}

int WindowDialog(int* x0, int* y0, int* x1, int* y1) {
  DialogItemRecord records[2] = {};
  int dialog = CreateDialog();
  if (!IsHandle(dialog)) {
    ShowText(1, 28, kWindowRunError);
    return -1;
  }
  SetDialogTitle(dialog, kWindowTitle);
  records[0].value = *x0;
  records[0].second = *y0;
  records[1].value = *x1 - *x0 + 1;
  records[1].second = *y1 - *y0 + 1;
  AddDialogPointField(dialog, 5, 5, kStartPointLabel, records[0].value, records[0].second, 3, 1, 0);
  AddDialogPointField(dialog, 5, 35, kSizeLabel, records[1].value, records[1].second, 3, 0, 1);
  PlaceDialog(dialog, 100, 130, 5, 5);
  OpenDialog(dialog);
  int result = RunDialog(dialog, records);
  if (RunFailed(result)) ShowText(1, 28, kWindowRunError);
  if (result == kConfirmed) {
    int x = records[0].value, y = records[0].second;
    int w = records[1].value, h = records[1].second;
    bool corrected = CorrectWindow(x, y, w, h);
    ShowCorrection(corrected, x, y, w, h);
    *x0 = x;
    *y0 = y;
    *x1 = x + w - 1;
    *y1 = y + h - 1;
  }
  CloseDialog(dialog);
  return DeleteDialog(dialog);
}

int OnWindowButton() {
  if (settingsRecords[kFixedImageItem].value == 1) {
    LoadFixedImage(1);
  } else {
    StartLive();
  }
  return WindowDialog(&settings.windowX0, &settings.windowY0, &settings.windowX1,
                      &settings.windowY1);
}

int OnFixedImageCheck() {
  if (settingsRecords[kFixedImageItem].value == 1) InputText(50, 100, 12, settings.imageFileName);
  return 0;
}
