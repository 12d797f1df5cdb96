// The live measurement: the source's thread, the measurement's batches, the records and their
// limits, the closing figures.
#include "watch.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <thread>

#include "newest_frame.h"

namespace {

double Seconds(LiveClock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Reads the source into the slot until the slot is closed or the source ends.
void ReadSource(LiveSource& source, NewestFrame& slot) {
  std::string error;
  while (!slot.Closed()) {
    LiveFrame frame;
    if (!source.Next(frame, error)) {
      slot.End(error);
      return;
    }
    slot.Put(std::move(frame));
    // On a processor shared with the measurement, a source behind its time would otherwise put
    // its next frame over this one before the measurement had its turn.
    if (!source.Paced()) std::this_thread::yield();
  }
}

// How often a wait for a frame looks at the stop flag.
constexpr auto kStopPoll = std::chrono::milliseconds(20);

}  // namespace

void JudgeLimits(const WatchLimits& limits, BatchResult& r) {
  if (!limits.hasTarget) return;
  bool measured = r.status == BatchStatus::Ok && (r.hasX || r.hasY);
  double dx = r.hasX ? r.x - limits.target[0] : 0;
  double dy = r.hasY ? r.y - limits.target[1] : 0;
  r.live.hasDistance = measured;
  r.live.distance = measured ? std::hypot(dx, dy) : 0;
  r.live.alarm = !measured || r.live.distance > limits.tolerance;
}

std::string IsoTimestamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto micros = duration_cast<microseconds>(t.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  std::tm utc;
  gmtime_r(&seconds, &utc);
  char text[40];
  std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%06ldZ", static_cast<long>(micros % 1000000));
  return text;
}

WatchOutcome Watch(WatchSettings& s, LiveSource& source, const WatchDone& done,
                   const std::atomic<bool>& stop, const WatchAdjust& adjust) {
  NewestFrame slot(source.Paced());
  // The source starts when the measurement is ready for its first frame (the board started), so
  // that a camera's first frames are not dropped while it starts; the watch's time runs from then.
  LiveClock::time_point start, deadline = LiveClock::time_point::max();
  std::chrono::system_clock::time_point wallStart;
  std::thread reader;
  auto begin = [&] {
    start = LiveClock::now();
    wallStart = std::chrono::system_clock::now();
    if (s.seconds > 0)
      deadline = start + std::chrono::duration_cast<LiveClock::duration>(
                             std::chrono::duration<double>(s.seconds));
    reader = std::thread(ReadSource, std::ref(source), std::ref(slot));
  };

  WatchOutcome out;
  bool finished = false, restart = false;
  LiveFrame current;  // the frame being measured
  long dropped = 0;
  auto next = [&](BatchItem& item) {
    if (finished) return false;
    if (!reader.joinable()) begin();
    for (;;) {
      WatchStep step = adjust ? adjust(s.batch) : WatchStep::Go;
      if (step == WatchStep::Restart) return restart = true, false;
      if (step == WatchStep::Stop || stop || (s.frames > 0 && out.frames >= s.frames))
        return finished = true, false;
      LiveClock::time_point now = LiveClock::now();
      if (now >= deadline) return finished = true, false;
      if (slot.Take(current, dropped, std::min(deadline, now + kStopPoll))) break;
      if (slot.Ended()) return finished = true, false;
    }
    item = BatchItem{};
    item.result.frame = static_cast<int>(current.number);
    item.result.file = current.name;
    item.result.reason = current.reason;
    item.loaded = current.reason.empty();
    item.pixels = current.pixels;
    item.truth = current.truth;
    item.extent = current.extent;
    return true;
  };
  auto take = [&](const BatchResult& result, const BatchItem& item) {
    LiveClock::time_point now = LiveClock::now();
    BatchResult r = result;
    r.live.time = std::round(Seconds(current.arrival - start) * 1e6) / 1e6;
    r.live.timestamp =
        IsoTimestamp(wallStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                     current.arrival - start));
    r.live.latencyMs = std::round(Seconds(now - current.arrival) * 1e6) / 1e3;  // to 1 us
    r.live.dropped = dropped;
    JudgeLimits(s.limits, r);
    ++out.frames;
    out.dropped = dropped;
    out.seconds = Seconds(now - start);
    if (!done(r, item)) finished = true;
  };
  while (!finished) {
    restart = false;
    out.status = MeasureBatch(s.batch, next, take, s.run);
    if (out.status != 0 || !restart) break;
  }
  slot.Close();
  source.Interrupt();
  if (reader.joinable()) reader.join();
  out.error = slot.Error();
  return out;
}

void WatchSummary::Add(const BatchResult& r) {
  summary_.Add(r);
  if (r.live.alarm) ++alarms_;
  latencies_.push_back(r.live.latencyMs);
}

std::string WatchSummary::Text(const WatchOutcome& o) const {
  std::string s = summary_.Text("frame");
  char text[200];
  std::snprintf(text, sizeof text, "; %ld %s; %ld dropped; %.1f frames/s", alarms_,
                alarms_ == 1 ? "alarm" : "alarms", o.dropped,
                o.seconds > 0 ? o.frames / o.seconds : 0.0);
  s += text;
  if (!latencies_.empty()) {
    std::vector<double> l = latencies_;
    std::nth_element(l.begin(), l.begin() + l.size() / 2, l.end());
    double median = l[l.size() / 2];
    double high = *std::max_element(l.begin(), l.end());
    std::snprintf(text, sizeof text, "; latency median %.3f ms, max %.3f ms", median, high);
    s += text;
  }
  return s;
}
