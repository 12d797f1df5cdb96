// The live view: records into the picture, the person's input into the watch.
#include "live_view.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "settings_file.h"

namespace {

// Feeds measured records into one picture and turns the person's window events into settings for
// the watch. Add keeps the newest record and lengthens the trend, Redraw fills picture_ from them
// and shows it, and Poll passes events to Handle between frames. A dragged window takes effect
// only through Poll's answer, Restart. quit_ and paused_, set by Handle, steer the waiting loops
// in Poll and Hold.
constexpr auto kRedrawInterval = std::chrono::milliseconds(33);  // at most 30 pictures a second
constexpr int kPausedWait = 100;                                 // ms a paused poll waits

// The first name of the pattern ("zarnekto-watch-%d.png") not taken in the current folder.
std::string FreeName(const char* pattern) {
  char name[64];
  for (int n = 1;; ++n) {
    std::snprintf(name, sizeof name, pattern, n);
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) return name;
  }
}

}  // namespace

std::unique_ptr<LiveView> LiveView::Open(const std::string& source, const WatchSettings& watch,
                                         const WarningLimits& warnings, std::string& error) {
  const WatchLimits& limits = watch.limits;
  std::unique_ptr<LiveView> v(new LiveView);
  v->window_ = media::LiveWindow::Open("zarnekto watch - " + source, error);
  if (!v->window_) return nullptr;
  v->source_ = source;
  v->limits_ = limits;
  v->run_ = watch.run;
  v->warnings_ = warnings;
  v->picture_.hasTarget = limits.hasTarget;
  v->picture_.tolerance = limits.tolerance;
  v->Redraw();
  return v;
}

LiveView::~LiveView() = default;

void LiveView::Add(const BatchResult& r, const BatchItem& item) {
  last_ = r;
  hasLast_ = true;
  image_ = item.pixels;
  media::TrendPoint t;
  t.time = r.live.time;
  t.hasX = r.hasX, t.hasY = r.hasY, t.x = r.x, t.y = r.y;
  t.hasDistance = r.live.hasDistance, t.distance = r.live.distance;
  t.alarm = r.live.alarm;
  std::vector<media::TrendPoint>& trend = picture_.trend;
  trend.push_back(t);
  // Points older than the span shown are let go, a batch at a time.
  if (trend.size() > 4096 && trend.front().time < t.time - picture_.span) {
    // Times rise along the trend, so the first point inside the span marks the cut: with a span of
    // 10 and a newest time of 50, points before 40 go. The newest stays, which Status relies on
    // when it reads the last point.
    auto keep = std::find_if(trend.begin(), trend.end(), [&](const media::TrendPoint& p) {
      return p.time >= t.time - picture_.span;
    });
    trend.erase(trend.begin(), keep);
  }
  // A record that comes sooner waits in last_ and the trend for a later redraw; with one every 5
  // ms, about each seventh is drawn.
  if (LiveClock::now() - lastRedraw_ >= kRedrawInterval) Redraw();
}

std::string LiveView::Status() const {
  if (!hasLast_) return "waiting for the first frame";
  double now = picture_.trend.back().time;
  int recent = 0;
  // Counts by record time, leaving out a point exactly a second old: at 25 frames a second and a
  // newest time of 10.00, the points from 9.04 to 10.00 give 25. During the first second the count
  // still climbs.
  for (auto p = picture_.trend.rbegin(); p != picture_.trend.rend() && p->time > now - 1; ++p)
    ++recent;
  char text[96];
  std::snprintf(text, sizeof text, "%d fps  %.2f ms  %ld dropped  #%d ", recent,
                last_.live.latencyMs, last_.live.dropped, last_.frame);
  std::string s = text + ResultText(last_);
  if (last_.live.alarm) s = "ALARM  " + s;
  if (paused_) s = "PAUSED  " + s;
  if (ended_) s = "ENDED  " + s;
  return s;
}

