// The formatter's engine: reads the format byte by byte, takes each directive's arguments, builds
// its text in the conversion area and emits the field onto the sink.
#include "engine.h"

#include <algorithm>
#include <cstring>

#include "board.h"
#include "format.h"

namespace {

constexpr int kConversionArea = 80;
// The longest precisions whose text, with its terminator, fits the conversion area: sign, ten
// digits, point, digits, zero (fixed); sign, digit, point, digits, "e+308", zero (exponent).
constexpr int kMaxFixedPrecision = 67;
constexpr int kMaxExpPrecision = 71;
constexpr int kDefaultPrecision = 6;

// The engine's one record; set by RunEngine for each call, so nothing carries over.
struct FormatContext {
  const char* format = nullptr;  // the next byte of the format
  va_list args;                  // the next argument slot
  Sink sink = Sink::Buffer;
  char* out = nullptr;         // the buffer sink's output position
  int count = 0;               // characters emitted
  char area[kConversionArea];  // the text of the directive being assembled
};

FormatContext context;

// What the flags, width, precision and size of one directive asked for.
struct Directive {
  bool left = false;       // "-"
  bool alternate = false;  // "#"
  int signMode = kSigned;  // kSignedPlus with "+"
  char fill = ' ';         // "0" with "0"
  int width = -1;          // -1: none
  int precision = -1;      // -1: none
  bool half = false;       // "h"
};

void Emit(char c) {
  if (context.sink == Sink::Buffer)
    *context.out++ = c;
  else
    PutScreenChar(static_cast<unsigned char>(c));
  ++context.count;
}

void EmitText(const char* text) {
  while (*text) Emit(*text++);
}

// Consumes one byte of the format if it is c.
bool Take(char c) {
  if (*context.format != c) return false;
  ++context.format;
  return true;
}

// Decimal digits or "*" (the next argument slot); `none` when neither stands there. Digits beyond
// any sensible count saturate instead of overflowing.
int ReadCount(int none) {
  if (Take('*')) return va_arg(context.args, int);
  if (*context.format < '0' || *context.format > '9') return none;
  int n = 0;
  while (*context.format >= '0' && *context.format <= '9') {
    n = std::min(n * 10 + (*context.format++ - '0'), 100000000);
  }
  return n;
}

// Reads flags, width, precision and size in the language's order; answers the conversion byte,
// not consumed (0 when the format ends inside the directive).
char ReadDirective(Directive& d) {
  d.left = Take('-');
  d.alternate = Take('#');
  if (Take('+')) d.signMode = kSignedPlus;
  if (Take('0')) d.fill = '0';
  d.width = ReadCount(-1);
  if (Take('.')) d.precision = std::max(ReadCount(0), -1);
  if (*context.format == 'l' || *context.format == 'h') d.half = *context.format++ == 'h';
  return *context.format;
}

// Emits the text as a field of the directive's width.
void EmitField(const Directive& d, const char* text) {
  int n = static_cast<int>(d.precision >= 0 ? strnlen(text, d.precision) : std::strlen(text));
  int fill = d.width - n;
  if (d.left) {
    for (int i = 0; i < n; ++i) Emit(text[i]);
    for (int i = 0; i < fill; ++i) Emit(d.fill);
    return;
  }
  if (d.fill == '0' && n > 0 && (text[0] == '-' || text[0] == '+')) {
    Emit(*text++);
    --n;
  }
  for (int i = 0; i < fill; ++i) Emit(d.fill);
  for (int i = 0; i < n; ++i) Emit(text[i]);
}

int FloatPrecision(const Directive& d, int limit) {
  return std::min(d.precision < 0 ? kDefaultPrecision : d.precision, limit);
}

// %g and %G: the fixed form unless it is longer than the precision plus 7 characters. Without a
// precision the default 6 takes part, so %g is %.6g (3.5 stays "3.500000"); comparing with the
// unset -1 instead would send every value to the exponent form. A value the fixed form cannot
// show (not finite, or too large for a 32-bit integer part, whose true fixed text would be longer
// than the limit anyway) takes the exponent form as well.
void GeneralText(const Directive& d, double value, bool upper) {
  int precision = d.precision < 0 ? kDefaultPrecision : d.precision;
  FixedText(value, context.area, FloatPrecision(d, kMaxFixedPrecision), d.signMode);
  bool tooLong = static_cast<int>(std::strlen(context.area)) > precision + 7;
  if (tooLong || !FixedShowable(value, precision))
    ExpText(value, context.area, FloatPrecision(d, kMaxExpPrecision), d.signMode, upper);
}

// Builds the text of one conversion in the conversion area (or points at the %s argument) and
// answers it; null when the byte is no conversion and has been emitted itself.
const char* ConversionText(Directive& d, char conversion) {
  char* area = context.area;
  switch (conversion) {
    case 'd':
    case 'D':
      IntegerText(va_arg(context.args, int), 10, d.signMode, d.half, false, area);
      return area;
    case 'u':
    case 'U':
      IntegerText(va_arg(context.args, int), 10, kUnsigned, d.half, false, area);
      return area;
    case 'o':
    case 'O':
      if (d.alternate) Emit('0');
      IntegerText(va_arg(context.args, int), 8, kUnsigned, d.half, false, area);
      return area;
    case 'x':
    case 'X':
      if (d.alternate) EmitText(conversion == 'x' ? "0x" : "0X");
      IntegerText(va_arg(context.args, int), 16, kUnsigned, d.half, conversion == 'X', area);
      return area;
    case 'c':
    case 'C':
      area[0] = static_cast<char>(va_arg(context.args, int));
      area[1] = 0;
      return area;
    case 's':
    case 'S':
      return va_arg(context.args, const char*);
  }
  // The floating conversions; their precision never cuts the text they built.
  switch (conversion) {
    case 'f':
    case 'F':
      FixedText(va_arg(context.args, double), area, FloatPrecision(d, kMaxFixedPrecision),
                d.signMode);
      break;
    case 'e':
    case 'E':
      ExpText(va_arg(context.args, double), area, FloatPrecision(d, kMaxExpPrecision), d.signMode,
              conversion == 'E');
      break;
    case 'g':
    case 'G':
      GeneralText(d, va_arg(context.args, double), conversion == 'G');
      break;
    default:
      Emit(conversion);  // no field: "%%" emits one "%", "%5y" emits "y"
      return nullptr;
  }
  d.precision = -1;
  return area;
}

// One directive, the format standing after its "%".
void RunDirective() {
  Directive d;
  char conversion = ReadDirective(d);
  // A format that ends inside a directive (a lone "%" at its end) emits nothing for it.
  if (conversion == 0) return;
  ++context.format;
  if (const char* text = ConversionText(d, conversion)) EmitField(d, text);
}

}  // namespace

int RunEngine(Sink sink, char*& out, const char* format, va_list args) {
  context.format = format;
  va_copy(context.args, args);
  context.sink = sink;
  context.out = out;
  context.count = 0;
  while (char c = *context.format++) {
    if (c == '%')
      RunDirective();
    else
      Emit(c);
  }
  va_end(context.args);
  out = context.out;
  return context.count;
}
