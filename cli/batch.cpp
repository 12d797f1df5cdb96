// Batch measurement through the main menu's Execute button.
#include "batch.h"

#include "app.h"
#include "board.h"

namespace {

// Positions the operator clicks: Execute, Quit, and the run's two confirm buttons.
constexpr int kExecute[2] = {100, 10};
constexpr int kQuit[2] = {470, 10};
constexpr int kWaveformConfirm[2] = {430, 0};
constexpr int kResultConfirm[2] = {460, 0};

// The operator of a batch: sets the settings as the settings dialog would, then for each source
// switches the camera to it and presses Execute, confirms the waveforms and the result at once,
// and quits after the last one.
class BatchOperator : public sim::Operator {
 public:
  BatchOperator(const BatchSettings& s, const std::vector<std::string>& sources)
      : settings_(s), sources_(sources) {
    for (const std::string& source : sources) {
      BatchResult r;
      r.source = source;
      results_.push_back(r);
    }
  }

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
    while (next_ < sources_.size()) {
      BatchResult& r = results_[next_];
      if (sim::SetCameraSource(r.source, r.message)) return Click(kExecute[0], kExecute[1]);
      r.status = BatchStatus::LoadError;
      ++next_;
    }
    return Click(kQuit[0], kQuit[1]);
  }

  void Reject(const sim::OperatorEvent&, const sim::Waiting&) override {}
  const std::vector<BatchResult>& Results() const { return results_; }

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

  // The run of the current source has shown its result.
  void Record() {
    BatchResult& r = results_[next_++];
    r.status = lastOutcome.status == 0 ? BatchStatus::Ok : BatchStatus::EdgeError;
    r.x = lastOutcome.cx;
    r.y = lastOutcome.cy;
  }

  BatchSettings settings_;
  std::vector<std::string> sources_;
  std::vector<BatchResult> results_;
  size_t next_ = 0;
  bool applied_ = false, pressed_ = false;
  int x_ = 0, y_ = 0;
};

}  // namespace

bool ValidWindow(const int w[4]) {
  return 0 <= w[0] && w[0] <= w[2] && w[2] <= 511 && 0 <= w[1] && w[1] <= w[3] && w[3] <= 479;
}

std::vector<BatchResult> MeasureBatch(const BatchSettings& settings,
                                      const std::vector<std::string>& sources,
                                      const RunOptions& options, int& status) {
  BatchOperator op(settings, sources);
  status = RunToCompletion(options, op);
  return op.Results();
}
