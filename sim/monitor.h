// The board monitor as one RGB picture: grey image, overlay planes, text screen, toolkit layer and
// cursor; written as PNG or shown by a window front end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Board;

struct Rgb {
  std::uint8_t r, g, b;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3, row-major

  Picture(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3) {}
  void Set(int x, int y, Rgb c);
  Rgb At(int x, int y) const;
  void Fill(int x, int y, int w, int h, Rgb c);
  void Frame(int x, int y, int w, int h, Rgb c);  // a one-pixel outline
};

inline constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};
inline constexpr Rgb kPlane64{0, 230, 0}, kPlane128{255, 60, 60}, kBothPlanes{255, 230, 0};
inline constexpr Rgb kPanel{200, 200, 200}, kPanelLight{250, 250, 250}, kPanelDark{90, 90, 90};
inline constexpr Rgb kTitleBar{30, 60, 150};
inline constexpr Rgb kRunMarkColour{0, 220, 255};

// Draws Shift-JIS text with its top-left corner at (x, y), 8 pixels per byte, `rows` glyph rows.
// With an outline, every glyph pixel gets a dark border (legible over any image).
void DrawSjisText(Picture& p, int x, int y, std::string_view sjis, Rgb colour, int rows = 16,
                  bool outline = false);
// A raised (or, pressed, sunken) panel.
void DrawPanel(Picture& p, int x, int y, int w, int h, bool pressed = false);

Picture RenderMonitor(const Board& board);
// The grey image the monitor shows (512 x 480 bytes): the grey frame memory shown or, in host
// display mode once a transfer has been made, the display buffer as the transfers left it; null
// when the frame memory shown does not exist.
const std::uint8_t* ShownGrayImage(const Board& board);
bool WritePng(const Picture& picture, const std::string& path, std::string& error);

}  // namespace sim
