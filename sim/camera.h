// Camera input and the video display: the camera source, what frame memory 0 receives and which
// frame the monitor shows.
//   camera.cpp: the sources (the synthetic register mark of mark.h; image files of every format
//               and a folder of them, video files and V4L2 devices, all read through media/),
//               SetCameraSource, SetCameraImage, SetCameraWriter, StartLive (254),
//               FreezeVideo (255), ShowFrame (257).
//
// The camera keeps the image it delivered last and its true centre; the trace of the command that
// delivered an image of the mark (a snap, 255, or the start of live input, 254) carries the centre
// as "truth": [x, y].
//
// Frames taken in turn: the k-th snap of the mark (k = 0, 1, ...) uses the noise seed + k, of a
// folder its k-th image (sorted by name, from the first again after the last), of a video its
// k-th frame (from the first again after the last; a camera device gives its newest). While
// live, frame memory 0 shows the image that the next snap takes: it is written there when a
// command, the monitor or the address of frame memory 0 looks at it, or the live input stops
// (FrameStore::Incoming). An image that writes itself (SetCameraWriter: a batch's image file,
// whose rows are read straight into frame memory 0) is written there at the same moments, and
// is read into memory of its own only for a capture sequence.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mark.h"
#include "memory.h"

namespace media {
class VideoReader;
}

namespace sim {

// A 512 x 480 grey image, shared by the source and the frames that took it.
using CameraImage = std::shared_ptr<const std::vector<std::uint8_t>>;

struct Camera {
  bool live = false;   // frame memory 0 follows the camera
  int shownFrame = 0;  // the grey frame memory on the monitor
  int frameCount = 0;  // image-processing command 10: camera frames counted since it was set
  // The source: the synthetic mark, images (512 x 480 bytes each) taken in turn, or a video.
  MarkParams mark;
  std::vector<CameraImage> images;            // empty: the mark (or the video, or the writer)
  std::shared_ptr<const FrameWriter> writer;  // one image that writes itself; null: none
  std::shared_ptr<media::VideoReader> video;  // null: no video
  CameraImage videoFrame;                     // the video frame the next snap takes
  std::string source = "mark";                // the source as the operator named it
  std::uint64_t snaps = 0;                    // images taken so far
  MarkTruth truth;                            // of the image frame memory 0 received last
  CameraImage delivered;                      // that image itself (null: the writer's)

  // The truth of the image the next snap takes.
  MarkTruth NextTruth() const;

  // The image the next snap takes.
  CameraImage NextImage() const;
  // After a snap: a video moves on to its next frame.
  void Advance();
};

// Sets the camera source of the board: "mark" (the defaults) or "mark:CX,CY[,KEY=VALUE...]",
// an image file (PNG, JPEG, TIFF, PGM, PPM or a raw 512 x 480 frame; a larger image gives its
// centred 512 x 480 region, a smaller one lies at the top-left corner in the median grey of its
// border), a folder of image files (sorted by name), a video file or a V4L2
// device (/dev/videoN). On a fault answers false with a message and keeps the old source.
// While live, frame memory 0 shows the new source at once.
bool SetCameraSource(const std::string& source, std::string& error);
// Sets one 512 x 480 grey image as the camera source (shared, not copied).
void SetCameraImage(CameraImage image);
// The same for an image that writes itself into frame memory 0 as it receives it (an image
// file's rows, read there straight: no memory of its own, no copy).
void SetCameraWriter(std::shared_ptr<const FrameWriter> image);

}  // namespace sim
