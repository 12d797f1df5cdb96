// Opening libraries on first use (dlopen) and finding their functions (dlsym); the loaders of
// FFmpeg's libraries, Cairo, libtiff, Aravis, libpng, libjpeg, libnetpbm and libxxhash; Cairo's
// pictures as PNG bytes.
#include "lazy_library.h"

#include <dlfcn.h>

#include <vector>

#include "aravis_library.h"
#include "cairo_library.h"
#include "ffmpeg_library.h"
#include "jpeg_library.h"
#include "netpbm_library.h"
#include "png_library.h"
#include "tiff_library.h"
#include "xxhash_library.h"

namespace media {

// Stops at the first library or function that is missing. Pointers found before that stay set, so
// callers must go by the answer, not by whether a pointer is null.
std::string LoadFunctions(std::initializer_list<const char*> libraries,
                          std::initializer_list<std::pair<const char*, void**>> functions) {
  // The handles are never closed, because the function pointers lead into these libraries for the
  // rest of the run.
  std::vector<void*> handles;
  for (const char* name : libraries) {
    // The library's own calls are bound when first made, as at a program's start: a run that
    // reads one PGM binds some 200 of libnetpbm's that it never makes otherwise (0.02 ms).
    void* handle = dlopen(name, RTLD_LAZY | RTLD_GLOBAL);
    if (!handle) return std::string("cannot load ") + name + ": " + dlerror();
    handles.push_back(handle);
  }
  for (const auto& [name, pointer] : functions) {
    // The libraries are asked in the order given and the first that has the name wins. After the
    // loop the pointer is null only if none had it.
    for (void* handle : handles)
      if ((*pointer = dlsym(handle, name))) break;
    // Names the first library of the list, even when several were searched.
    if (!*pointer) return std::string("cannot find ") + name + " in " + *libraries.begin();
  }
  return "";
}

// The pointers are null until their library's loader has succeeded, so a call made before that
// goes through a null pointer.
ZK_FFMPEG_FUNCTIONS(ZK_LAZY_POINTER)
ZK_CAIRO_FUNCTIONS(ZK_LAZY_POINTER)
ZK_TIFF_FUNCTIONS(ZK_LAZY_POINTER)
ZK_ARAVIS_FUNCTIONS(ZK_LAZY_POINTER)
ZK_PNG_FUNCTIONS(ZK_LAZY_POINTER)
ZK_JPEG_FUNCTIONS(ZK_LAZY_POINTER)
ZK_NETPBM_FUNCTIONS(ZK_LAZY_POINTER)
ZK_XXHASH_FUNCTIONS(ZK_LAZY_POINTER)

namespace {

// A library's file name from the major version its headers are of ("libavcodec.so.59").
std::string SharedName(const std::string& name, int major) {
  return std::string(name) + ".so." + std::to_string(major);
}

}  // namespace

bool LoadFfmpeg(std::string& error) {
  // Each lambda has a type of its own, so each loader gets its own LoadOnce and its own kept
  // answer. A failure is kept as well: later calls repeat the reason without trying again. Success
  // sets `error` to "".
  return LoadOnce(
      [] {
        // The versions come from the headers that also give the pointers their types, so that
        // calls and structures fit the library opened. The strings are named because LoadFunctions
        // gets only their c_str() pointers.
        std::string avutil = SharedName("libavutil", LIBAVUTIL_VERSION_MAJOR),
                    avcodec = SharedName("libavcodec", LIBAVCODEC_VERSION_MAJOR),
                    avformat = SharedName("libavformat", LIBAVFORMAT_VERSION_MAJOR),
                    avdevice = SharedName("libavdevice", LIBAVDEVICE_VERSION_MAJOR),
                    swscale = SharedName("libswscale", LIBSWSCALE_VERSION_MAJOR);
        return LoadFunctions(
            {avutil.c_str(), avcodec.c_str(), avformat.c_str(), avdevice.c_str(), swscale.c_str()},
            {ZK_FFMPEG_FUNCTIONS(ZK_LAZY_ENTRY)});
      },
      error);
}

// The version in the name is written out here, as for libtiff and libnetpbm, so it must be kept in
// step with the headers by hand.
bool LoadCairo(std::string& error) {
  return LoadOnce(
      [] { return LoadFunctions({"libcairo.so.2"}, {ZK_CAIRO_FUNCTIONS(ZK_LAZY_ENTRY)}); }, error);
}

// Calls Cairo through the lazy pointers, so LoadCairo must have succeeded first. The surface stays
// the caller's to destroy.
bool SurfacePng(cairo_surface_t* surface, std::string& png, std::string& error) {
  png.clear();
  // Cairo hands over the file in pieces, so each is appended. The lambda captures nothing, as it
  // must to become a C function pointer; the string reaches it through `closure`.
  auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_status_t status = cairo_surface_write_to_png_stream(surface, append, &png);
  // After a failure `png` may hold the pieces written so far and is not to be used.
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot encode a PNG: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

bool LoadTiff(std::string& error) {
  return LoadOnce(
      [] { return LoadFunctions({"libtiff.so.6"}, {ZK_TIFF_FUNCTIONS(ZK_LAZY_ENTRY)}); }, error);
}

bool LoadAravis(std::string& error) {
  return LoadOnce(
      [] {
        // The interface version is part of the library's name and the number after .so is fixed at
        // 0: headers of 0.8 give "libaravis-0.8.so.0".
        std::string aravis = SharedName("libaravis-" + std::to_string(ARAVIS_MAJOR_VERSION) + "." +
                                            std::to_string(ARAVIS_MINOR_VERSION),
                                        0);
        return LoadFunctions({aravis.c_str()}, {ZK_ARAVIS_FUNCTIONS(ZK_LAZY_ENTRY)});
      },
      error);
}

bool LoadPng(std::string& error) {
  return LoadOnce(
      [] {
        // The number appears twice in the name: with both macros at 16 it is "libpng16.so.16".
        std::string png =
            SharedName("libpng" + std::to_string(PNG_LIBPNG_VER_DLLNUM), PNG_LIBPNG_VER_SONUM);
        return LoadFunctions({png.c_str()}, {ZK_PNG_FUNCTIONS(ZK_LAZY_ENTRY)});
      },
      error);
}

bool LoadJpeg(std::string& error) {
  return LoadOnce(
      [] {
        std::string jpeg = SharedName("libjpeg", JPEG_LIB_VERSION);
        return LoadFunctions({jpeg.c_str()}, {ZK_JPEG_FUNCTIONS(ZK_LAZY_ENTRY)});
      },
      error);
}

bool LoadNetpbm(std::string& error) {
  return LoadOnce(
      [] { return LoadFunctions({"libnetpbm.so.11"}, {ZK_NETPBM_FUNCTIONS(ZK_LAZY_ENTRY)}); },
      error);
}

bool LoadXxhash(std::string& error) {
  return LoadOnce(
      [] {
        std::string xxhash = SharedName("libxxhash", XXH_VERSION_MAJOR);
        return LoadFunctions({xxhash.c_str()}, {ZK_XXHASH_FUNCTIONS(ZK_LAZY_ENTRY)});
      },
      error);
}

}  // namespace media
