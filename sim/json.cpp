// JSON strings and numbers.
#include "json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sim {

std::string JsonQuote(std::string_view utf8) {
  std::string out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20 and
  // escaped.
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + '"';
}

std::string JsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  std::string s(text, ec == std::errc() ? end : text);
  // The value 3 is written as "3" and becomes "3.0"; "1e+30" already reads as a real number and
  // stays.
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

}  // namespace sim
