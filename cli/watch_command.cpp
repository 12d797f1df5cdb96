// zarnekto watch: every frame of a live source measured, with time, latency, drops and alarms.
#include <csignal>
#include <cstdio>

#include "cli_commands.h"
#include "live_view.h"
#include "media.h"
#include "options.h"
#include "settings_file.h"
#include "settings_options.h"
#include "sim.h"
#include "watch.h"

namespace {

// Turns the command line into settings, opens the source, then the record file, then the optional
// view, and passes callbacks to Watch(), which runs the measurement. The callback `done` completes
// a result, writes it, counts it in the summary and shows it, in that order, and its answer tells
// whether to go on. A signal reaches the run only through an atomic flag. The exit status is
// settled last, from the run's outcome, the record file and the summary.
const char kSummary[] =
    "usage: zarnekto watch [OPTIONS] SOURCE\n"
    "\n"
    "Measures the register-mark centre of every frame of a live source with the application's\n"
    "own measurement run, as measure measures an image. A SOURCE is a camera device /dev/videoN,\n"
    "a video file (as fast as it decodes, or at its frame rate with --realtime), a folder (its\n"
    "images in name order), mark:CX,CY[,KEY=VALUE...] for a synthetic mark (also\n"
    "drift=DX,DY pixels a frame, jitter=PX, fps=N frames a second), or genicam:ID, genicam:\n"
    "(the first camera) for a GenICam camera. When the measurement is slower than a camera, the\n"
    "newest frame is taken and the ones passed over are counted as dropped.\n";

const char kFooter[] =
    "Records go to standard output (or --output): measure's fields and time, timestamp,\n"
    "latency_ms, dropped, distance, distance_um and alarm. Errors and the summary go to\n"
    "standard error; Ctrl-C ends the watch with the summary. Exit status: 0 every frame\n"
    "measured (with --target: no alarm), 1 an alarm or a frame not measured, or the source\n"
    "could not be read, 2 a usage error, 3 records are missing (the records could not be\n"
    "written: the message names the file and the reason).\n";

struct WatchOptions {
  WatchSettings watch;
  LiveSourceOptions source;
  // Separate from watch.limits, which holds the target and the tolerance: these go to
  // CompleteResult() and the view.
  WarningLimits limits;
  OutputFormat format = OutputFormat::Text;
  std::string output;
  // Tells a given --tolerance from an absent one, as 0 is itself an accepted value.
  bool hasTolerance = false;
  bool view = false;
};

// The setters write into `o` while the options are parsed, so `o` must outlive the table. Those
// written out here answer an empty string for an accepted value, else the form they expect.
std::vector<Option> WatchTable(WatchOptions& o) {
  std::vector<Option> table = SettingsOptions(o.watch.batch, o.watch.run);
  std::vector<Option> warnings = WarningOptions(o.limits);
  table.insert(table.end(), warnings.begin(), warnings.end());
  // A capture of w by reference refers to o.watch itself, so the setters stay valid after this
  // function returns.
  WatchSettings& w = o.watch;
  std::vector<Option> own = {
      FormatOption(o.format),
      {"--output", "FILE", "write the records to FILE instead of standard output",
       TextValue(o.output)},
      {"--frames", "N", "end after N frames (1 to 2000000000)",
       [&w](const std::string& v) {
         // Parsed aside first, so a refused value leaves w.frames as it was.
         int n = 0;
         if (!ParseInteger(v, 1, 2000000000, n)) return std::string("1 to 2000000000");
         w.frames = n;
         return std::string();
       }},
      {"--seconds", "S", "end after S seconds (more than 0, at most 1e6)",
       [&w](const std::string& v) {
         // The range passed to ParseReal starts at 0, so 0 itself needs the second test.
         return ParseReal(v, 0, 1e6, w.seconds) && w.seconds > 0
                    ? std::string()
                    : std::string("more than 0 to 1e6");
       }},
      {"--view", nullptr,
       "the live view: the frame with window, edges and centre, the trend with\n"
       "the tolerance band, the status; drag a rectangle to set the processing\n"
       "window; space pauses, s snapshot, w writes the settings, q quits",
       FlagValue(o.view)},
      {"--realtime", nullptr, "video files: each frame at its time, as a camera would deliver it",
       FlagValue(o.source.realtime)},
      {"--target", "X,Y", "where the centre should lie, pixels (with --tolerance)",
       [&w](const std::string& v) {
         // The first comma splits the value: "320.5,240" gives target[0] = 320.5 and target[1] =
         // 240.
         size_t comma = v.find(',');
         if (comma == std::string::npos ||
             !ParseReal(v.substr(0, comma), -1e6, 1e6, w.limits.target[0]) ||
             !ParseReal(v.substr(comma + 1), -1e6, 1e6, w.limits.target[1]))
           return std::string("X,Y in pixels");
         // Reached only when both coordinates were read, so half a target never counts as one.
         w.limits.hasTarget = true;
         return std::string();
       }},
      {"--tolerance", "PX",
       "how far the centre may lie from the target, pixels: further, or not\n"
       "measured, raises the alarm",
       [&o](const std::string& v) {
         o.hasTolerance = true;
         return ParseReal(v, 0, 1e6, o.watch.limits.tolerance) ? std::string()
                                                               : std::string("0 to 1e6 pixels");
       }},
      RegionOption(o.source.region, "frame"),
      {"--feature", "NAME=VALUE",
       "GenICam cameras: set a feature before the acquisition starts\n"
       "(ExposureTime=5000, Gain=2, AcquisitionFrameRate=30); repeatable",
       [&o](const std::string& v) {
         // The first '=' splits, so a value may hold further ones; "Gain=" gives an empty value,
         // while "=2" is refused. Repeated options are appended in the order given.
         size_t eq = v.find('=');
         if (eq == std::string::npos || eq == 0) return std::string("NAME=VALUE");
         o.source.features.push_back({v.substr(0, eq), v.substr(eq + 1)});
         return std::string();
       }},
  };
  table.insert(table.end(), own.begin(), own.end());
  return table;
}

std::atomic<bool> stopWatching{false};

// Only stores the flag: printing or closing files is not allowed in a signal handler.
void OnInterrupt(int) {
  stopWatching = true;
}

// A record as a text line: frame, time, result, latency, drops and the alarm.
std::string TextRecord(const BatchResult& r) {
  // The fixed buffers take only numbers; the result's text, of varying length, is joined as a
  // string. Frame 7 at 0.28 s, taking 1.25 ms, reads "frame 7 t=0.280s: ... (1.250 ms, 0
  // dropped)".
  char head[96];
  std::snprintf(head, sizeof head, "frame %d t=%.3fs: ", r.frame, r.live.time);
  std::string s = head + ResultText(r);
  char tail[96];
  std::snprintf(tail, sizeof tail, " (%.3f ms, %ld dropped)", r.live.latencyMs, r.live.dropped);
  s += tail;
  if (r.live.hasDistance) {
    std::snprintf(tail, sizeof tail, " distance %.4f", r.live.distance);
    s += tail;
  }
  return s + (r.live.alarm ? " ALARM" : "");
}

}  // namespace

