// Glyphs for the monitor: GNU Unifont's Japanese file, 16 rows, 8 or 16 pixels wide.
#pragma once

#include <array>
#include <cstdint>

namespace sim {

struct Glyph {
  int width = 8;                         // 8 or 16
  std::array<std::uint16_t, 16> rows{};  // bit 15 is the leftmost pixel
};

// The glyph of a code point; a box for code points the font lacks. The font is read on first use
// from the build's Unifont path (ZARNEKTO_UNIFONT).
const Glyph& GlyphFor(char32_t codePoint);

}  // namespace sim
