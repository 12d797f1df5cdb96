// The hand-over of frames from a source's thread to the measurement: one slot. A live source
// puts each frame over the one before it when that was not taken yet (which is then dropped and
// counted), so that the measurement always takes the newest; a paced source waits until the slot
// is free instead.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "live_sources.h"

class NewestFrame {
 public:
  explicit NewestFrame(bool paced) : paced_(paced) {}
  // From the source: the next frame (paced: waits until the slot is free or closed).
  void Put(LiveFrame frame);
  // From the source: no frame will follow (error: why, empty at a plain end).
  void End(const std::string& error);
  // From the measurement: waits until a frame is there, the source has ended or the deadline has
  // passed; false without a frame. `dropped` receives the frames dropped so far.
  bool Take(LiveFrame& frame, long& dropped, LiveClock::time_point deadline);
  // From the measurement: no frame will be taken any more; the source stops at its next Put.
  void Close();
  bool Closed() const;
  bool Ended() const;
  std::string Error() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool paced_;
  std::optional<LiveFrame> slot_;
  bool ended_ = false, closed_ = false;
  long dropped_ = 0;
  std::string error_;
};
