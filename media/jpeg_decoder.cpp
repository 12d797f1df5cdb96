// JPEG through libjpeg-turbo: grey and colour, held to a frame's worth of memory; a file whose
// data the library finds corrupt is refused rather than measured with filled-in rows.
#include <csetjmp>

#include "jpeg_library.h"
// jerror.h after jpeglib.h.
#include <jerror.h>

#include "file_limits.h"
#include "image_files.h"

namespace media {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  std::string* error;
  int warnings;
};

void Exit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
  char message[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, message);
  // Beyond the memory limit the library asks for a backing store, which it does not have.
  *e->error = cinfo->err->msg_code == JERR_NO_BACKING_STORE
                  ? "the image needs more than " + std::to_string(kMaxDecoderBytes >> 20) + " MiB"
                  : std::string(message);
  std::longjmp(e->jump, 1);
}

// Warnings (level -1) say the data is corrupt; trace messages are dropped.
void Message(j_common_ptr cinfo, int level) {
  auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (level >= 0 || e->warnings++ > 0) return;
  char message[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, message);
  *e->error = message;
}

bool ReadLines(jpeg_decompress_struct& cinfo, GreyFrame& frame, std::vector<JSAMPLE>& row,
               std::string& error) {
  if (!frame.Begin(cinfo.image_width, cinfo.image_height, error)) return false;
  J_COLOR_SPACE space = cinfo.jpeg_color_space;
  if (space == JCS_CMYK || space == JCS_YCCK) {
    error = "CMYK images are not read";
    return false;
  }
  cinfo.out_color_space = space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  row.resize(std::size_t(cinfo.output_width) * cinfo.output_components);
  while (int(cinfo.output_scanline) <= frame.LastRow()) {
    int y = int(cinfo.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    frame.Row(y, row.data(), cinfo.output_components, 8);
  }
  return true;
}

}  // namespace

bool DecodeJpeg(const std::string& bytes, GreyFrame& frame, std::string& error) {
  if (!LoadJpeg(error)) return false;
  jpeg_decompress_struct cinfo;
  ErrorManager e;
  cinfo.err = jpeg_std_error(&e.base);
  e.base.error_exit = Exit;
  e.base.emit_message = Message;
  e.error = &error;
  e.warnings = 0;
  std::vector<JSAMPLE> row;  // outside the jump
  bool ok = false;
  jpeg_create_decompress(&cinfo);
  if (!setjmp(e.jump)) {
    cinfo.mem->max_memory_to_use = long(kMaxDecoderBytes);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    ok = ReadLines(cinfo, frame, row, error);
    if (ok && e.warnings > 0) ok = false;  // the reason is the first warning
  }
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

}  // namespace media
