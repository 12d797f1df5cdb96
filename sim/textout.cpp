// Character output to the text screen and text drawn on the monitor.
//
// Character output (563) writes one byte at the text screen's output position and advances it.
// "\n" moves to column 0 of the next row, "\r" to column 0 of the same row; after the last column
// the output continues at column 0 of the next row; a Shift-JIS lead byte that would land in the
// last column moves to the next row first, so a character never splits over two rows. Below the
// last row the screen scrolls up one row and the output continues on the blank last row. Output
// is written only while it is open (560 to 561); closed, 563 answers -1 and writes nothing.
// 567 answers 1 while output is open and 0 while it is closed, whatever code it is asked with.
//
// DrawText (402): value (0 erases the cells instead of drawing), size (0: 8-pixel cells, else
// 16-pixel cells), mode (accepted, no effect), x, y, text. It answers -1 for a position off the
// screen or no text, else 0; cells beyond the right edge are cut.
#include "textout.h"

#include <cstring>

#include "board_state.h"
#include "dispatch.h"
#include "monitor.h"
#include "sjis.h"

namespace sim {

namespace {

int CellHeight(int width) {
  return 2 * width;
}

void NewLine(TextScreen& t) {
  t.outColumn = 0;
  if (++t.outRow < kTextRows) return;
  for (int row = 1; row < kTextRows; ++row) t.cells[row - 1] = t.cells[row];
  t.cells[kTextRows - 1].fill(' ');
  t.outRow = kTextRows - 1;
}

void PutByte(TextScreen& t, TextOutput& o, unsigned char byte) {
  if (t.outRow < 0 || t.outRow >= kTextRows || t.outColumn < 0 || t.outColumn >= kTextColumns)
    t.outColumn = t.outRow = 0;
  if (byte == '\n' || byte == '\r') {
    o.trailNext = false;
    if (byte == '\n')
      NewLine(t);
    else
      t.outColumn = 0;
    return;
  }
  bool lead = !o.trailNext && IsSjisLead(byte);
  if (lead && t.outColumn == kTextColumns - 1) NewLine(t);
  t.cells[t.outRow][t.outColumn] = static_cast<char>(byte);
  o.trailNext = lead;
  if (++t.outColumn == kTextColumns) NewLine(t);
}

std::int32_t OpenTextOutput(Board& b, Words w) {
  b.textOutput.open = true;
  return Answer(w, 0);
}

std::int32_t CloseTextOutput(Board& b, Words w) {
  b.textOutput.open = false;
  b.textOutput.trailNext = false;
  return Answer(w, 0);
}

std::int32_t PutScreenChar(Board& b, Words w) {
  if (!b.textOutput.open) return Answer(w, -1);
  PutByte(b.text, b.textOutput, static_cast<unsigned char>(Int(w, 1)));
  b.Changed();
  return Answer(w, 0);
}

std::int32_t IsTextOutputOpen(Board& b, Words w) {
  return Answer(w, b.textOutput.open ? 1 : 0);
}

std::int32_t DrawText(Board& b, Words w) {
  const char* text = Ptr<const char>(w, 6);
  int x = Int(w, 4), y = Int(w, 5);
  if (!text || x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return Answer(w, -1);
  int width = Int(w, 2) == 0 ? 8 : 16;
  b.textOutput.Draw(x, y, width, std::string_view(text, strnlen(text, kScreenWidth)),
                    Int(w, 1) == 0);
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::DrawText, DrawText},
    {Cmd::OpenTextOutput, OpenTextOutput},
    {Cmd::CloseTextOutput, CloseTextOutput},
    {Cmd::PutScreenChar, PutScreenChar},
    {Cmd::IsTextOutputOpen, IsTextOutputOpen},
};

// Removes the drawn cells that overlap the cell at (x, y).
void ClearCell(std::map<std::pair<int, int>, DrawnCell>& drawn, int x, int y, int width) {
  int height = CellHeight(width);
  for (auto it = drawn.lower_bound({y - CellHeight(16) + 1, 0});
       it != drawn.end() && it->first.first < y + height;) {
    auto [cy, cx] = it->first;
    int cw = it->second.width;
    bool overlaps = cx < x + width && x < cx + cw && y < cy + CellHeight(cw);
    it = overlaps ? drawn.erase(it) : std::next(it);
  }
}

// One character (one or two bytes) with its top-left corner at (x, y), at twice the glyph size in
// 16-pixel cells.
void DrawCharacter(Picture& p, int x, int y, int width, std::string_view character) {
  if (width == 8) {
    DrawSjisText(p, x, y, character, kWhite, 16, true);
    return;
  }
  constexpr Rgb kKey{1, 2, 3};
  Picture glyph(8 * static_cast<int>(character.size()) + 2, 18);
  glyph.Fill(0, 0, glyph.width, glyph.height, kKey);
  DrawSjisText(glyph, 1, 1, character, kWhite, 16, true);
  for (int gy = 0; gy < glyph.height; ++gy)
    for (int gx = 0; gx < glyph.width; ++gx) {
      Rgb c = glyph.At(gx, gy);
      if (c.r != kKey.r || c.g != kKey.g || c.b != kKey.b)
        p.Fill(x + 2 * (gx - 1), y + 2 * (gy - 1), 2, 2, c);
    }
}

}  // namespace

const CommandTable kTextOutputCommands = kHandlers;

void TextOutput::Draw(int x, int y, int width, std::string_view text, bool erase) {
  for (size_t i = 0; i < text.size(); ++i) {
    int cx = x + static_cast<int>(i) * width;
    if (cx >= kScreenWidth) break;
    ClearCell(drawn, cx, y, width);
    if (!erase) drawn[{y, cx}] = DrawnCell{text[i], width};
  }
}

std::string TextOutput::DrawnAt(int x, int y, int width, int count) const {
  std::string out(static_cast<size_t>(count), ' ');
  for (int i = 0; i < count; ++i) {
    auto it = drawn.find({y, x + i * width});
    if (it != drawn.end() && it->second.width == width) out[i] = it->second.byte;
  }
  return out;
}

void DrawDrawnTexts(Picture& p, const Board& b) {
  const auto& drawn = b.textOutput.drawn;
  for (auto it = drawn.begin(); it != drawn.end(); ++it) {
    auto [y, x] = it->first;
    int width = it->second.width;
    char bytes[2] = {it->second.byte, 0};
    size_t n = 1;
    auto next = std::next(it);
    if (IsSjisLead(static_cast<unsigned char>(bytes[0])) && next != drawn.end() &&
        next->first == std::pair{y, x + width} && next->second.width == width) {
      bytes[1] = next->second.byte;
      n = 2;
      it = next;
    }
    if (bytes[0] != ' ') DrawCharacter(p, x, y, width, std::string_view(bytes, n));
  }
}

}  // namespace sim
