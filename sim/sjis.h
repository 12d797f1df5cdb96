// Shift-JIS (CP932) text on the board: conversion to and from UTF-8 and decoding of single
// characters for the glyph renderer, through glibc's iconv.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// Whether byte b starts a two-byte Shift-JIS character.
constexpr bool IsSjisLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::string SjisToUtf8(std::string_view sjis);  // undecodable bytes become U+FFFD
std::string Utf8ToSjis(std::string_view utf8);  // characters without a CP932 form become '?'
// The Unicode code point of one Shift-JIS character (one or two bytes); 0xFFFD when invalid.
char32_t SjisCodePoint(std::string_view character);
// A Shift-JIS text without the half- and full-width spaces around it (a label as one reads it).
std::string TrimSpaces(std::string sjis);

}  // namespace sim
