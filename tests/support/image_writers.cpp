// Test image writers.
#include "image_writers.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>

// Spreads one 8-bit grey picture into various sample layouts and encodes them as PNG, JPEG, TIFF
// or PNM. A TestImage holds one 16-bit entry per sample whatever its depth, and the writers taking
// one narrow the entries to bytes unless the depth is 16. The palette and JPEG writers start from
// the grey picture directly. The PNG, JPEG and TIFF writers answer false when the file cannot be
// opened.
TestImage FromGrey(const GreyPixels& grey, int width, int height, int channels, int bits) {
  TestImage t{width, height, channels, bits, {}};
  int levels = (1 << std::min(bits, 8)) - 1;
  for (std::uint8_t g : grey) {
    // Multiplying by 257 repeats the byte, so 255 becomes 65535 exactly. Below 8 bits the value is
    // rounded to the nearest level: at 4 bits grey 100 gives 100 * 15 / 255 = 5.88, stored as 6.
    std::uint16_t v = bits == 16 ? g * 257 : bits < 8 ? std::lround(g * levels / 255.0) : g;
    int colours = channels >= 3 ? 3 : 1;
    for (int c = 0; c < colours; ++c) t.samples.push_back(v);
    // Opaque is the largest value of the image's own depth, for example 15 at 4 bits.
    if (channels == 2 || channels == 4) t.samples.push_back(bits == 16 ? 65535 : (1 << bits) - 1);
  }
  return t;
}

// Takes the first sample of each pixel, stepping over the other channels. At 1, 2 and 4 bits 255
// divides evenly by the top level, so nothing is lost: a 4-bit 6 becomes 6 * 255 / 15 = 102.
GreyPixels Expanded(const TestImage& t) {
  GreyPixels g;
  int levels = (1 << t.bits) - 1;
  for (size_t i = 0; i < t.samples.size(); i += t.channels)
    g.push_back(static_cast<std::uint8_t>(t.samples[i] * 255 / levels));
  return g;
}

bool WritePng(const std::string& path, const TestImage& t, bool interlaced) {
  // Indexed by channel count, 1 to 4; entry 0 only fills the gap.
  static const int kTypes[5] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                                PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, t.width, t.height, t.bits, kTypes[t.channels],
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The rows below carry one sample per byte; packing lets libpng squeeze them to the file's bit
  // depth.
  if (t.bits < 8) png_set_packing(png);
  // PNG stores 16-bit samples high byte first, and the swap turns the little-endian samples in
  // memory round.
  if (t.bits == 16) png_set_swap(png);
  // Gives 7 passes for Adam7 and 1 otherwise. Every pass is handed all full rows, and libpng picks
  // the pixels belonging to that pass.
  int passes = png_set_interlace_handling(png);
  std::vector<std::uint8_t> bytes;
  size_t rowSamples = size_t(t.width) * t.channels;
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < t.height; ++y) {
      const std::uint16_t* s = &t.samples[y * rowSamples];
      if (t.bits == 16) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(s));
      } else {
        bytes.assign(s, s + rowSamples);
        png_write_row(png, bytes.data());
      }
    }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a write that fails this late still makes the answer false.
  return std::fclose(f) == 0;
}

bool WritePalettePng(const std::string& path, const GreyPixels& grey, int width, int height) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  // Entry i is the grey i, so the grey bytes can be written unchanged as palette indices.
  for (int i = 0; i < 256; ++i) palette[i] = {png_byte(i), png_byte(i), png_byte(i)};
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, &grey[size_t(y) * width]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

bool WriteJpeg(const std::string& path, const GreyPixels& grey, int width, int height, bool colour,
               int quality, bool progressive) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  // The error manager must be in place before jpeg_create_compress, which already reports its
  // errors through it.
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = width;
  c.image_height = height;
  c.input_components = colour ? 3 : 1;
  c.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
  // The defaults depend on in_color_space, so that is set first; quality and progression come
  // afterwards because they override defaults.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(size_t(width) * c.input_components);
  for (int y = 0; y < height; ++y) {
    // Repeats the grey in each component: in colour, pixel x = 1 fills bytes 3 to 5 of the row.
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < c.input_components; ++k)
        row[x * c.input_components + k] = grey[size_t(y) * width + x];
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

bool WriteTiff(const std::string& path, const TestImage& t, bool compressed) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, t.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, t.height);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, t.channels);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, t.bits);
  // Contiguous layout matches the interleaved samples, so one scanline call writes a whole row
  // with all its channels.
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
               t.channels >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compressed ? COMPRESSION_LZW : COMPRESSION_NONE);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
  if (t.channels == 2 || t.channels == 4) {
    // Declares the sample after the colours as alpha not multiplied into them. The tag takes a
    // count and a pointer to that many 16-bit values.
    std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  size_t rowSamples = size_t(t.width) * t.channels;
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < t.height; ++y) {
    const std::uint16_t* s = &t.samples[y * rowSamples];
    if (t.bits == 16) {
      TIFFWriteScanline(tif, const_cast<std::uint16_t*>(s), y, 0);
    } else {
      bytes.assign(s, s + rowSamples);
      TIFFWriteScanline(tif, bytes.data(), y, 0);
    }
  }
  TIFFClose(tif);
  return true;
}

std::string PnmBytes(const TestImage& t) {
  std::string s = std::string(t.channels == 3 ? "P6" : "P5") + "\n" + std::to_string(t.width) +
                  " " + std::to_string(t.height) + "\n" + (t.bits == 16 ? "65535" : "255") + "\n";
  for (std::uint16_t v : t.samples) {
    // PNM wants the high byte first, whatever the host's order: 258 is written as 1, then 2.
    if (t.bits == 16) s += char(v >> 8);
    s += char(v & 0xff);
  }
  return s;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
