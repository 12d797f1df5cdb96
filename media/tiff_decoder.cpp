// TIFF through libtiff: 8- and 16-bit grey and RGB in strips, line by line; other layouts
// (palettes, tiles, YCbCr, other depths) through libtiff's RGBA reader. Held to libtiff's
// single-allocation limit.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "file_limits.h"
#include "image_files.h"
#include "tiff_library.h"

namespace media {
namespace {

// Decodes a TIFF held in memory into the grey frame. DecodeTiff opens it through callbacks that
// read from an Input, the caller's bytes with a read position. ReadImage then looks at the tags,
// begins the frame and takes one of two paths: stored scanlines handed on one by one, or a whole
// RGBA raster. OnError writes into the same string the caller gets, so after a failed call the
// readers pass that string through Explain and put the result back.
struct Input {
  const std::string* bytes;
  toff_t at;
};

// Gives what is left when more is asked for: at position 96 of 100 bytes, a read of 10 copies 4
// and returns 4. At or past the end it returns 0.
tmsize_t Read(thandle_t h, void* into, tmsize_t n) {
  auto* in = static_cast<Input*>(h);
  toff_t left = in->at < in->bytes->size() ? in->bytes->size() - in->at : 0;
  tmsize_t k = std::min<toff_t>(left, toff_t(n));
  std::memcpy(into, in->bytes->data() + in->at, std::size_t(k));
  in->at += toff_t(k);
  return k;
}
tmsize_t Write(thandle_t, void*, tmsize_t) {
  return 0;
}
// The position is not held to the size here; Read applies that bound. The offset is unsigned, so a
// step backwards arrives wrapped and the addition wraps it back.
toff_t Seek(thandle_t h, toff_t offset, int whence) {
  auto* in = static_cast<Input*>(h);
  toff_t base = whence == SEEK_CUR ? in->at : whence == SEEK_END ? in->bytes->size() : 0;
  in->at = base + offset;
  return in->at;
}
int Close(thandle_t) {
  return 0;
}
toff_t Size(thandle_t h) {
  return static_cast<Input*>(h)->bytes->size();
}
// Zero tells libtiff that no mapping is to be had, so it fetches the data through Read and Seek.
int Map(thandle_t, void**, toff_t*) {
  return 0;
}
void Unmap(thandle_t, void*, toff_t) {}

// The first error becomes the reason; warnings are dropped.
int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* error = static_cast<std::string*>(user);
  // Text already in the string is kept, so DecodeTiff must be given an empty one for libtiff's
  // reason to get through. Returning 1 marks the message as handled, and libtiff then skips its
  // global handler.
  if (!error->empty()) return 1;
  char message[512];
  std::vsnprintf(message, sizeof message, format, args);
  std::string text = message;
  if (text.rfind("image: ", 0) == 0) text.erase(0, 7);  // the name this decoder opens it by
  *error = (module && std::strcmp(module, "image") != 0 ? std::string(module) + ": " : "") + text;
  return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

// Why a read failed, in the file's terms: the first strip (or tile) that reaches past the end of
// the file, else libtiff's reason without its internal state (" at scanline 4294967295").
std::string Explain(TIFF* tif, toff_t fileSize, std::string reason) {
  bool tiled = TIFFIsTiled(tif) != 0;
  std::uint32_t parts = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  for (std::uint32_t k = 0; k < parts; ++k) {
    std::uint64_t at = TIFFGetStrileOffset(tif, k), bytes = TIFFGetStrileByteCount(tif, k);
    // Subtracting instead of adding keeps a huge offset or count from wrapping past the test. In a
    // file of 1000 bytes, a strip at 900 with 200 bytes fails, as 200 > 100, and is reported as
    // bytes 900 to 1100.
    if (at <= fileSize && bytes <= fileSize - at) continue;
    return std::string(tiled ? "tile " : "strip ") + std::to_string(k) +
           " is cut short: it takes bytes " + std::to_string(at) + " to " +
           std::to_string(at + bytes) + ", the file has " + std::to_string(fileSize);
  }
  for (const char* internal : {" at scanline 4294967295", " at row 4294967295"}) {
    size_t found = reason.find(internal);
    if (found != std::string::npos) reason.erase(found, std::strlen(internal));
  }
  return reason;
}

// T must be exactly the type libtiff stores for the tag (32 bits for the width, 16 for the sample
// depth): the value is written through a variadic argument, which the compiler cannot check.
template <typename T>
T Tag(TIFF* tif, ttag_t tag, T fallback) {
  T v = fallback;
  return TIFFGetFieldDefaulted(tif, tag, &v) == 1 ? v : fallback;
}

// Grey or RGB, 8 or 16 bits, in strips with the samples of a pixel together.
bool ReadScanlines(TIFF* tif, toff_t size, GreyFrame& frame, int channels, int bits, bool inverted,
                   std::string& error) {
  // Rounded up to whole 16-bit units, so a line of 5 bytes gets 3. The element type aligns the row
  // for 16-bit samples; 8-bit ones use the same memory.
  std::vector<std::uint16_t> row((TIFFScanlineSize(tif) + 1) / 2);
  // Starts at row 0 even if the frame needs only later rows, because compressed strips decode in
  // sequence. Rows after the last one needed are not asked for.
  for (int y = 0; y <= frame.LastRow(); ++y) {
    if (TIFFReadScanline(tif, row.data(), std::uint32_t(y), 0) < 0) {
      error = "row " + std::to_string(y) + ": " + Explain(tif, size, error);
      return false;
    }
    frame.Row(y, row.data(), channels, bits, inverted);
  }
  return true;
}

// Every other layout through libtiff's own conversion to 8-bit RGBA.
bool ReadRgba(TIFF* tif, toff_t size, GreyFrame& frame, std::uint32_t width, std::uint32_t height,
              std::string& error) {
  // The raster is allocated here, outside the limit set on libtiff, so it is held to the same
  // bound: 10000 x 10000 pixels would take 400,000,000 bytes. The cast comes first so that the
  // product is not formed in 32 bits.
  if (std::size_t(width) * height * 4 > kMaxDecoderBytes) {
    error = "this layout needs more than " + std::to_string(kMaxDecoderBytes >> 20) + " MiB";
    return false;
  }
  std::vector<std::uint32_t> raster(std::size_t(width) * height);
  // Top-left orientation puts the image's first row first, as the loop below counts them;
  // libtiff's plain RGBA call starts at the bottom.
  if (!TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
    error = Explain(tif, size, error.empty() ? "cannot decode the image" : error);
    return false;
  }
  std::vector<std::uint8_t> row(std::size_t(width) * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t p = raster[std::size_t(y) * width + x];
      row[3 * x] = TIFFGetR(p), row[3 * x + 1] = TIFFGetG(p), row[3 * x + 2] = TIFFGetB(p);
    }
    frame.Row(int(y), row.data(), 3, 8);
  }
  return true;
}

bool ReadImage(TIFF* tif, toff_t size, GreyFrame& frame, std::string& error) {
  auto width = Tag<std::uint32_t>(tif, TIFFTAG_IMAGEWIDTH, 0);
  auto height = Tag<std::uint32_t>(tif, TIFFTAG_IMAGELENGTH, 0);
  if (!frame.Begin(width, height, error)) return false;
  int bits = Tag<std::uint16_t>(tif, TIFFTAG_BITSPERSAMPLE, 1);
  int channels = Tag<std::uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  int photometric = Tag<std::uint16_t>(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  int planar = Tag<std::uint16_t>(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  int format = Tag<std::uint16_t>(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
  bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  // Two grey or four RGB channels mean one extra sample per pixel, which stays in the row and is
  // covered by the channel count. A 1-bit image, or RGB in separate planes, goes to ReadRgba.
  bool plain = (bits == 8 || bits == 16) && format == SAMPLEFORMAT_UINT && !TIFFIsTiled(tif) &&
               planar == PLANARCONFIG_CONTIG &&
               ((grey && channels >= 1 && channels <= 2) ||
                (photometric == PHOTOMETRIC_RGB && channels >= 3 && channels <= 4));
  if (plain)
    return ReadScanlines(tif, size, frame, channels, bits, photometric == PHOTOMETRIC_MINISWHITE,
                         error);
  return ReadRgba(tif, size, frame, width, height, error);
}

}  // namespace

bool DecodeTiff(const std::string& bytes, GreyFrame& frame, std::string& error) {
  if (!LoadTiff(error)) return false;
  // Faults reach the reason through the handlers of each open, never standard error.
  static const bool quiet = (TIFFSetErrorHandler(nullptr), TIFFSetWarningHandler(nullptr), true);
  (void)quiet;
  // libtiff keeps the addresses of this and of the error string, so both must live until
  // TIFFClose.
  Input in{&bytes, 0};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxDecoderBytes));
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &error);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, nullptr);
  // The name is the one OnError strips from messages; "m" turns memory mapping off. The options
  // are needed only during the open and can be freed straight after it.
  TIFF* tif =
      TIFFClientOpenExt("image", "rm", &in, Read, Write, Seek, Close, Size, Map, Unmap, options);
  TIFFOpenOptionsFree(options);
  if (!tif) {
    if (error.empty()) error = "not a readable TIFF file";
    return false;
  }
  bool ok = ReadImage(tif, bytes.size(), frame, error);
  TIFFClose(tif);
  return ok;
}

}  // namespace media
