// Host operations over the dialog commands.
#include "dialogs.h"

#include <cstring>

#include "catalogue.h"

int SetDialogTitle(int dialog, char* title) {
  if (title && std::strlen(title) > kDialogTitleBytes) title[kDialogTitleBytes] = '\0';
  return SendDialogTitle(dialog, title);
}

int SetDialogTitle(int dialog, const char* title) {
  // One byte more than the longest title and zeroed, so the 40 copied bytes stay terminated.
  char cut[kDialogTitleBytes + 1] = {};
  if (!title || std::strlen(title) <= kDialogTitleBytes) return SendDialogTitle(dialog, title);
  std::memcpy(cut, title, kDialogTitleBytes);
  return SendDialogTitle(dialog, cut);
}

int MessageDialog(int x, int y, const char* title, const char* text) {
  int dialog = CreateDialog();
  SetDialogTitle(dialog, title);
  AddDialogLabel(dialog, 9, 9, text, 0);
  PlaceDialog(dialog, x, y, 5, 5);
  int result = -1;
  if (OpenDialog(dialog) == 0) {
    // The label is the dialog's only item, so one record covers every item number.
    DialogItemRecord record[1] = {};
    result = RunDialog(dialog, record);
    CloseDialog(dialog);
  }
  // The dialog is deleted whether or not it opened; only CloseDialog depends on a successful
  // OpenDialog.
  DeleteDialog(dialog);
  return result;
}
