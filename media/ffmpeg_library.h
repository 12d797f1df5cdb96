// FFmpeg's libraries, opened on first use (lazy_library.h): the functions media/ calls.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>

#include "lazy_library.h"

// clang-format off
#define ZK_FFMPEG_FUNCTIONS(X) \
  X(av_find_best_stream) X(av_find_input_format) X(av_frame_alloc) X(av_frame_free)                \
  X(av_frame_unref) X(av_log_format_line) X(av_log_set_callback) X(av_log_set_level)             \
  X(av_max_alloc) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref)    \
  X(av_read_frame) X(av_seek_frame) X(av_strerror) X(avcodec_alloc_context3)                       \
  X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_open2)                                \
  X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_send_packet)                 \
  X(avdevice_register_all) X(avformat_close_input) X(avformat_find_stream_info)                    \
  X(avformat_open_input) X(sws_freeContext) X(sws_getCachedContext) X(sws_scale)                   \
  X(avformat_version) X(avcodec_version) X(avdevice_version) X(swscale_version)
// clang-format on

namespace media {

ZK_FFMPEG_FUNCTIONS(ZK_LAZY_EXTERN)

// Opens the libraries (once); false with the reason when they cannot be had.
bool LoadFfmpeg(std::string& error);

}  // namespace media
