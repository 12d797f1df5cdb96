// The application's texts on the board's text screen, remembered row by row so that each action
// can start from a clean screen: what an earlier action wrote (the help, a result, an error, a
// notice or prompt on row 30) is erased before a new action writes beside it.
#pragma once

// PutText (column, row, text), remembering the cells it covered; a text of spaces (half- or
// full-width) erases and forgets them.
int ShowText(int column, int row, const char* text);
// Forgets every text (the text screen is blank when an application starts).
void ForgetShownTexts();
// Erases every text remembered (with spaces over the same cells).
void EraseShownTexts();
// Erases the status rows only: 26 (result), 28 (a dialog cannot run), 30 (prompts, notices,
// errors).
void EraseStatusRows();