int WatchCommand(const std::vector<std::string>& args) {
  WatchOptions o;
  std::vector<std::string> expanded, operands;
  std::string error;
  if (!ExpandSettingsFiles(args, expanded, error)) return UsageError("watch", error);
  auto footer = [] { return sim::MarkKeysUsage() + "\n" + kFooter; };
  // A negative answer means carry on; 0 or more is the exit status to return at once.
  int end = ParseOptions("watch", WatchTable(o), kSummary, footer, expanded, operands);
  if (end >= 0) return end;
  if (operands.size() != 1) return UsageError("watch", "takes one SOURCE");
  // The flags differ exactly when one option was given without the other.
  if (o.watch.limits.hasTarget != o.hasTolerance)
    return UsageError("watch", "--target and --tolerance go together");
  // Opened before the output, so a source that cannot be opened ends the command before --output
  // is touched.
  std::unique_ptr<LiveSource> source = OpenLiveSource(operands[0], o.source, error);
  if (!source) {
    std::fprintf(stderr, "zarnekto watch: %s: %s\n", operands[0].c_str(), error.c_str());
    return 1;
  }
  media::RecordFile out;
  if (!out.Open(o.output.empty() ? "-" : o.output, "the records", error)) {
    std::fprintf(stderr, "zarnekto watch: %s\n", error.c_str());
    return 2;
  }
  std::unique_ptr<LiveView> view;
  if (o.view && !(view = LiveView::Open(operands[0], o.watch, o.limits, error))) {
    std::fprintf(stderr, "zarnekto watch: --view: %s\n", error.c_str());
    return 2;
  }
  o.watch.batch.imageHash = o.format != OutputFormat::Text;
  ResultWriter writer(o.format, nullptr, LiveResultFields());
  WatchSummary summary;
  auto done = [&](BatchResult& r, const BatchItem& item) {
    if (r.file.empty()) r.file = operands[0];
    // Comes before writing, counting and showing, so all three see the same completed result.
    CompleteResult(r, o.watch.batch, o.limits);
    if (r.status == BatchStatus::LoadError)
      std::fprintf(stderr, "zarnekto watch: %s: %s\n", r.file.c_str(), r.reason.c_str());
    // A record that cannot be written ends the watch: the records after it would be missing.
    if (!out.Write(o.format == OutputFormat::Text ? PrintableText(TextRecord(r)) + "\n"
                                                  : writer.Lines(r))) {
      std::fprintf(stderr, "zarnekto watch: %s; the watch stops there\n",
                   PrintableText(out.Error()).c_str());
      return false;
    }
    // Reached only after a successful write, so a record that failed to be written is not in the
    // summary.
    summary.Add(r);
    if (view) view->Add(r, item);
    return true;
  };
  WatchAdjust adjust;
  // Without a view `adjust` stays unset; with one, Poll() can change the batch settings during the
  // run.
  if (view) adjust = [&](BatchSettings& settings) { return view->Poll(settings); };
  // Installed only now, so Ctrl-C during the set-up still ends the process at once.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  WatchOutcome outcome = Watch(o.watch, *source, done, stopWatching, adjust);
  if (view && !stopWatching) view->Hold(o.watch.batch);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  // Failed() must be read before Close(): it separates a write failure, already reported by
  // `done`, from one of the close itself.
  bool stopped = out.Failed(), written = out.Close();
  if (!written && !stopped)  // the close itself failed
    std::fprintf(stderr, "zarnekto watch: %s\n", PrintableText(out.Error()).c_str());
  if (outcome.status != 0) {
    std::fprintf(stderr, "zarnekto watch: the application ended with status %d\n", outcome.status);
    return 2;
  }
  // No return here: a source that breaks off still gets its summary, and the status becomes 1
  // below.
  if (!outcome.error.empty())
    std::fprintf(stderr, "zarnekto watch: %s: %s\n", operands[0].c_str(), outcome.error.c_str());
  std::fprintf(stderr, "zarnekto watch: %s\n", summary.Text(outcome).c_str());
  // Missing records outrank alarms: the answer is 3 even when the summary holds an alarm.
  if (!written) return 3;
  // With a target only alarms decide; without one every frame must be ok. Zero alarms with a
  // source error still gives 1.
  bool clean = o.watch.limits.hasTarget ? summary.Alarms() == 0 : summary.AllOk();
  return clean && outcome.error.empty() ? 0 : 1;
}
