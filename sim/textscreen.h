// The text screen: 64 columns x 32 rows of character cells, one byte per column (a two-byte
// Shift-JIS character takes two), drawn over the monitor in 8 x 15 pixel cells.
//   textscreen.cpp: PutText (403) and the cell store.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

inline constexpr int kTextColumns = 64;
inline constexpr int kTextRows = 32;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 15;

struct TextScreen {
  std::array<std::array<char, kTextColumns>, kTextRows> cells;
  // The paint stamp of the command that last wrote each cell, and of the command writing now.
  std::array<std::array<std::uint32_t, kTextColumns>, kTextRows> stamps{};
  std::uint32_t stamp = 0;
  int outColumn = 0, outRow = 0;  // where character output (563) writes next

  TextScreen() { Clear(); }
  void Clear();
  // Writes the bytes of text from (column, row) on, cut at the row's end; false when off screen.
  bool Write(int column, int row, std::string_view text);
  // The bytes of row `row` from `column` to the row's end.
  std::string Row(int row, int column = 0) const;
};

}  // namespace sim
