// The text screen's cells and PutText (403).
#include "textscreen.h"

#include "board_state.h"
#include "dispatch.h"

namespace sim {

// Keeps the text screen as a grid of bytes: PutText checks its text pointer, Write stores the
// bytes with the current stamp, and Row reads them back. Clear blanks the cells and homes the
// output position but leaves the stamps as they were.
void TextScreen::Clear() {
  for (auto& row : cells) row.fill(' ');
  outColumn = outRow = 0;
}

bool TextScreen::Write(int column, int row, std::string_view text) {
  if (row < 0 || row >= kTextRows || column < 0 || column >= kTextColumns) return false;
  for (char c : text) {
    // Only the start position is checked above, so this cut keeps a long text inside its row:
    // "ABCD" from column 62 stores A and B and still returns true.
    if (column >= kTextColumns) break;
    stamps[row][column] = stamp;
    cells[row][column++] = c;
  }
  return true;
}

std::string TextScreen::Row(int row, int column) const {
  if (row < 0 || row >= kTextRows || column < 0 || column >= kTextColumns) return {};
  return std::string(cells[row].begin() + column, cells[row].end());
}

namespace {

std::int32_t PutText(Board& b, Words w) {
  const char* text = Ptr<const char>(w, 3);
  if (!text || !b.text.Write(Int(w, 1), Int(w, 2), text)) return Answer(w, -1);
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::PutText, PutText},
};

}  // namespace

const CommandTable kTextCommands = kHandlers;

}  // namespace sim
