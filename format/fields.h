// Numbers drawn as text at pixel positions of the board monitor, for displays that update a number
// in place. Every text goes through DrawText (402) with the value as word 1, the size flag as
// word 2 and mode 0; cells are u = 8 pixels wide for size 0 and 16 otherwise.
//
// Each answers 0, or -1 when x (X) or y lies off the screen or a DrawText answered non-zero.
#pragma once

// The magnitude of n as three digits with leading zeros at x, y; nothing for 1000 or more.
int DrawThreeDigits(int value, int size, int x, int y, int n);
// "-" for a negative n, else a space, at x; the three digits of the magnitude at x + u (only the
// sign cell for a magnitude of 1000 or more).
int DrawSignedThreeDigits(int value, int size, int x, int y, int n);
// The integer part of number (cut toward zero) right-aligned in the twelve cells X - 11u to X,
// in four groups of three, leading zeros blanked and "-" just before the first digit (X - 12u for
// a negative twelve-digit number). A magnitude of 10^12 or more, or one not finite, fills the
// twelve cells with "*".
int DrawIntegerField(int value, int size, int X, int y, double number);
// A field of `digits` characters (1 to 13): "-" or a space at x, the integer digits of the
// magnitude from x + u, right-aligned in digits - 7 cells (zeros instead of spaces with zeroFill)
// and wider when the number needs it. Magnitudes of 10^8 or more take digits 10 to 13 and show
// a high part and eight low digits; a number not finite, or of 2^31 x 10^8 or more, answers -1.
int DrawNumberField(int value, int size, int digits, int zeroFill, int x, int y, double number);
