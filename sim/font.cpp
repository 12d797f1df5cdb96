// Loading of Unifont's hex glyph file.
#include "font.h"

#include <fstream>
#include <mutex>
#include <string>
#include <unordered_map>

#ifndef ZARNEKTO_UNIFONT
#define ZARNEKTO_UNIFONT "/usr/share/unifont/unifont_jp.hex"
#endif

namespace sim {
namespace {

struct Font {
  std::unordered_map<char32_t, Glyph> glyphs;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One line "CODE:HEX" with 32 hex digits (8 wide) or 64 (16 wide).
bool ParseLine(const std::string& line, char32_t& code, Glyph& g) {
  size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  code = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
  std::string hex = line.substr(colon + 1);
  while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
  if (hex.size() != 32 && hex.size() != 64) return false;
  g.width = hex.size() == 32 ? 8 : 16;
  // Each hex digit holds four pixels, so a row takes 2 digits at width 8 and 4 at width 16;
  // sixteen rows use up exactly the 32 or 64 digits.
  int digits = g.width / 4;
  for (int r = 0; r < 16; ++r) {
    unsigned v = 0;
    for (int d = 0; d < digits; ++d) v = v * 16 + HexValue(hex[r * digits + d]);
    // An 8-wide row moves to the high byte so that bit 15 is the leftmost pixel at both widths:
    // 0x18 is stored as 0x1800.
    g.rows[r] = static_cast<std::uint16_t>(g.width == 8 ? v << 8 : v);
  }
  return true;
}

Font& TheFont() {
  static Font font;
  static std::once_flag once;
  // Concurrent first callers wait here until the map is filled. Nothing changes it afterwards, so
  // references into it stay valid.
  std::call_once(once, [] {
    std::ifstream in(ZARNEKTO_UNIFONT);
    std::string line;
    // If the file cannot be opened, the loop ends at once and the map stays empty, so every lookup
    // gets a box.
    while (std::getline(in, line)) {
      char32_t code;
      Glyph g;
      if (ParseLine(line, code, g)) font.glyphs[code] = g;
    }
  });
  return font;
}

Glyph MissingGlyph(int width) {
  Glyph g;
  g.width = width;
  // The box leaves a blank column at each edge: 0x4200 sets columns 1 and 6 of 8, 0x4002 columns 1
  // and 14 of 16.
  std::uint16_t full = width == 8 ? 0x7E00 : 0x7FFE, side = width == 8 ? 0x4200 : 0x4002;
  g.rows[2] = g.rows[13] = full;
  for (int r = 3; r < 13; ++r) g.rows[r] = side;
  return g;
}

}  // namespace

const Glyph& GlyphFor(char32_t codePoint) {
  static const Glyph narrow = MissingGlyph(8), wide = MissingGlyph(16);
  const Font& f = TheFont();
  auto it = f.glyphs.find(codePoint);
  if (it != f.glyphs.end()) return it->second;
  // Code points below U+1100 and half-width U+FF61 to U+FF9F get the narrow box; others, such as
  // U+3042, the wide one.
  return codePoint < 0x1100 || (codePoint >= 0xFF61 && codePoint <= 0xFF9F) ? narrow : wide;
}

}  // namespace sim
