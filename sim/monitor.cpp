// Composition of the monitor picture and its PNG form.
#include "monitor.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "board_state.h"
#include "file_output.h"
#include "font.h"
#include "image_files.h"
#include "sjis.h"

namespace sim {

// Points outside the picture are dropped, so the drawing code passes unclipped coordinates: a
// glyph outline at x = -1 or a cursor half off the edge needs no test of its own.
void Picture::Set(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

// Unlike Set this checks no bounds; x and y must lie inside the picture.
Rgb Picture::At(int x, int y) const {
  const std::uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
  return {p[0], p[1], p[2]};
}

void Picture::Fill(int x, int y, int w, int h, Rgb c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

// The outline lies within the w by h rectangle, which is why the far sides are at x + w - 1 and y
// + h - 1.
void Picture::Frame(int x, int y, int w, int h, Rgb c) {
  Fill(x, y, w, 1, c);
  Fill(x, y + h - 1, w, 1, c);
  Fill(x, y, 1, h, c);
  Fill(x + w - 1, y, 1, h, c);
}

namespace {

// Code points of Shift-JIS characters, cached: the text screen is decoded at every redraw.
char32_t CodePoint(std::string_view character) {
  static std::unordered_map<std::uint16_t, char32_t> cache;
  std::uint16_t key = static_cast<unsigned char>(character[0]);
  // The lead byte goes in the high half: bytes 0x82 0xA0 give key 0x82A0, while a single byte
  // stays below 0x100. The casts to unsigned char keep bytes above 0x7F from being sign-extended.
  if (character.size() > 1)
    key = static_cast<std::uint16_t>(key << 8 | static_cast<unsigned char>(character[1]));
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  return cache[key] = SjisCodePoint(character);
}

void DrawGlyph(Picture& p, int x, int y, const Glyph& g, Rgb colour, int rows, bool outline) {
  // Bit 15 of a row is its leftmost pixel. The range tests come before the lookup because the
  // outline pass asks for row -1 and column -1, which count as unlit.
  auto on = [&](int c, int r) {
    return r >= 0 && r < rows && c >= 0 && c < g.width && (g.rows[r] >> (15 - c) & 1);
  };
  // The outline runs one pixel beyond the glyph on each side and blackens unlit pixels with a lit
  // neighbour above, below, left or right; diagonal neighbours don't count.
  if (outline) {
    for (int r = -1; r <= rows; ++r)
      for (int c = -1; c <= g.width; ++c)
        if (!on(c, r) && (on(c - 1, r) || on(c + 1, r) || on(c, r - 1) || on(c, r + 1)))
          p.Set(x + c, y + r, kBlack);
  }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < g.width; ++c)
      if (on(c, r)) p.Set(x + c, y + r, colour);
}

void DrawGrayImage(Picture& p, const Board& b) {
  const std::uint8_t* gray = ShownGrayImage(b);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      std::uint8_t v =
          gray && x < kFrameWidth && y < kFrameHeight ? gray[size_t(y) * kFrameWidth + x] : 0;
      p.Set(x, y, {v, v, v});
    }
}

// A part of the monitor, and the paint stamp after which what lies in it is painted (0: all).
struct Area {
  int x0 = 0, y0 = 0, x1 = kScreenWidth, y1 = kScreenHeight;  // [x0, x1) x [y0, y1)
  std::uint32_t after = 0;
};

// The area is clamped to the screen because At and StampAt index without checks, and a button's
// rectangle may reach over the edge.
void DrawOverlay(Picture& p, const Board& b, const Area& a = {}) {
  for (int y = std::max(a.y0, 0); y < std::min(a.y1, kScreenHeight); ++y)
    for (int x = std::max(a.x0, 0); x < std::min(a.x1, kScreenWidth); ++x) {
      std::uint8_t planes = b.overlay.At(x, y) & kOverlayPlanes;
      if (planes && b.overlay.StampAt(x, y) > a.after)
        p.Set(x, y, planes == kOverlayPlanes ? kBothPlanes : planes == 64 ? kPlane64 : kPlane128);
    }
}

// The text screen's backing: what lies under a character's cells is shown at a quarter of its
// brightness, so that white text stays legible over a bright image.
void Darken(Picture& p, int x, int y, int w, int h) {
  for (int r = y; r < std::min(y + h, p.height); ++r)
    for (int c = x; c < std::min(x + w, p.width); ++c) {
      Rgb v = p.At(c, r);
      p.Set(c, r, {std::uint8_t(v.r / 4), std::uint8_t(v.g / 4), std::uint8_t(v.b / 4)});
    }
}

// Whether column `col` of a row lies in a text: it holds a character, or a gap of at most two
// blank cells between characters (the spaces between words).
bool InText(const char* cells, int col) {
  auto ink = [&](int c) { return c >= 0 && c < kTextColumns && cells[c] != ' ' && cells[c] != 0; };
  if (ink(col)) return true;
  return (ink(col - 1) || ink(col - 2)) && (ink(col + 1) || ink(col + 2));
}

void DrawTextScreen(Picture& p, const Board& b, const Area& a = {}) {
  for (int row = std::max(a.y0 / kCellHeight, 0);
       row < std::min((a.y1 + kCellHeight - 1) / kCellHeight, kTextRows); ++row) {
    const auto& cells = b.text.cells[row];
    for (int col = 0; col < kTextColumns;) {
      auto c = static_cast<unsigned char>(cells[col]);
      int n = IsSjisLead(c) && col + 1 < kTextColumns ? 2 : 1;
      bool inside = (col + n) * kCellWidth > a.x0 && col * kCellWidth < a.x1;
      bool newer = b.text.stamps[row][col] > a.after || b.text.stamps[row][col + n - 1] > a.after;
      if (inside && newer && InText(cells.data(), col))
        Darken(p, col * kCellWidth, row * kCellHeight, n * kCellWidth, kCellHeight);
      if (c != ' ' && c != 0 && inside && newer)
        DrawSjisText(p, col * kCellWidth, row * kCellHeight, std::string_view(&cells[col], n),
                     kWhite, kCellHeight, true);
      col += n;
    }
  }
}

// The buttons in the order they were drawn, each with the figures and texts drawn after it over
// it again; an erased button is gone, and what lies beneath it shows.
void DrawButtons(Picture& p, const Board& b) {
  std::vector<std::pair<std::pair<int, int>, const MenuButton*>> buttons;
  for (const auto& [at, button] : b.gui.buttons) buttons.push_back({at, &button});
  // Oldest first, so that where buttons overlap the later one ends on top.
  std::sort(buttons.begin(), buttons.end(),
            [](const auto& l, const auto& r) { return l.second->stamp < r.second->stamp; });
  for (const auto& [at, button] : buttons) {
    int w = ButtonWidth(static_cast<int>(button->label.size()));
    DrawPanel(p, at.first, at.second, w, kButtonHeight, button->state == 2);
    DrawSjisText(p, at.first + 7, at.second + 3, button->label, kBlack);
    // The button's own stamp is the threshold: only overlay pixels and text cells with a greater
    // stamp are painted back over it.
    Area over{at.first, at.second, at.first + w, at.second + kButtonHeight, button->stamp};
    DrawOverlay(p, b, over);
    DrawTextScreen(p, b, over);
  }
}

void DrawMessageBox(Picture& p, const MessageBox& m) {
  DrawPanel(p, m.x, m.y, m.width(), m.height());
  p.Fill(m.x + 2, m.y + 2, m.width() - 4, 18, kTitleBar);
  DrawSjisText(p, m.x + 6, m.y + 3, m.title, kWhite);
  DrawSjisText(p, m.x + 8, m.y + 24, m.message, kBlack);
  DrawPanel(p, m.okX(), m.okY(), 48, 22);
  DrawSjisText(p, m.okX() + 16, m.okY() + 3, "OK", kBlack);
}

void DrawEntryBox(Picture& p, const EntryBox& e) {
  DrawPanel(p, e.x, e.y, e.width(), e.height());
  // Eight pixels per byte plus a margin of 6 on either side: 10 bytes give 92, with the text
  // starting 6 pixels inside the field.
  int fieldW = 8 * e.maxBytes + 12;
  p.Fill(e.x + 6, e.y + 6, fieldW, 18, kWhite);
  p.Frame(e.x + 6, e.y + 6, fieldW, 18, kPanelDark);
  DrawSjisText(p, e.x + 12, e.y + 7, e.text, kBlack);
  // The caret is a byte offset, so caret 3 stands 24 pixels right of the text's start.
  p.Fill(e.x + 12 + 8 * static_cast<int>(e.caret), e.y + 8, 1, 14, kBlack);
  DrawPanel(p, e.okX(), e.y + 4, 56, 22);
  DrawSjisText(p, e.okX() + 20, e.y + 7, "OK", kBlack);
}

// An arrow cursor with its tip at (x, y).
void DrawCursor(Picture& p, int x, int y) {
  // The head widens to row 7 (columns 0 to 6), then row 8 drops back to columns 0 to 4 for the
  // tail.
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c <= r / 2 + (r < 8 ? r / 2 : 0) && c < 8; ++c) {
      bool edge = c == 0 || c == r / 2 + (r < 8 ? r / 2 : 0) || c == 7 || r == 11;
      p.Set(x + c, y + r, edge ? kBlack : kWhite);
    }
}

// The run mark of ShowRunMark (808): a small cyan square with a black outline.
void DrawRunMark(Picture& p, const RunMark& m) {
  if (!m.shown) return;
  p.Fill(m.x, m.y, 12, 12, kRunMarkColour);
  p.Frame(m.x, m.y, 12, 12, kBlack);
}

}  // namespace

