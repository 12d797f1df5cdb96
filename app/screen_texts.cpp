// Remembered texts of the text screen and their erasing.
#include "screen_texts.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "board.h"

namespace {

constexpr int kRows = 32;

// The cells of each row that hold text the application wrote: [from, to), empty when from == to.
struct Span {
  int from = 0, to = 0;
};
Span shown[kRows];

bool IsBlank(const char* text) {
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      ++p;
    } else if (p[0] == '\x81' && p[1] == '\x40') {  // the full-width space
      p += 2;
    } else {
      return false;
    }
  }
  return true;
}

void EraseRow(int row) {
  Span& s = shown[row];
  if (s.from == s.to) return;
  PutText(s.from, row, std::string(s.to - s.from, ' ').c_str());
  s = Span{};
}

}  // namespace

int ShowText(int column, int row, const char* text) {
  int result = PutText(column, row, text);
  if (row < 0 || row >= kRows || column < 0) return result;
  int end = column + static_cast<int>(std::strlen(text));
  Span& s = shown[row];
  if (IsBlank(text)) {
    if (column <= s.from && end >= s.to) s = Span{};
  } else if (s.from == s.to) {
    s = Span{column, end};
  } else {
    s = Span{std::min(s.from, column), std::max(s.to, end)};
  }
  return result;
}

void ForgetShownTexts() {
  for (Span& s : shown) s = Span{};
}

void EraseShownTexts() {
  for (int row = 0; row < kRows; ++row) EraseRow(row);
}

void EraseStatusRows() {
  for (int row : {26, 28, 30}) EraseRow(row);
}
