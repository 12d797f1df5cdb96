// The versions of the libraries media/ reads and writes with.
#include <png.h>
#include <tiffio.h>

#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <string>

#include "cairo_library.h"
#include "ffmpeg_library.h"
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
  std::string text = std::string("libpng ") + png_get_libpng_ver(nullptr) + "\n" +
                     "libjpeg-turbo (libjpeg API " + std::to_string(JPEG_LIB_VERSION) + ")\n" +
                     tiff + "\n";
  std::string error;
  if (LoadFfmpeg(error))
    text += "libavformat " + AvVersion(avformat_version()) + "\n" + "libavcodec " +
            AvVersion(avcodec_version()) + "\n" + "libavdevice " + AvVersion(avdevice_version()) +
            "\n" + "libswscale " + AvVersion(swscale_version()) + "\n";
  else
    text += "FFmpeg: " + error + "\n";
  if (LoadCairo(error))
    text += std::string("cairo ") + cairo_version_string() + "\n";
  else
    text += "cairo: " + error + "\n";
  return text;
}

}  // namespace media
