// A live measurement: every frame of a live source measured by the application's measurement run,
// as measure measures an image, and handed over as a record with its time, latency, the frames
// dropped so far and the alarm of the limits.
//
// The source runs in a thread of its own and hands over its newest frame (newest_frame.h); the
// measurement takes the newest when it is ready for the next. A change of the settings while
// watching (a new processing window) takes effect from the next frame.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "batch.h"
#include "live_sources.h"

// The limits of a live measurement: the centre's target and how far it may lie from it.
struct WatchLimits {
  bool hasTarget = false;
  double target[2] = {0, 0};  // pixels
  double tolerance = 0;       // pixels
};

struct WatchSettings {
  BatchSettings batch;
  RunOptions run;
  WatchLimits limits;
  long frames = 0;     // frames to measure; 0: no limit
  double seconds = 0;  // how long to watch; 0: no limit
};

// The stamp of a live record: its distance from the target and its alarm, from its result.
void JudgeLimits(const WatchLimits& limits, BatchResult& r);

// What the caller does with each record; answering false ends the watch after it.
using WatchDone = std::function<bool(BatchResult& record, const BatchItem& item)>;
// Called between frames and while waiting for one (every 20 ms): may change the settings (a new
// processing window: Restart, and the next frame is measured with them) or end the watch.
enum class WatchStep { Go, Restart, Stop };
using WatchAdjust = std::function<WatchStep(BatchSettings& settings)>;

struct WatchOutcome {
  int status = 0;      // the application's exit status (0)
  std::string error;   // the source's fault, when it ended on one
  long frames = 0;     // measured
  long dropped = 0;    // dropped by the hand-over
  double seconds = 0;  // from the start to the last result
};

// Watches the source until it ends, the frame or time limit is reached, `stop` is set (Ctrl-C)
// or `done` answers false.
WatchOutcome Watch(WatchSettings& settings, LiveSource& source, const WatchDone& done,
                   const std::atomic<bool>& stop, const WatchAdjust& adjust = nullptr);

// The ISO 8601 UTC time stamp of a moment, to the microsecond: "2027-01-02T09:16:43.123456Z".
std::string IsoTimestamp(std::chrono::system_clock::time_point t);

// The closing figures of a watch: measure's summary, alarms, frames a second, latency.
class WatchSummary {
 public:
  void Add(const BatchResult& r);
  std::string Text(const WatchOutcome& outcome) const;
  long Alarms() const { return alarms_; }
  bool AllOk() const { return summary_.AllOk(); }

 private:
  Summary summary_;
  long alarms_ = 0;
  std::vector<double> latencies_;
};
