// The numeric fields: three-digit groups, the twelve-digit integer field and the formatted field,
// all drawn with DrawText (402).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board.h"
#include "format.h"

namespace {

const char* const kSpaces[] = {"", " ", "  ", "   "};
const char* const kZeros[] = {"", "0", "00", "000"};

// The formats of DrawNumberField by digit count 2 to 13, plain and zero-filled.
const char* const kFieldFormats[2][12] = {
    {"%2f", "%3f", "%4f", "%5f", "%6f", "%7f", "%8f", "%9f", "%10f", "%11f", "%12f", "%13f"},
    {"%02f", "%03f", "%04f", "%05f", "%06f", "%07f", "%08f", "%09f", "%010f", "%011f", "%012f",
     "%013f"},
};

// The digit count 1 has no format of its own and takes that of 2: neither width reaches the
// eight characters of the shortest fixed text, so both draw the digits without padding.
const char* FieldFormat(int digits, int zeroFill) {
  return kFieldFormats[zeroFill ? 1 : 0][std::max(digits, 2) - 2];
}

int CellWidth(int size) {
  return size == 0 ? 8 : 16;
}

bool OnScreen(int x, int y) {
  return x >= 0 && x < GetScreenWidth() && y >= 0 && y < GetScreenHeight();
}

// One DrawText; false when the board refused it.
bool Put(int value, int size, int x, int y, const char* text) {
  return DrawText(value, size, 0, x, y, text) == 0;
}

bool PutThreeDigits(int value, int size, int x, int y, int magnitude) {
  char text[8];
  FormatString(text, "%03d", magnitude);
  return Put(value, size, x, y, text);
}

// Blanks the leading zeros of the group holding the first significant digit (at x) and puts "-"
// just before that digit for a negative number.
bool MarkFirstGroup(int value, int size, int x, int y, int group, bool negative) {
  int u = CellWidth(size);
  if (group >= 100) return !negative || Put(value, size, x - u, y, "-");
  if (group >= 10) return Put(value, size, x, y, negative ? "-" : " ");
  if (!negative) return Put(value, size, x, y, "  ");
  return Put(value, size, x, y, " ") && Put(value, size, x + u, y, "-");
}

int DigitCount(std::int64_t n) {
  int count = 1;
  while (n >= 10) {
    n /= 10;
    ++count;
  }
  return count;
}

// DrawNumberField below 10^8: the engine's fixed text of the magnitude, padded to `digits`
// characters, ended at its point.
bool DrawSmallNumber(int value, int size, int digits, int zeroFill, int x, int y,
                     double magnitude) {
  char text[32];
  FormatString(text, FieldFormat(digits, zeroFill), magnitude);
  *std::strchr(text, '.') = 0;
  return Put(value, size, x + CellWidth(size), y, text);
}

// DrawNumberField from 10^8 on: the high part h = magnitude / 10^8 as the engine's whole fixed
// text, then the eight low digits over its point and decimals. The high part belongs in the
// digits - 9 cells before the low digits; a shorter one is right-aligned there after spaces (or
// zeros), and a longer one pushes the low digits right so that they never cover its digits.
bool DrawLargeNumber(int value, int size, int digits, int zeroFill, int x, int y,
                     double magnitude) {
  auto high = static_cast<std::int64_t>(magnitude / 1e8);
  double low = magnitude - static_cast<double>(high) * 1e8;
  if (low < 0) {  // the division rounded up
    low += 1e8;
    --high;
  }
  int u = CellWidth(size);
  int highCells = digits - 9, highDigits = DigitCount(high);
  int pad = std::max(highCells - highDigits, 0);
  char highText[32], lowText[16];
  FormatString(highText, FieldFormat(digits - 8, zeroFill), static_cast<double>(high));
  FormatString(lowText, "%08d", static_cast<int>(low));
  int at = x + u;
  if (pad > 0 && !Put(value, size, at, y, zeroFill ? kZeros[pad] : kSpaces[pad])) return false;
  return Put(value, size, at + pad * u, y, highText) &&
         Put(value, size, at + std::max(highCells, highDigits) * u, y, lowText);
}

}  // namespace

int DrawThreeDigits(int value, int size, int x, int y, int n) {
  if (!OnScreen(x, y)) return -1;
  std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(n));
  if (magnitude >= 1000) return 0;
  return PutThreeDigits(value, size, x, y, static_cast<int>(magnitude)) ? 0 : -1;
}

int DrawSignedThreeDigits(int value, int size, int x, int y, int n) {
  if (!OnScreen(x, y)) return -1;
  if (!Put(value, size, x, y, n < 0 ? "-" : " ")) return -1;
  return DrawThreeDigits(value, size, x + CellWidth(size), y, n);
}

int DrawIntegerField(int value, int size, int X, int y, double number) {
  if (!OnScreen(X, y)) return -1;
  int u = CellWidth(size);
  double magnitude = std::fabs(number);
  // Beyond twelve digits the field cannot show the number: asterisks rather than a stale or cut
  // number.
  if (!(magnitude < 1e12)) {
    for (int g = 3; g >= 0; --g)
      if (!Put(value, size, X - (3 * g + 2) * u, y, "***")) return -1;
    return 0;
  }
  auto integer = static_cast<std::int64_t>(magnitude);
  const std::int64_t places[] = {1000000000, 1000000, 1000, 1};
  bool first = true;
  for (int g = 3; g >= 0; --g) {
    std::int64_t place = places[3 - g];
    int cell = X - (3 * g + 2) * u;
    if (integer < place && place > 1) {
      if (!Put(value, size, cell, y, kSpaces[3])) return -1;
      continue;
    }
    int group = static_cast<int>(integer / place % 1000);
    if (!PutThreeDigits(value, size, cell, y, group)) return -1;
    if (first && !MarkFirstGroup(value, size, cell, y, group, number < 0)) return -1;
    first = false;
  }
  return 0;
}

int DrawNumberField(int value, int size, int digits, int zeroFill, int x, int y, double number) {
  if (!OnScreen(x, y) || digits < 1 || digits > 13) return -1;
  double magnitude = std::fabs(number);
  bool small = magnitude < 1e8;
  // The high part must fit the engine's fixed form (a 32-bit integer part).
  if (!small && (digits < 10 || !(magnitude < 2147483648.0 * 1e8))) return -1;
  if (!Put(value, size, x, y, number < 0 ? "-" : " ")) return -1;
  bool drawn = small ? DrawSmallNumber(value, size, digits, zeroFill, x, y, magnitude)
                     : DrawLargeNumber(value, size, digits, zeroFill, x, y, magnitude);
  return drawn ? 0 : -1;
}
