// RGB pictures as PNG bytes through libpng.
#include "image_files.h"
#include "png_library.h"

namespace media {

bool EncodeRgbPng(const std::uint8_t* rgb, int width, int height, std::string& png,
                  std::string& error) {
  png.clear();
  if (!LoadPng(error)) return false;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = p ? png_create_info_struct(p) : nullptr;
  // A libpng error in any later call jumps back here with a nonzero value, so this branch also
  // cleans up after a failure halfway through; png may then hold part of a picture.
  if (!p || !info || setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    error = "libpng refused the picture";
    return false;
  }
  // Without captures the lambda converts to the plain function pointer libpng takes; the string
  // reaches it through the io pointer.
  auto append = [](png_structp s, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(s))->append(reinterpret_cast<const char*>(data), n);
  };
  png_set_write_fn(p, &png, append, nullptr);
  png_set_IHDR(p, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(p, info);
  for (int y = 0; y < height; ++y)
    png_write_row(p, const_cast<png_bytep>(rgb + std::size_t(y) * width * 3));
  png_write_end(p, nullptr);
  png_destroy_write_struct(&p, &info);
  return true;
}

}  // namespace media
