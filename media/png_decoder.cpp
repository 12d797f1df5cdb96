// PNG through libpng: every colour type and depth, interlaced or not, held to its limits.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "file_limits.h"
#include "image_files.h"
#include "png_library.h"

namespace media {
namespace {

struct Input {
  const std::string* bytes;
  std::size_t at;
  std::string* error;
};

// The reason for a file that ends too soon: the chunk it ends in, when one is being read. (The
// text is in a plain array: png_error jumps out of this function.)
void EndsEarly(png_structp png) {
  png_uint_32 type = png_get_io_chunk_type(png);
  char name[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
  bool chunk = (png_get_io_state(png) & PNG_IO_CHUNK_DATA) != 0 &&
               std::all_of(name, name + 4, [](char c) { return std::isalpha(uint8_t(c)); });
  char why[48] = "the file ends early";
  if (chunk) std::snprintf(why, sizeof why, "the file ends inside its %s chunk", name);
  png_error(png, why);
}

void ReadBytes(png_structp png, png_bytep into, png_size_t n) {
  auto* in = static_cast<Input*>(png_get_io_ptr(png));
  if (in->bytes->size() - in->at < n) EndsEarly(png);
  std::memcpy(into, in->bytes->data() + in->at, n);
  in->at += n;
}

// libpng's faults become the reason (instead of lines on standard error).
void Error(png_structp png, png_const_charp message) {
  *static_cast<Input*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}
void Warning(png_structp, png_const_charp) {}

// Reads the image after its header (GreyFrame::Begin refuses a side above kMaxSide before any row
// is allocated): expanded to 8 or 16 bits per sample (16 in host order),
// palettes to RGB; the rows of the frame's region are kept, the others read through one row.
// The row buffers live outside the function libpng may jump out of.
struct Rows {
  std::vector<std::uint16_t> kept, scratch;  // 16-bit words: aligned for 16-bit rows
};

bool ReadRows(png_structp png, png_infop info, GreyFrame& frame, Rows& rows, std::string& error) {
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (!frame.Begin(width, height, error)) return false;
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_bit_depth(png, info) == 16) png_set_swap(png);
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  int channels = png_get_channels(png, info), bits = png_get_bit_depth(png, info);
  std::size_t rowBytes = png_get_rowbytes(png, info);
  int first = frame.FirstRow(), count = frame.LastRow() - first + 1;
  if (rowBytes * (count + 1) > kMaxDecoderBytes) {
    error = "its rows need more than " + std::to_string(kMaxDecoderBytes >> 20) + " MiB";
    return false;
  }
  rows.kept.resize((rowBytes * count + 1) / 2);
  rows.scratch.resize((rowBytes + 1) / 2);
  auto* base = reinterpret_cast<png_bytep>(rows.kept.data());
  auto* scratch = reinterpret_cast<png_bytep>(rows.scratch.data());
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) {
      int k = static_cast<int>(y) - first;
      bool keep = k >= 0 && k < count;
      png_read_row(png, keep ? base + rowBytes * k : scratch, nullptr);
    }
  png_read_end(png, nullptr);
  for (int k = 0; k < count; ++k) frame.Row(first + k, base + rowBytes * k, channels, bits);
  return true;
}

}  // namespace

bool DecodePng(const std::string& bytes, GreyFrame& frame, std::string& error) {
  if (!LoadPng(error)) return false;
  Input in{&bytes, 0, &error};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, Error, Warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "out of memory";
    return false;
  }
  Rows rows;
  bool ok = false;
  if (!setjmp(png_jmpbuf(png))) {
    png_set_read_fn(png, &in, ReadBytes);
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, 1 << 20);
    // The chunk limit only warns: libpng still takes the memory a text, palette or calibration
    // chunk declares (2 GiB for a length near 2^31) before it finds the file shorter. None of
    // them changes the grey frame, so every ancillary chunk but tRNS is skipped unread.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    ok = ReadRows(png, info, frame, rows, error);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace media
