// The sources of a live measurement (watch): frames that arrive one after another, each with the
// moment it arrived. A source is read in a thread of its own.
//
//   video files and V4L2 devices   /dev/videoN, FILE.mp4 ... (FFmpeg's libraries, as measure
//                                  reads them); --realtime plays a file at its frame rate
//   folders                        their image files in name order, one frame each
//   marks                          mark:CX,CY[,KEY=VALUE...] with the keys of a camera mark and
//                                  drift=DX,DY (pixels a frame), jitter=PX (a displacement of up
//                                  to PX on each axis, seeded), fps=N (frames a second; without
//                                  it the mark waits for the measurement)
//   GenICam cameras                genicam:ID, genicam: (the first camera); Aravis's simulated
//                                  camera genicam:Fake_1, its frames filled with a mark (the
//                                  default mark, or genicam:Fake_1@mark:CX,CY[,KEY=VALUE...])
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media.h"
#include "sim.h"

using LiveClock = std::chrono::steady_clock;

struct LiveFrame {
  sim::CameraImage pixels;  // 512 x 480 grey
  long number = 0;          // from 0, in the source's order
  LiveClock::time_point arrival;
  sim::MarkTruth truth;  // known for a mark
  std::string name;      // the file it came from (a folder's); empty: the source's name
  std::string reason;    // why it has no pixels (a file that did not load); empty: it has
  media::Extent extent;  // the part of the frame the image fills (a smaller one: less)
};

class LiveSource {
 public:
  virtual ~LiveSource() = default;
  // The next frame (blocking until it arrives); false at the end (error empty) or on a fault.
  virtual bool Next(LiveFrame& frame, std::string& error) = 0;
  // The source waits for the measurement (a file read as fast as it decodes, a folder, a mark
  // without a rate): it never loses a frame. A camera or a file played in real time goes on
  // without waiting, and frames not taken in time are dropped.
  virtual bool Paced() const = 0;
  // From another thread: a Next that waits returns (false) soon.
  virtual void Interrupt() {}
};

struct LiveSourceOptions {
  media::Region region;                                       // of a larger image or frame
  bool realtime = false;                                      // video files at their frame rate
  std::vector<std::pair<std::string, std::string>> features;  // GenICam NAME=VALUE
};

// Opens a source by its name; null with the reason when it cannot be opened.
std::unique_ptr<LiveSource> OpenLiveSource(const std::string& name,
                                           const LiveSourceOptions& options, std::string& error);

// A moving mark: the camera mark's keys and the motion keys drift, jitter and fps.
struct MovingMark {
  sim::MarkParams mark;
  double driftX = 0, driftY = 0;  // pixels a frame
  double jitter = 0;              // at most, pixels on each axis
  double fps = 0;                 // 0: waits for the measurement
  // The mark of frame k: the centre moved, jittered, and the noise seed + k, as camera snaps.
  sim::MarkParams Frame(long k) const;
};
bool ParseMovingMark(const std::string& source, MovingMark& mark, std::string& error);
