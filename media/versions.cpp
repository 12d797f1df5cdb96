// The versions of the libraries media/ reads and writes with.
#include <cairo.h>
#include <png.h>
#include <tiffio.h>

#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>

#include "media.h"

namespace media {
namespace {

std::string AvVersion(unsigned v) {
  return std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xff) + "." +
         std::to_string(v & 0xff);
}

}  // namespace

std::string LibraryVersions() {
  std::string tiff = TIFFGetVersion();
  tiff = tiff.substr(0, tiff.find('\n'));
  return std::string("libpng ") + png_get_libpng_ver(nullptr) + "\n" +
         "libjpeg-turbo (libjpeg API " + std::to_string(JPEG_LIB_VERSION) + ")\n" + tiff + "\n" +
         "libavformat " + AvVersion(avformat_version()) + "\n" + "libavcodec " +
         AvVersion(avcodec_version()) + "\n" + "libavdevice " + AvVersion(avdevice_version()) +
         "\n" + "libswscale " + AvVersion(swscale_version()) + "\n" + "cairo " +
         cairo_version_string() + "\n";
}

}  // namespace media
