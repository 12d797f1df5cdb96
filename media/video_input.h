// Video files and V4L2 cameras through FFmpeg's libraries (libavformat, libavcodec,
// libavdevice, libswscale): frames decoded one at a time into the grey frame (as RGB, then
// BT.601 luma; frames of other sizes placed in the frame like images).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grey_frame.h"

namespace media {

class VideoReader {
 public:
  // Opens a video file (a regular file) or a V4L2 device (/dev/videoN, a character device).
  static std::unique_ptr<VideoReader> Open(const std::string& path, Region region,
                                           std::string& error);
  ~VideoReader();
  // The next frame; false at the end (error empty) or on a fault (error says why).
  bool Next(std::vector<std::uint8_t>& frame, std::string& error);
  // The part of the frame the last frame given fills (less than all for a smaller video).
  const Extent& LastExtent() const { return extent_; }
  // Starts again from the first frame (files only); false when the file cannot seek.
  bool Rewind();
  bool IsDevice() const { return device_; }
  // When the last frame is to be shown, in seconds from the video's start (its presentation
  // time stamp; 0 when the stream gives none).
  double FrameSeconds() const { return frameSeconds_; }
  // The frames the file declares (its count, or its duration at its frame rate; for progress
  // only: the count may be off); 0 when unknown and for a device.
  std::int64_t FrameCount() const { return frameCount_; }

  struct State;  // the libraries' contexts (video_input.cpp)

 private:
  VideoReader() = default;
  std::unique_ptr<State> state_;
  bool device_ = false;
  Region region_;
  Extent extent_;
  double frameSeconds_ = 0;
  std::int64_t frameCount_ = 0;
};

}  // namespace media
