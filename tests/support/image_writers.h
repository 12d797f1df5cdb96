// Test images written with the same libraries the loaders read them with (libpng, libjpeg-turbo,
// libtiff) and PGM/PPM bytes, all made from one 8-bit grey picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using GreyPixels = std::vector<std::uint8_t>;

// Interleaved samples: channels 1 (grey), 2 (grey, alpha), 3 (RGB), 4 (RGBA); bits 1 to 16.
struct TestImage {
  int width = 0, height = 0, channels = 1, bits = 8;
  std::vector<std::uint16_t> samples;
};

// The grey picture in the given layout: every colour channel equal to the grey, alpha opaque,
// 16 bits as v * 257, fewer than 8 bits as the nearest of the depth's levels.
TestImage FromGrey(const GreyPixels& grey, int width, int height, int channels, int bits);
// The 8-bit grey picture a TestImage of fewer than 8 bits stands for (levels spread to 0..255).
GreyPixels Expanded(const TestImage& image);

bool WritePng(const std::string& path, const TestImage& image, bool interlaced = false);
bool WritePalettePng(const std::string& path, const GreyPixels& grey, int width, int height);
bool WriteJpeg(const std::string& path, const GreyPixels& grey, int width, int height, bool colour,
               int quality, bool progressive = false);
bool WriteTiff(const std::string& path, const TestImage& image, bool compressed = false);
// A binary PGM (1 channel) or PPM (3 channels), maxval 255 or 65535 by the image's bits.
std::string PnmBytes(const TestImage& image);
// Writes bytes into a file.
void WriteBytes(const std::string& path, const std::string& bytes);