void LiveView::Redraw() {
  media::OverlayPicture& f = picture_.frame;
  f.grey = image_ ? image_->data() : nullptr;
  if (hasLast_) {
    std::copy_n(last_.window, 4, f.window);
    f.hasX = last_.hasX, f.hasY = last_.hasY, f.cx = last_.x, f.cy = last_.y;
    const AxisResult& ax = last_.axes[0];
    const AxisResult& ay = last_.axes[1];
    // picture_ lives on between redraws, so without clearing, an axis that lost its pair would
    // keep its former edges. An axis with several pairs still shows edges, even where hasX or hasY
    // hides the centre.
    f.x.edges.clear(), f.y.edges.clear();
    if (ax.measured && ax.pairs > 0) f.x.edges = {ax.rise, ax.fall};
    if (ay.measured && ay.pairs > 0) f.y.edges = {ay.rise, ay.fall};
  }
  picture_.dragging = window_->Dragging(picture_.drag);
  picture_.status = Status();
  std::vector<std::uint32_t> pixels;
  std::string error;
  if (media::DrawLivePicture(picture_, pixels, error)) window_->Show(pixels);
  lastRedraw_ = LiveClock::now();
}

void LiveView::Handle(const media::LiveWindowEvent& e, BatchSettings& settings, bool& changed) {
  std::string error;
  switch (e.kind) {
    case media::LiveWindowEvent::Quit:
      quit_ = true;
      break;
    case media::LiveWindowEvent::Pause:
      paused_ = !paused_;
      window_->SetTitle("zarnekto watch - " + source_ + (paused_ ? " - paused" : ""));
      break;
    case media::LiveWindowEvent::Snapshot: {
      std::string name = FreeName("zarnekto-watch-%d.png");
      if (media::WriteLivePng(picture_, name, error))
        std::fprintf(stderr, "zarnekto watch: wrote %s\n", name.c_str());
      else
        std::fprintf(stderr, "zarnekto watch: %s\n", error.c_str());
      break;
    }
    case media::LiveWindowEvent::WriteSettings: {
      std::string name = FreeName("zarnekto-settings-%d.json");
      std::vector<std::pair<std::string, std::string>> extra;
      // The limits reach the file only through these extra entries, given as ready JSON text: the
      // target as a list of two numbers, the tolerance as one.
      if (limits_.hasTarget)
        extra = {{"target", "[" + sim::JsonNumber(limits_.target[0]) + ", " +
                                sim::JsonNumber(limits_.target[1]) + "]"},
                 {"tolerance", sim::JsonNumber(limits_.tolerance)}};
      if (media::WriteWholeFile(name, SettingsFileText(settings, run_, warnings_, extra), error))
        std::fprintf(stderr, "zarnekto watch: wrote %s\n", name.c_str());
      else
        std::fprintf(stderr, "zarnekto watch: %s\n", error.c_str());
      break;
    }
    case media::LiveWindowEvent::Window:
      // Written through the reference at once, so a settings file asked for later in the same
      // batch of events already holds the new window.
      std::copy_n(e.window, 4, settings.window);
      changed = true;
      break;
  }
}

WatchStep LiveView::Poll(BatchSettings& settings) {
  bool changed = false;
  // Unpaused, this runs once without waiting. A pause keeps it here, and a window dragged
  // meanwhile stays noted in changed, so Restart is answered when the pause ends.
  do {
    std::vector<media::LiveWindowEvent> events = window_->Poll(paused_ ? kPausedWait : 0);
    for (const media::LiveWindowEvent& e : events) Handle(e, settings, changed);
    if (quit_) return WatchStep::Stop;
    // Paused, the picture changes only with the person's input.
    if (!events.empty() || window_->Dragging(picture_.drag)) Redraw();
  } while (paused_);
  return changed ? WatchStep::Restart : WatchStep::Go;
}

void LiveView::Hold(const BatchSettings& settings) {
  ended_ = true;
  Redraw();
  // No measurement follows, so a dragged window goes into a copy, from which a settings file can
  // still be written.
  BatchSettings s = settings;
  bool changed = false;
  while (!quit_)
    for (const media::LiveWindowEvent& e : window_->Poll(kPausedWait)) Handle(e, s, changed);
}
