// Images, video and cameras in, pictures out: every image format and depth into 8-bit grey
// frames, video files and V4L2 cameras, and the pictures drawn for a person to look at.
//
//   file_limits.h      what a file may be and claim: sizes, memory, the bounded read of a file
//   file_output.h      checked writes: record streams cut back to a whole record on failure,
//                      whole files never left half written, output places checked up front
//   grey_frame.h       samples into grey (BT.601 luma, 16 bits rounded to 8), the frame region
//   image_files.h      LoadFrame, DecodeFrame, FrameRows (a PGM's rows read later straight
//                      into a frame): PNG (libpng), JPEG (libjpeg-turbo), TIFF
//                      (libtiff), PGM/PPM and raw frames, each decoder in its own file
//                      (png_decoder.cpp, jpeg_decoder.cpp, tiff_decoder.cpp, pnm_decoder.cpp);
//                      the image files of a folder
//   video_input.h      VideoReader: video files and V4L2 devices (FFmpeg's libraries)
//   genicam_camera.h   GenicamCamera: GenICam cameras and Aravis's simulated camera (Aravis)
//   overlay_picture.h  OverlayPng: the image with window, edges and centre beside its
//                      profiles (Cairo)
//   live_picture.h     DrawLivePicture: watch's live view (frame, trend, status line) (Cairo)
//   live_window.h      LiveWindow: the live view's window (SDL2)
//   error_plot.h       WriteLinePlot: line plots in stacked panels with axes, labels and a
//                      legend (Cairo)
//   versions.cpp       LibraryVersions
//   lazy_library.h     libraries opened on first use (all of the above, the window's SDL2 and
//                      the fingerprints' libxxhash): ffmpeg_library.h, cairo_library.h,
//                      tiff_library.h, aravis_library.h, sdl_library.h, png_library.h,
//                      jpeg_library.h, netpbm_library.h and xxhash_library.h list the functions
//                      called; png_encoder.cpp writes the board's pictures as PNG
//
// Every call answers true on success, or false with the reason in words in `error`.
#pragma once

#include <string>

#include "error_plot.h"
#include "file_limits.h"
#include "file_output.h"
#include "genicam_camera.h"
#include "grey_frame.h"
#include "image_files.h"
#include "live_picture.h"
#include "live_window.h"
#include "overlay_picture.h"
#include "video_input.h"

namespace media {

// The versions of the libraries above, one "name version" per line.
std::string LibraryVersions();

}  // namespace media
