// Host operations over the basic commands: screen size with its fallback, plane clearing, the
// confirm button, the error message, and the guarded and cursor-keeping sends.
#pragma once

// The screen size: command 326 (327); when the library answers NotSupported, the frame width
// (height) from command 317 (318).
int GetScreenWidth();
int GetScreenHeight();

// FillRect over the whole screen.
int FillScreen(int planes, int value);
// Clears the overlay planes of the mask, then the current binary (bit 1) and grey (bit 32)
// frame memories.
int ClearPlanes(int planes);
// Shows a button, waits until the operator clicks inside it (bounds inclusive) and removes it.
// Answers the button state of the click (1 or 2), or -1 when the button does not fit the screen
// (or the board answers no button size) or the pointer cannot be read (ReadPointer answers no
// button state).
int ConfirmButton(int x, int y, const char* label);
// ShowMessage with the title "Error" or "エラー" by the language.
int ShowErrorMessage(int x, int y, const char* message);
// Sends 153 and keeps the cursor shown or hidden as it was.
int BoardCommand153(int value);
// Sends 212 only when command 216, asked with the library state's input mode, does not refuse.
int BoardCommand212(int value);
// Command 216 asked with the input mode kept in the library state (position 28).
int AskCurrentInputMode();
