// Batch measurement through the main menu's Execute button.
#include "batch.h"

#include <algorithm>
#include <utility>

#include "app.h"
#include "board.h"
#include "engines.h"
#include "fingerprint.h"
#include "precision.h"

namespace {

// The newest button shown with either label (Shift-JIS, as the board shows it), or null.
const sim::ShownButton* EitherLabel(const sim::Waiting& where, const char* const (&labels)[2]) {
  const sim::ShownButton* b = where.ButtonLabelled(labels[0]);
  return b ? b : where.ButtonLabelled(labels[1]);
}

// What an axis of the run's report says, in pixels.
AxisResult Axis(const AxisReport& a) {
  AxisResult r;
  r.wanted = a.wanted != 0;
  r.measured = a.measured != 0;
  r.pairs = a.pairs;
  r.rise = a.rise * 0.0625;
  r.fall = a.fall * 0.0625;
  r.first = a.first;
  const int n = std::max(a.length, 0);
  r.profile.assign(a.profile, a.profile + n);
  r.means.resize(n);
  ProjectionMeans(a.sums, n, a.count, r.means.data());
  r.slopePercent = a.slopePercent;
  r.levelPercent = a.levelPercent;
  if (n > 0) {
    const auto [lowest, highest] = std::minmax_element(a.profile, a.profile + n);
    r.contrast = *highest - *lowest;
  }
  return r;
}

// Why an axis gave no centre: "X: no pair", "Y: 2 pairs found".
std::string AxisReason(const char* name, const AxisResult& a) {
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
    if (a.wanted && a.measured && a.pairs != 1)  // the run stops at the first failed axis
      r.reason += (r.reason.empty() ? "" : "; ") + AxisReason(names[k], a);
  }
  if (r.reason.empty()) r.reason = "edge detection error";
}

// The operator of a batch: for each image switches the camera to it and presses Execute,
// confirms the waveforms and the result at once (reading the run's report at the result), and
// quits after the last one. It tells the waits apart by the buttons the monitor shows and presses
// each in its middle, found by its label. The next
// image is taken at the result, while the camera is still frozen on the snap: the live input the
// run restores then delivers it once, instead of delivering the old image and then the new one.
class BatchOperator : public sim::Operator {
 public:
  BatchOperator(const BatchSettings& batch, const BatchNext& next, const BatchDone& done)
      : settings_(batch), next_(next), done_(done) {}

  sim::OperatorEvent Next(const sim::Waiting& where) override {
    if (where.kind != sim::WaitKind::Pointer) return Event(sim::OperatorEvent::Ok);
    if (pressed_) {  // the release of the previous click
      pressed_ = false;
      return Pointer(x_, y_, 0);
    }
    if (const sim::ShownButton* confirm = where.ButtonLabelled(kConfirmWaveform))
      return Click(*confirm);
    if (const sim::ShownButton* confirm = where.ButtonLabelled(kConfirmResult)) {
      Record(where);
      taken_ = TakeNext();
      return Click(*confirm);
    }
    bool another = std::exchange(taken_, false) || TakeNext();
    // Without the button (a menu that is not the main menu's) the pointer rests.
    const sim::ShownButton* button = EitherLabel(where, another ? kExecLabels : kQuitLabels);
    return button ? Click(*button) : Pointer(x_, y_, 0);
  }

  void Reject(const sim::OperatorEvent&, const sim::Waiting&) override {}
  bool MayEndRun() const override { return false; }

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

  // A press in the middle of the button; the next poll releases it.
  sim::OperatorEvent Click(const sim::ShownButton& button) {
    pressed_ = true;
    return Pointer(button.CentreX(), button.CentreY(), 1);
  }

  // Before a run: the window it needs, that of the next image (held until the run takes it),
  // else the settings' own.
  const int* NextWindow() {
    pressed_ = taken_ = false;
    if (!held_) held_ = Fetch();
    std::copy_n(held_ ? itemWindow_ : settings_.window, 4, runWindow_);
    return runWindow_;
  }
  // An image is held for a run of its own window.
  bool Held() const { return held_; }

 private:
  // The next image that loads and has a window into item_, the load errors before it handed
  // over as results; false when the inputs have run out.
  bool Fetch() {
    while (!exhausted_ && next_(item_)) {
      std::string error;
      if (item_.loaded && !ImageWindow(settings_.window, item_.extent, itemWindow_, error)) {
        item_.loaded = false;
        item_.result.reason = error;
      }
      if (item_.loaded) return true;
      done_(item_.result, item_);
    }
    exhausted_ = true;
    return false;
  }

  // The next image becomes the camera's, the load errors before it handed over as results;
  // false when the inputs have run out or the next image needs another window than this run's
  // (it stays held for the next run).
  bool TakeNext() {
    for (;;) {
      if (!held_ && !(held_ = Fetch())) return false;
      if (!std::equal(itemWindow_, itemWindow_ + 4, runWindow_)) return false;
      held_ = false;
      if (Take(item_)) return true;
      done_(item_.result, item_);
    }
  }

