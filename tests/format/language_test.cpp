// The format language, one row per case: the edge cases of the language and the places where it
// differs from the C library's printf.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"
#include "format_support.h"

namespace {

struct Row {
  std::string expected;
  std::string got;
  const char* format;
};

template <typename... Args>
Row R(std::string expected, const char* format, Args... args) {
  return {std::move(expected), Formatted(format, args...), format};
}

void ExpectRows(const std::vector<Row>& rows) {
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << "format " << r.format;
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(FormatLanguage, Integers) {
  ExpectRows({
      R("(  5, 123)", "(%3d, %3d)", 5, 123),
      R("-0042", "%05d", -42),
      R("+0042", "%+05d", 42),
      R("+5", "%+d", 5),
      R("-2147483648", "%d", INT_MIN),
      R("4294967295", "%u", -1),
      R("5", "%+u", 5),
      R("7 8 9", "%ld %D %U", 7, 8, 9),
      R("010", "%#o", 8),
      R("12 14 C", "%o %O %X", 10, 12, 12),
      R("FFFFFFFF", "%X", -1),
      R("37777777777", "%o", -1),
      R("0xff 0XFF", "%#x %#X", 255, 255),
      R("5", "%hd", 65536 + 5),
      R("65535", "%hu", -1),
      R("-5", "%hd", -5),
      R("ffff 177777", "%hx %ho", -1, -1),
      R("   42|42   |", "%*d|%-*d|", 5, 42, 5, 42),
      R("123", "%.*d", -1, 123),
      R("12", "%.*d", 2, 123),
      R("0", "%d", 0),
  });
}

TEST(FormatLanguage, CharactersAndTexts) {
  ExpectRows({
      R("abc", "%.3s", "abcdef"),
      R("[  ab][ab  ]", "[%4s][%-4s]", "ab", "ab"),
      R("A", "%c", 0x141),  // the low byte
      R("x  ", "%-3c", 'x'),
      R(Sjis("確認: 確認"), Sjis("確認: %s").c_str(), Sjis("確認").c_str()),
      R("100%", "%d%%", 100),
  });
}

// What the engine emits for bytes that are no conversion and for unfinished directives.
TEST(FormatLanguage, OtherBytes) {
  ExpectRows({
      R("%", "%5%"),
      R("y", "%y"),
      R("y", "%-#+05.3ly"),
      R("+5d", "%0+5d", 42),  // a flag out of order is the conversion byte
      R("-5d", "%--5d", 42),
      R("#x", "%+#x", 42),
      R("ld", "%lld", 42),     // one size only; the second "l" is the conversion byte
      R("abc", "abc%"),        // a lone "%" at the end emits nothing
      R("abc", "abc%-05.2l"),  // nor does a directive cut by the terminator
      R("", ""),
  });
}

TEST(FormatLanguage, Floating) {
  ExpectRows({
      R("12.4", "%.1lf", 12.35),         R("-0.0", "%.1lf", -0.04),
      R("+0.000000", "%+f", 0.0),        R("3.", "%.0f", 2.5),
      R("3.141593", "%F", 3.14159265),   R("-001.500", "%08.3f", -1.5),
      R("2.50  |", "%-6.2f|", 2.5),      R("0.000000e+00", "%e", 0.0),
      R("+0.000000e+00", "%+e", 0.0),    R("1.234500E+03", "%E", 1234.5),
      R("1.500000e+100", "%e", 1.5e100), R("0.150000e-199", "%e", 1.5e-200),
      R("*.******e***", "%e", 1e-310),   R("*.**E***", "%.2E", -1e-310),
      R("-2.50e+01", "%.2e", -25.0),     R("  1.2e+03", "%9.1e", 1234.5),
      R("123.46", "%.2g", 123.456),      R("1.23e+08", "%.2g", 1.23e8),
      R("1.23E+08", "%.2G", 1.23e8),     R("-7.5", "%.1g", -7.5),
  });
}

// The engine's own choices where the language leaves them open.
TEST(FormatLanguage, SettledChoices) {
  ExpectRows({
      // %g without a precision is %.6g: the fixed form up to 13 characters.
      R("3.500000", "%g", 3.5),
      R("123456.000000", "%g", 123456.0),
      R("1.000000e+07", "%g", 1e7),
      R("1.000000E+20", "%G", 1e20),  // beyond a 32-bit integer part: the exponent form
      // A mantissa rounded up to ten carries into the exponent.
      R("1.000000e+01", "%e", 9.9999999),
      R("1.e+01", "%.0e", 9.6),
      R("1.00e+03", "%.2e", 999.999),
      // Values that are not finite.
      R("inf -inf +inf nan", "%f %f %+f %f", kInf, -kInf, kInf, kNan),
      R("INF -inf NAN", "%E %e %G", kInf, -kInf, kNan),
      R("  inf", "%5g", kInf),
      // The fixed form of an integer part beyond 32 bits.
      R("*.******", "%f", 3e9),
      R("*.*", "%.1f", -2147483647.96),
      // Precisions beyond the conversion area are cut to what fits it.
      R("1." + std::string(67, '0'), "%.90f", 1.0),
      R("1." + std::string(71, '0') + "e+00", "%.90e", 1.0),
  });
}

// Each row holds the system's text and the C library's different one for the same call.
struct Difference {
  const char* format;
  std::string system;
  std::string got;
  std::string printed;
};

template <typename... Args>
Difference D(const char* format, std::string system, Args... args) {
  return {format, std::move(system), Formatted(format, args...), Printed(format, args...)};
}

TEST(FormatLanguage, DiffersFromTheCLibrary) {
  const Difference rows[] = {
      D("%.2d", "12", 123),         // precision cuts integers
      D("%.0d", "", 7),             // down to nothing
      D("%.0c", "", 'A'),           // and characters
      D("%5c", "     ", 0),         // a zero byte is an empty text
      D("%-05d", "42000", 42),      // zero fill on the right
      D("%05s", "000ab", "ab"),     // zero fill of a text
      D("%+d", "0", 0),             // no sign for 0
      D("%#6x", "0x    ff", 255),   // the prefix stands before the field
      D("%#06x", "0x0000ff", 255),  // also with zero fill
      D("%#x", "0x0", 0),           // and for 0
      D("%#o", "00", 0),
      D("%hd", "40000", 40000),      // "h" prints a non-negative value unsigned
      D("%hd", "-65541", -65541),    // and a negative one in full
      D("%*d|", "42|", -5, 42),      // a negative width is no fill, not "-"
      D("%0+5d", "+5d", 42),         // flags only in their order
      D("%.0f", "3.", 2.5),          // the point at precision 0, half rounds up
      D("%.1f", "12.4", 12.35),      // half a unit added to the binary value
      D("%e", "0.500000e+00", 0.5),  // below 1 the mantissa lies in (0.1, 1]
      D("%e", "0.500000e-01", 0.05),
      D("%e", "0.000000e+00", -0.0),  // -0 is not below 0
      D("%.2g", "123.46", 123.456),   // %g: precision counts decimals, no trimming
      D("%.2g", "1.23e+08", 1.23e8),
      D("%g", "3.500000", 3.5),
      D("%e", "*.******e***", 1e-310),  // no exponents beyond 308
      D("%lld", "ld", 42LL),            // one size letter
  };
  for (const Difference& d : rows) {
    EXPECT_EQ(d.got, d.system) << "format " << d.format;
    EXPECT_NE(d.printed, d.system) << "format " << d.format << " is no difference";
  }
}

TEST(FormatLanguage, CountsEveryEmittedCharacter) {
  char buffer[64];
  EXPECT_EQ(FormatString(buffer, "%#6x", 255), 8);  // prefix and fill included
  EXPECT_EQ(FormatString(buffer, "%05d|%c", -42, 0), 6);
  EXPECT_STREQ(buffer, "-0042|");
  EXPECT_EQ(FormatString(buffer, ""), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(FormatLanguage, ArgumentsAreTakenInOrder) {
  EXPECT_EQ(Formatted("%s=%*.*f %c%-3d|%e %x", "v", 8, 2, -3.14159, 'q', 7, 12.5, 255),
            "v=   -3.14 q7  |1.250000e+01 ff");
}

struct NumberText {
  std::string expected;
  std::string got;
};

TEST(FormatNumbers, FixedAndExponentTextsByThemselves) {
  char buffer[96];
  EXPECT_EQ(FixedText(1.0, buffer, 2, kSigned), buffer);
  EXPECT_EQ(ExpText(1.0, buffer, 2, kSigned, 0), buffer);
  const NumberText rows[] = {
      {"1.00", FixedText(1.0, buffer, 2, kSigned)},
      {"-1.5", FixedText(-1.5, buffer, 1, kUnsigned)},  // a negative value always shows "-"
      {"+2.000000", FixedText(2.0, buffer, -1, kSignedPlus)},
      {"+0.", FixedText(0.0, buffer, 0, kSignedPlus)},
      {"0.000", FixedText(0.0004, buffer, 3, kSigned)},
      {"0.001", FixedText(0.0005, buffer, 3, kSigned)},
      {"2147483647.000", FixedText(2147483647.0, buffer, 3, kSigned)},
      {"1.23E+03", ExpText(1234.5, buffer, 2, kSigned, 1)},
      {"1.234500e+03", ExpText(1234.5, buffer, -3, kSigned, 0)},
      {"+1.2e+05", ExpText(123456.0, buffer, 1, kSignedPlus, 0)},
      {"0.2e-04", ExpText(2e-5, buffer, 1, kSigned, 0)},
      {"-1.797693e+308", ExpText(-1.7976931348623157e308, buffer, 6, kSigned, 0)},
      {"*.****E***", ExpText(-4.9e-324, buffer, 4, kSigned, 1)},
  };
  for (const NumberText& r : rows) EXPECT_EQ(r.got, r.expected);
}

}  // namespace
