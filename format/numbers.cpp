// The number texts of the engine: integers in three bases, FixedText and ExpText.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine.h"
#include "format.h"

namespace {

constexpr double kLargestIntegerPart = 2147483648.0;  // 2^31: the first that does not fit
constexpr int kLargestExponent = 308;

// Half a unit of the last place shown: 0.5 x 10^-precision.
double HalfUnit(int precision) {
  return 0.5 * std::pow(10.0, -precision);
}

// The sign of FixedText and ExpText: "-" below 0, "+" otherwise in sign mode 2 (0 included).
char* WriteSign(double value, char* out, int signMode) {
  if (value < 0)
    *out++ = '-';
  else if (signMode == kSignedPlus)
    *out++ = '+';
  return out;
}

// The digits of n in base 8, 10 or 16, most significant first ("0" for 0); answers the end.
char* WriteDigits(char* out, std::uint32_t n, int base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char reversed[12];
  int count = 0;
  do {
    reversed[count++] = digits[n % base];
    n /= base;
  } while (n != 0);
  while (count > 0) *out++ = reversed[--count];
  return out;
}

// `precision` digits of a fraction in [0, 1): each is the integer part of ten times what is left.
char* WriteFraction(char* out, double fraction, int precision) {
  for (int i = 0; i < precision; ++i) {
    fraction *= 10;
    int digit = std::min(static_cast<int>(fraction), 9);
    *out++ = static_cast<char>('0' + digit);
    fraction -= digit;
  }
  return out;
}

// Not finite: "inf" or "nan" after the sign, in the case asked for.
void NonFiniteText(double value, char* out, bool upper) {
  const char* word = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
  while (*word) *out++ = *word++;
  *out = 0;
}

// A value the text cannot show: from the buffer's first byte and without a sign, "*.", one "*"
// per digit and, for the exponent form, the letter and "***".
void AsteriskText(char* buffer, int precision, const char* exponent) {
  char* out = buffer;
  *out++ = '*';
  *out++ = '.';
  for (int i = 0; i < precision; ++i) *out++ = '*';
  while (*exponent) *out++ = *exponent++;
  *out = 0;
}

// The exponent part: the letter, its sign, two digits or three from 100 on.
char* WriteExponent(char* out, int exponent, bool upper) {
  *out++ = upper ? 'E' : 'e';
  *out++ = exponent < 0 ? '-' : '+';
  int magnitude = std::abs(exponent);
  if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

}  // namespace

void IntegerText(std::int32_t value, int base, int signMode, bool half, bool upper, char* out) {
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (signMode != kUnsigned && value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;  // the full 32-bit magnitude, also with "h"
  } else if (half) {
    magnitude &= 0xFFFF;
  }
  if (signMode == kSignedPlus && value > 0) *out++ = '+';
  *WriteDigits(out, magnitude, base, upper) = 0;
}

bool FixedShowable(double value, int precision) {
  if (precision < 0) precision = 6;
  return std::isfinite(value) && std::fabs(value) + HalfUnit(precision) < kLargestIntegerPart;
}

char* FixedText(double value, char* buffer, int precision, int signMode) {
  if (precision < 0) precision = 6;
  char* out = WriteSign(value, buffer, signMode);
  if (!std::isfinite(value)) {
    NonFiniteText(value, out, false);
    return buffer;
  }
  if (!FixedShowable(value, precision)) {
    AsteriskText(buffer, precision, "");
    return buffer;
  }
  double rounded = std::fabs(value) + HalfUnit(precision);
  auto integer = static_cast<std::uint32_t>(rounded);
  out = WriteDigits(out, integer, 10, false);
  *out++ = '.';  // also at precision 0
  *WriteFraction(out, rounded - integer, precision) = 0;
  return buffer;
}

char* ExpText(double value, char* buffer, int precision, int signMode, int upperCase) {
  if (precision < 0) precision = 6;
  bool upper = upperCase == 1;
  char* out = WriteSign(value, buffer, signMode);
  if (!std::isfinite(value)) {
    NonFiniteText(value, out, upper);
    return buffer;
  }
  // The exponent is the decimal logarithm cut toward zero, so below 1 the mantissa lies in
  // (0.1, 1]: 0.05 is 0.5e-01.
  double magnitude = std::fabs(value);
  int exponent = 0;
  double mantissa = 0;
  if (magnitude != 0) {
    double logarithm = std::log10(magnitude);
    exponent = static_cast<int>(logarithm);
    mantissa = std::pow(10.0, logarithm - exponent);
  }
  if (std::abs(exponent) > kLargestExponent) {
    AsteriskText(buffer, precision, upper ? "E***" : "e***");
    return buffer;
  }
  double rounded = mantissa + HalfUnit(precision);
  // A mantissa that rounds up to ten is carried into the exponent: 9.9999999 is 1.000000e+01.
  if (rounded >= 10) {
    mantissa /= 10;
    ++exponent;
    rounded = mantissa + HalfUnit(precision);
  }
  auto lead = static_cast<int>(rounded);
  *out++ = static_cast<char>('0' + lead);
  *out++ = '.';
  out = WriteFraction(out, rounded - lead, precision);
  *WriteExponent(out, exponent, upper) = 0;
  return buffer;
}