  // The item becomes the camera's image; false (a load error) when its source is refused.
  static bool Take(BatchItem& item) {
    if (item.file) {
      sim::SetCameraWriter(item.file);
      return true;
    }
    if (item.source.empty()) {
      sim::SetCameraImage(item.pixels);
      return true;
    }
    std::string error;
    if (sim::SetCameraSource(item.source, error)) return true;
    item.result.reason = error;
    return false;
  }

  // The run of the current image has shown its result, which the wait shows.
  void Record(const sim::Waiting& where) {
    if (item_.file && !item_.file->Failure().empty()) {  // measured in vain: a load error
      BatchResult unread;
      unread.file = item_.result.file;
      unread.frame = item_.result.frame;
      unread.reason = item_.file->Failure();
      item_.result = unread;
      done_(item_.result, item_);
      return;
    }
    FromReport(measureReport, item_.result);
    const sim::MarkTruth& truth = item_.truth.known ? item_.truth : where.camera.truth;
    item_.result.hasTruth = truth.known;
    item_.result.truthX = truth.x;
    item_.result.truthY = truth.y;
    if (settings_.imageHash)
      item_.result.imageHash = item_.file             ? item_.file->Hash()
                               : item_.source.empty() ? ImageHash(*item_.pixels)
                                                      : ImageHash(*where.camera.delivered);
    item_.result.settings = settings_;
    ApplyPrecision(item_.result);
    item_.measured = where.monitor ? where.monitor->GrayImage() : nullptr;
    done_(item_.result, item_);
    item_.measured = nullptr;
  }

  BatchSettings settings_;
  BatchNext next_;
  BatchDone done_;
  BatchItem item_;
  bool pressed_ = false;
  bool taken_ = false;      // the camera holds the next image, not yet run
  bool held_ = false;       // item_ is the next image, not yet taken
  bool exhausted_ = false;  // the inputs have run out
  int itemWindow_[4] = {};  // the window of item_
  int runWindow_[4] = {};   // the window of the application's run
  int x_ = 0, y_ = 0;
};

// The batch's settings over the application's own start values, with the window of the run.
MeasureSettings StartSettings(const BatchSettings& b, const int window[4]) {
  MeasureSettings s = OwnStartSettings();
  s.windowX0 = window[0];
  s.windowY0 = window[1];
  s.windowX1 = window[2];
  s.windowY1 = window[3];
  s.direction = b.direction;
  s.averageCount = b.averageCount;
  s.slopeThreshold = b.slopeThreshold;
  s.levelThreshold = b.levelThreshold;
  return s;
}

}  // namespace

bool ValidWindow(const int w[4]) {
  return 0 <= w[0] && w[0] <= w[2] && w[2] <= 511 && 0 <= w[1] && w[1] <= w[3] && w[3] <= 479;
}

void CompleteResult(BatchResult& r, const BatchSettings& batch, const WarningLimits& limits) {
  r.settings = batch;
  if (r.status == BatchStatus::LoadError) std::copy_n(batch.window, 4, r.window);
  JudgeResult(r, limits);
}

bool ImageWindow(const int window[4], const media::Extent& extent, int into[4],
                 std::string& error) {
  const int whole[4] = {0, 0, media::kFrameWidth - 1, media::kFrameHeight - 1};
  const int image[4] = {0, 0, extent.width - 1, extent.height - 1};
  const bool limited = std::equal(window, window + 4, whole);
  std::copy_n(limited ? image : window, 4, into);
  if (limited || (window[2] < extent.width && window[3] < extent.height)) return true;
  std::string text;
  for (int k = 0; k < 4; ++k) text += (k ? "," : "") + std::to_string(window[k]);
  error = "the window " + text + " reaches outside the " + std::to_string(extent.width) + " x " +
          std::to_string(extent.height) + " image (columns 0 to " + std::to_string(image[2]) +
          ", rows 0 to " + std::to_string(image[3]) + ")";
  return false;
}

int MeasureBatch(const BatchSettings& batch, const BatchNext& next, const BatchDone& done,
                 const RunOptions& options) {
  BatchOperator op(batch, next, done);
  int status = 0;
  do {
    MeasureSettings start = StartSettings(batch, op.NextWindow());
    SetStartSettings(&start);
    status = RunToCompletion(options, op);
    SetStartSettings(nullptr);
  } while (status == 0 && op.Held());
  return status;
}

std::vector<BatchResult> MeasureBatch(const BatchSettings& batch,
                                      const std::vector<std::string>& sources,
                                      const RunOptions& options, int& status) {
  std::vector<BatchResult> results;
  size_t next = 0;
  auto give = [&](BatchItem& item) {
    if (next >= sources.size()) return false;
    item = BatchItem{};
    item.result.file = item.source = sources[next++];
    item.loaded = true;
    return true;
  };
  auto take = [&](const BatchResult& r, const BatchItem&) { results.push_back(r); };
  status = MeasureBatch(batch, give, take, options);
  return results;
}
