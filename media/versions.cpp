// The versions of the libraries media/ reads and writes with.
#include <string>

#include "cairo_library.h"
#include "ffmpeg_library.h"
#include "jpeg_library.h"
#include "media.h"
#include "png_library.h"
#include "tiff_library.h"

namespace media {
namespace {

// Builds a text report of library versions, loading each library before asking it, since the calls
// go through pointers the load fills. One that cannot be had gives its reason instead, and the
// report goes on. AvVersion unpacks FFmpeg's packed numbers: 0x3C1F66 gives 60.31.102.
std::string AvVersion(unsigned v) {
  return std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xff) + "." +
         std::to_string(v & 0xff);
}

}  // namespace

std::string LibraryVersions() {
  std::string text, error;
  if (LoadPng(error))
    text += std::string("libpng ") + png_get_libpng_ver(nullptr) + "\n";
  else
    text += "libpng: " + error + "\n";
  // The number is a constant from the header compiled against, so it names the API and not the
  // loaded library's release.
  if (LoadJpeg(error))
    text += "libjpeg-turbo (libjpeg API " + std::to_string(JPEG_LIB_VERSION) + ")\n";
  else
    text += "libjpeg-turbo: " + error + "\n";
  if (LoadTiff(error)) {
    // libtiff's text runs over several lines, of which the first has the version.
    std::string tiff = TIFFGetVersion();
    text += tiff.substr(0, tiff.find('\n')) + "\n";
  } else {
    text += "libtiff: " + error + "\n";
  }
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
