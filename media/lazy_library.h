// Libraries opened on first use: FFmpeg's (video), Cairo (pictures), libtiff (TIFF images), Aravis
// (GenICam cameras) and SDL2 (the window) are large or bring many libraries of their own, and
// libpng, libjpeg, libnetpbm (image files) and libxxhash (fingerprints) each cost a run's start
// some 40 us or more to load; a run needs few of them, so the program is not linked against any. The functions used of such a
// library are one list; each becomes a pointer of the function's own type, with the function's own
// name, in the namespace of the code that calls it (so that the calls read as usual), filled in by
// LoadFunctions before the first call:
//
//   #define ZK_CAIRO_FUNCTIONS(X) X(cairo_create) X(cairo_destroy) ...
//   ZK_CAIRO_FUNCTIONS(ZK_LAZY_EXTERN)   // in a header: the declarations
//   ZK_CAIRO_FUNCTIONS(ZK_LAZY_POINTER)  // in one file: the pointers
//   LoadFunctions({"libcairo.so.2"}, {ZK_CAIRO_FUNCTIONS(ZK_LAZY_ENTRY)});
//
// Each library's list and loader: ffmpeg_library.h, cairo_library.h, tiff_library.h,
// aravis_library.h, sdl_library.h, png_library.h, jpeg_library.h, netpbm_library.h and
// xxhash_library.h (media/).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#define ZK_LAZY_EXTERN(name) extern decltype(&::name) name;
#define ZK_LAZY_POINTER(name) decltype(&::name) name = nullptr;
#define ZK_LAZY_ENTRY(name) {#name, reinterpret_cast<void**>(&name)},

namespace media {

// Opens the libraries (by their file names) and finds each function in one of them. Answers ""
// when all were found, else why not ("cannot load libcairo.so.2: ...").
std::string LoadFunctions(std::initializer_list<const char*> libraries,
                          std::initializer_list<std::pair<const char*, void**>> functions);

// The answer of a loader, kept: the libraries are opened once.
template <typename Load>
bool LoadOnce(Load load, std::string& error) {
  static const std::string failed = load();
  error = failed;
  return failed.empty();
}

}  // namespace media
