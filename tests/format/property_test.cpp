// Over many random directives of the kinds where the two languages agree (d, u, x, o, s and c with
// widths and flags in the engine's order), the engine writes what the C library writes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>

#include "format_support.h"

namespace {

class Directives {
 public:
  explicit Directives(std::uint32_t seed) : random_(seed) {}

  // One case: literal text, one directive, literal text; the C library's format leaves out the
  // "l" size, which this language reads as no size at all.
  struct Case {
    std::string format, cFormat;
    char conversion = 'd';
    bool starWidth = false;
    int width = 0;
    int value = 0;
    std::string text;  // the argument of %s
  };

  Case Next() {
    Case c;
    c.conversion = "duxXosc"[Pick(7)];
    c.value = Value(c.conversion);
    bool integer = c.conversion != 's' && c.conversion != 'c';
    bool half = integer && Chance(4);
    if (half && c.conversion == 'd') c.value = static_cast<std::int16_t>(c.value);
    std::string flags;
    bool left = Chance(3);
    if (left) flags += '-';
    bool hex = c.conversion == 'x' || c.conversion == 'X' || c.conversion == 'o';
    // "#" agrees only without a width and for a value that is not 0 once cut to its size.
    bool alternate = hex && Chance(4) && (half ? c.value & 0xFFFF : c.value) != 0;
    if (alternate) flags += '#';
    // "+" agrees except on 0, which this language leaves unsigned.
    if ((c.conversion == 'd' || c.conversion == 'u') && c.value != 0 && Chance(3)) flags += '+';
    if (integer && !left && Chance(3)) flags += '0';
    std::string width;
    if (!alternate && Chance(2)) {
      c.starWidth = Chance(3);
      c.width = Pick(21);
      width = c.starWidth ? "*" : std::to_string(c.width);
    }
    std::string precision;
    if (c.conversion == 's') {
      c.text = Literal(Pick(13), true);
      if (Chance(2)) precision = "." + std::to_string(Pick(11));
    }
    std::string size = half ? "h" : Chance(5) ? "l" : "";
    std::string before = Literal(Pick(6), false), after = Literal(Pick(6), false);
    std::string directive = flags + width + precision;
    c.format = before + "%" + directive + size + c.conversion + after;
    c.cFormat = before + "%" + directive + (half ? "h" : "") + c.conversion + after;
    return c;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Chance(int oneIn) { return Pick(oneIn) == 0; }

  int Value(char conversion) {
    if (conversion == 'c') return 1 + Pick(255);
    const int edges[] = {0, 1, -1, 7, -7, 255, 65535, 65536, INT_MAX, INT_MIN, 32767, -32768};
    switch (Pick(3)) {
      case 0:
        return edges[Pick(12)];
      case 1:
        return Pick(2001) - 1000;
      default:
        return static_cast<int>(random_());
    }
  }

  // Bytes 1 to 255 without "%" in a format (Shift-JIS halves included); any in a text argument.
  std::string Literal(int length, bool argument) {
    std::string s;
    while (static_cast<int>(s.size()) < length) {
      char b = static_cast<char>(1 + Pick(255));
      if (argument || b != '%') s += b;
    }
    return s;
  }

  std::mt19937 random_;
};

template <typename Value>
void ExpectSame(const Directives::Case& c, Value value) {
  std::string engine = c.starWidth ? Formatted(c.format.c_str(), c.width, value)
                                   : Formatted(c.format.c_str(), value);
  std::string library =
      c.starWidth ? Printed(c.cFormat.c_str(), c.width, value) : Printed(c.cFormat.c_str(), value);
  ASSERT_EQ(engine, library) << "format \"" << c.format << "\" value " << c.value;
}

TEST(FormatProperty, AgreesWithTheCLibraryWhereTheLanguagesAgree) {
  Directives directives(20240611);
  for (int i = 0; i < 20000; ++i) {
    Directives::Case c = directives.Next();
    if (c.conversion == 's')
      ExpectSame(c, c.text.c_str());
    else
      ExpectSame(c, c.value);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
