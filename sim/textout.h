// The board's text output: character output onto the text screen (560, 561, 563, 567) and texts
// drawn at pixel positions of the monitor (402).
//   textout.cpp: the commands, the store of drawn cells and their drawing on the monitor.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace sim {

struct Board;
struct Picture;

// One cell of a drawn text: one byte (a two-byte Shift-JIS character takes two cells side by
// side) in a cell 8 pixels wide and 16 high, or 16 wide and 32 high (glyphs at twice the size).
struct DrawnCell {
  char byte = ' ';
  int width = 8;
};

struct TextOutput {
  bool open = false;       // character output opened (560) and not closed since (561)
  bool trailNext = false;  // the last byte put (563) was a Shift-JIS lead byte
  // Drawn cells by the (y, x) of their top-left pixel. A new cell replaces every cell it
  // overlaps, so a number drawn again in place leaves nothing of the old one.
  std::map<std::pair<int, int>, DrawnCell> drawn;

  // Draws text from (x, y) on in cells of the given width, cut at the screen's right edge; with
  // erase the cells are only cleared.
  void Draw(int x, int y, int width, std::string_view text, bool erase);
  // The bytes of `count` cells of the given width from (x, y) on; a space where nothing is drawn.
  std::string DrawnAt(int x, int y, int width, int count) const;
};

// Draws the drawn cells over the monitor picture.
void DrawDrawnTexts(Picture& picture, const Board& board);

}  // namespace sim
