// Batch measurement through the main menu's Execute button.
#include "batch.h"

#include <algorithm>

#include "app.h"
#include "board.h"

namespace {

// Positions the operator clicks: Execute, Quit, and the run's two confirm buttons.
constexpr int kExecute[2] = {100, 10};
constexpr int kQuit[2] = {470, 10};
constexpr int kWaveformConfirm[2] = {430, 0};
constexpr int kResultConfirm[2] = {460, 0};

// What an axis of the run's report says, in pixels.
AxisResult Axis(const AxisReport& a) {
  AxisResult r;
  r.wanted = a.wanted != 0;
  r.measured = a.measured != 0;
  r.pairs = a.pairs;
  r.rise = a.rise * 0.0625;
  r.fall = a.fall * 0.0625;
  r.first = a.first;
  r.profile.assign(a.profile, a.profile + a.length);
  r.slopePercent = a.slopePercent;
  r.levelPercent = a.levelPercent;
  if (!r.profile.empty())
    r.contrast = *std::max_element(r.profile.begin(), r.profile.end()) -
                 *std::min_element(r.profile.begin(), r.profile.end());
  return r;
}

// Why an axis gave no centre: "X: no pair", "Y: 2 pairs found".
std::string AxisReason(const char* name, const AxisResult& a) {
  if (!a.measured) return std::string(name) + ": not measured";
  if (a.pairs == 0) return std::string(name) + ": no pair";
  return std::string(name) + ": " + std::to_string(a.pairs) + " pairs found";
}

// The result of the run the report describes.
void FromReport(const MeasureReport& m, BatchResult& r) {
  r.status = m.status == 0 ? BatchStatus::Ok : BatchStatus::EdgeError;
  for (int k = 0; k < 4; ++k) r.window[k] = m.window[k];
  r.axes[0] = Axis(m.x);
  r.axes[1] = Axis(m.y);
  r.hasX = r.status == BatchStatus::Ok && r.axes[0].wanted;
  r.hasY = r.status == BatchStatus::Ok && r.axes[1].wanted;
  r.x = m.x.centre;
  r.y = m.y.centre;
  if (r.status == BatchStatus::Ok) return;
  const char* names[2] = {"X", "Y"};
  for (int k = 0; k < 2; ++k) {
    const AxisResult& a = r.axes[k];
    if (a.wanted && (!a.measured || a.pairs != 1))
      r.reason += (r.reason.empty() ? "" : "; ") + AxisReason(names[k], a);
  }
  if (r.reason.empty()) r.reason = "edge detection error";
}

// The operator of a batch: sets the settings as the settings dialog would, then for each image
// switches the camera to it and presses Execute, confirms the waveforms and the result at once,
// and quits after the last one.
class BatchOperator : public sim::Operator {
 public:
  BatchOperator(const BatchSettings& s, const BatchNext& next, const BatchDone& done)
      : settings_(s), next_(next), done_(done) {}

  sim::OperatorEvent Next(const sim::Waiting& where) override {
    if (where.kind != sim::WaitKind::Pointer) return Event(sim::OperatorEvent::Ok);
    if (pressed_) {  // the release of the previous click
      pressed_ = false;
      return Pointer(x_, y_, 0);
    }
    if (Shown(kWaveformConfirm)) return Click(kWaveformConfirm[0] + 5, 5);
    if (Shown(kResultConfirm)) {
      Record();
      return Click(kResultConfirm[0] + 5, 5);
    }
    if (!applied_) Apply();
    while (next_(item_)) {
      if (item_.loaded && Take(item_)) return Click(kExecute[0], kExecute[1]);
      done_(item_.result, item_);
    }
    return Click(kQuit[0], kQuit[1]);
  }

  void Reject(const sim::OperatorEvent&, const sim::Waiting&) override {}

 private:
  static bool Shown(const int at[2]) {
    return sim::TheBoard().gui.buttons.count({at[0], at[1]}) != 0;
  }

  static sim::OperatorEvent Event(sim::OperatorEvent::Kind kind) {
    sim::OperatorEvent e;
    e.kind = kind;
    return e;
  }

  sim::OperatorEvent Pointer(int x, int y, int buttons) {
    sim::OperatorEvent e;
    e.x = x_ = x;
    e.y = y_ = y;
    e.buttons = buttons;
    return e;
  }

  sim::OperatorEvent Click(int x, int y) {
    pressed_ = true;
    return Pointer(x, y, 1);
  }

  // The item becomes the camera's image; false (a load error) when its source is refused.
  static bool Take(BatchItem& item) {
    if (item.source.empty()) {
      sim::SetCameraImage(item.pixels);
      return true;
    }
    std::string error;
    if (sim::SetCameraSource(item.source, error)) return true;
    item.result.reason = error;
    return false;
  }

  // The batch's settings, as the operator would give them in the settings dialog.
  void Apply() {
    applied_ = true;
    settings.windowX0 = settings_.window[0];
    settings.windowY0 = settings_.window[1];
    settings.windowX1 = settings_.window[2];
    settings.windowY1 = settings_.window[3];
    settings.direction = settings_.direction;
    settings.averageCount = settings_.averageCount;
    settings.slopeThreshold = settings_.slopeThreshold;
    settings.levelThreshold = settings_.levelThreshold;
  }

  // The run of the current image has shown its result.
  void Record() {
    FromReport(measureReport, item_.result);
    done_(item_.result, item_);
  }

  BatchSettings settings_;
  BatchNext next_;
  BatchDone done_;
  BatchItem item_;
  bool applied_ = false, pressed_ = false;
  int x_ = 0, y_ = 0;
};

}  // namespace

bool ValidWindow(const int w[4]) {
  return 0 <= w[0] && w[0] <= w[2] && w[2] <= 511 && 0 <= w[1] && w[1] <= w[3] && w[3] <= 479;
}

int MeasureBatch(const BatchSettings& settings, const BatchNext& next, const BatchDone& done,
                 const RunOptions& options) {
  BatchOperator op(settings, next, done);
  return RunToCompletion(options, op);
}