const std::uint8_t* ShownGrayImage(const Board& b) {
  return b.hostDisplay.Showing() ? b.hostDisplay.shown.data() : b.frames.Gray(b.camera.shownFrame);
}

void DrawSjisText(Picture& p, int x, int y, std::string_view sjis, Rgb colour, int rows,
                  bool outline) {
  for (size_t i = 0; i < sjis.size();) {
    auto c = static_cast<unsigned char>(sjis[i]);
    // A lead byte at the very end has no partner and is taken as a single byte, so substr never
    // reaches past the text.
    size_t n = IsSjisLead(c) && i + 1 < sjis.size() ? 2 : 1;
    if (c != ' ') DrawGlyph(p, x, y, GlyphFor(CodePoint(sjis.substr(i, n))), colour, rows, outline);
    // Spaces draw nothing but still advance, keeping the pixel position at 8 times the byte
    // offset.
    x += 8 * static_cast<int>(n);
    i += n;
  }
}

void DrawPanel(Picture& p, int x, int y, int w, int h, bool pressed) {
  p.Fill(x, y, w, h, pressed ? Rgb{160, 160, 160} : kPanel);
  // Pressing swaps the two edge colours. The dark edges are drawn last and so own the top-right
  // and bottom-left corners.
  Rgb light = pressed ? kPanelDark : kPanelLight, dark = pressed ? kPanelLight : kPanelDark;
  p.Fill(x, y, w, 1, light);
  p.Fill(x, y, 1, h, light);
  p.Fill(x, y + h - 1, w, 1, dark);
  p.Fill(x + w - 1, y, 1, h, dark);
}

// The order of calls is the stacking order, each layer covering those before it: dialogs and boxes
// hide buttons, and the cursor lies over everything.
Picture RenderMonitor(const Board& b) {
  Picture p(kScreenWidth, kScreenHeight);
  DrawGrayImage(p, b);
  DrawOverlay(p, b);
  DrawRunMark(p, b.runMark);
  DrawTextScreen(p, b);
  DrawDrawnTexts(p, b);
  DrawButtons(p, b);
  DrawDialogs(p, b);
  if (b.gui.message) DrawMessageBox(p, *b.gui.message);
  if (b.gui.entry) DrawEntryBox(p, *b.gui.entry);
  if (b.pointer.cursorShown) DrawCursor(p, b.pointer.cursorX, b.pointer.cursorY);
  return p;
}

bool WritePng(const Picture& picture, const std::string& path, std::string& error) {
  // Encoded in memory, then written whole: a failed write leaves no half picture behind.
  std::string bytes;
  if (!media::EncodeRgbPng(picture.rgb.data(), picture.width, picture.height, bytes, error)) {
    error = "cannot encode " + path + " (" + error + ")";
    return false;
  }
  return media::WriteWholeFile(path, bytes, error);
}

}  // namespace sim
