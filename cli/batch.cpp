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

// The operator of a batch: for each source switches the camera to it and presses Execute,
// confirms the waveforms and the result at once (reading the run's report at the result), and
// quits after the last one. It tells the waits apart by the buttons the monitor shows.
class BatchOperator : public sim::Operator {
 public:
  explicit BatchOperator(const std::vector<std::string>& sources) : sources_(sources) {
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
    if (where.ButtonAt(kWaveformConfirm[0], kWaveformConfirm[1]))
      return Click(kWaveformConfirm[0] + 5, 5);
    if (where.ButtonAt(kResultConfirm[0], kResultConfirm[1])) {
      Record();
      return Click(kResultConfirm[0] + 5, 5);
    }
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

  // The run of the current source has shown its result.
  void Record() {
    BatchResult& r = results_[next_++];
    r.status = measureReport.status == 0 ? BatchStatus::Ok : BatchStatus::EdgeError;
    r.x = measureReport.x.centre;
    r.y = measureReport.y.centre;
    r.axes[0] = Axis(measureReport.x);
    r.axes[1] = Axis(measureReport.y);
    const sim::MarkTruth& truth = sim::TheBoard().camera.truth;
    r.hasTruth = truth.known;
    r.truthX = truth.x;
    r.truthY = truth.y;
  }

  static AxisResult Axis(const AxisReport& a) {
    AxisResult r;
    r.measured = a.measured != 0;
    r.pairs = a.pairs;
    r.rise = a.rise / 16.0;
    r.fall = a.fall / 16.0;
    r.first = a.first;
    r.profile.assign(a.profile, a.profile + a.length);
    for (int i = 0; i < a.length; ++i) r.means.push_back(double(a.sums[i]) / a.count);
    r.levelPercent = a.levelPercent;
    return r;
  }

  std::vector<std::string> sources_;
  std::vector<BatchResult> results_;
  size_t next_ = 0;
  bool pressed_ = false;
  int x_ = 0, y_ = 0;
};

// The batch's settings over the application's own start values.
MeasureSettings StartSettings(const BatchSettings& b) {
  MeasureSettings s = OwnStartSettings();
  s.windowX0 = b.window[0];
  s.windowY0 = b.window[1];
  s.windowX1 = b.window[2];
  s.windowY1 = b.window[3];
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

std::vector<BatchResult> MeasureBatch(const BatchSettings& settings,
                                      const std::vector<std::string>& sources,
                                      const RunOptions& options, int& status) {
  MeasureSettings start = StartSettings(settings);
  SetStartSettings(&start);
  BatchOperator op(sources);
  status = RunToCompletion(options, op);
  SetStartSettings(nullptr);
  return op.Results();
}
