// The live view of a watch (watch --view): a window with the last frame and its processing
// window, edges and centre, the trend of the last ten seconds with the tolerance band and the
// alarms, and a status line (frames a second, latency, drops, the last result).
//
// A rectangle dragged over the frame becomes the processing window from the next frame on. Keys:
// space pauses and goes on (the measurement waits; a live source's frames meanwhile are dropped),
// s writes the picture as zarnekto-watch-N.png, w the settings in force as
// zarnekto-settings-N.json (as --settings reads them), q or Escape quits, as does closing the
// window. While paused the view waits for input and takes next to no processor time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media.h"
#include "watch.h"

class LiveView {
 public:
  // `watch` gives the limits and the run options, `warnings` the warning limits in force (the
  // settings file holds them beside the measurement's settings).
  static std::unique_ptr<LiveView> Open(const std::string& source, const WatchSettings& watch,
                                        const WarningLimits& warnings, std::string& error);
  ~LiveView();
  // A record and the image it was measured on.
  void Add(const BatchResult& record, const BatchItem& item);
  // Between frames (WatchAdjust): the person's input; while paused, waits for it.
  WatchStep Poll(BatchSettings& settings);
  // After the watch has ended: shows the last picture until the person quits.
  void Hold(const BatchSettings& settings);

 private:
  LiveView() = default;
  void Handle(const media::LiveWindowEvent& e, BatchSettings& settings, bool& changed);
  void Redraw();
  std::string Status() const;

  std::unique_ptr<media::LiveWindow> window_;
  std::string source_;
  WatchLimits limits_;
  RunOptions run_;
  WarningLimits warnings_;
  media::LivePicture picture_;
  sim::CameraImage image_;  // the frame shown
  BatchResult last_;
  bool hasLast_ = false;
  bool paused_ = false, quit_ = false, ended_ = false;
  LiveClock::time_point lastRedraw_;
};
