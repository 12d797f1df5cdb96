// zarnekto measure: batch measurement of images through the application's measurement run.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "batch.h"
#include "cli_commands.h"
#include "inputs.h"
#include "media.h"
#include "options.h"
#include "progress.h"
#include "regression.h"
#include "results.h"
#include "settings_file.h"
#include "settings_options.h"
#include "sim.h"
#include "warnings.h"
#include "workers.h"

namespace {

// Measures the given images and reports on them, in this process or shared out among workers. The
// options are parsed into one MeasureOptions, from which the list of inputs is built. On either
// path Report completes a result and writes its text; a worker captures that text and sends it
// along with the result, and the parent prints it. Summary, warnings and the comparison with
// earlier results are gathered in MeasureCommand alone, which derives the exit status from them
// after the last image.
const char kSummary[] =
    "usage: zarnekto measure [OPTIONS] IMAGE...\n"
    "\n"
    "Measures the register-mark centre of each image, taken as the camera image, with the\n"
    "application's own measurement run. An IMAGE is a PNG, JPEG, TIFF, PGM or PPM file (colour\n"
    "becomes grey by the BT.601 luma weights, 16 bits are rounded to 8), a raw 512x480 frame,\n"
    "'-' for an image on standard input, a folder (its images in name order), a video file or a\n"
    "camera device /dev/videoN (every frame), or mark:CX,CY[,KEY=VALUE...] for a synthetic mark.\n"
    "Defaults: the whole image, X and Y, one averaging pass, thresholds 50 and 50.\n";

const char kFooter[] =
    "Results go to standard output (or --output); errors, progress and the summary to standard\n"
    "error. Exit status: 0 every image measured, 1 an image gave an edge error or could not be\n"
    "loaded (or, with --strict, a warning), 2 a usage error or a run that did not end, 3 results\n"
    "are missing: the results or an overlay picture could not be written (the message names the\n"
    "file and the reason). With --expect: 0 when every image is as before, 1 when any differs\n"
    "(listed on standard error).\n";

struct MeasureOptions {
  BatchSettings batch;
  RunOptions run;
  OutputFormat format = OutputFormat::Text;
  std::string output, overlay;
  bool recursive = false, strict = false;
  int every = 1;
  media::Region region;
  WarningLimits limits;
  int jobs = 0;          // worker processes; 0: DefaultWorkers
  std::string expect;    // an earlier JSON output to compare with
  double tolerance = 0;  // pixels
};

// The option table of measure.
std::vector<Option> MeasureTable(MeasureOptions& o) {
  std::vector<Option> table = SettingsOptions(o.batch, o.run);
  std::vector<Option> warnings = WarningOptions(o.limits);
  table.insert(table.end(), warnings.begin(), warnings.end());
  std::vector<Option> own = {
      FormatOption(o.format),
      RegionOption(o.region, "image"),
      {"--recursive", nullptr, "folders: also the images in the folders inside",
       FlagValue(o.recursive)},
      {"--every", "N", "videos: every N-th frame (1 to 1000000; default 1)",
       IntegerValue(o.every, 1, 1000000)},
      {"--output", "FILE", "write the results to FILE instead of standard output",
       TextValue(o.output)},
      {"--overlay", "DIR",
       "write a PNG per image into DIR: the image with window, edges and centre,\n"
       "and its X and Y profiles with threshold level and edges",
       TextValue(o.overlay)},
      {"--strict", nullptr, "a warning is an error (exit status 1)", FlagValue(o.strict)},
      {"-j", "N",
       "worker processes, 1 to 1024 (default: one per " + std::to_string(kInputsPerWorker) +
           " inputs, at most one\nper processor); the output is the same as with one",
       IntegerValue(o.jobs, 1, 1024)},
      {"--expect", "FILE",
       "compare with an earlier JSON output of measure: exit status 1 and a list\n"
       "of every image that moved by more than --tolerance or changed status",
       TextValue(o.expect)},
      {"--tolerance", "PX", "how far a centre may move for --expect, pixels (default 0)",
       RealValue(o.tolerance, 0, 1000, "0 to 1000 pixels")},
  };
  table.insert(table.end(), own.begin(), own.end());
  return table;
}

// The overlay picture of a result, as DIR/NNNN-NAME[-fFRAME].png: its path and bytes go into the
// record, for the parent to write.
void DrawOverlay(const std::string& dir, int number, const BatchResult& r, const BatchItem& item,
                 WorkerRecord& record) {
  media::OverlayPicture p;
  // The image as measured: the monitor's at the result (a mark source has no pixels of its own).
  p.grey = item.pixels ? item.pixels->data() : item.measured;
  for (int k = 0; k < 4; ++k) p.window[k] = r.window[k];
  p.hasX = r.hasX, p.hasY = r.hasY, p.cx = r.x, p.cy = r.y;
  media::ProfilePlot* plots[2] = {&p.x, &p.y};
  for (int k = 0; k < 2; ++k) {
    const AxisResult& a = r.axes[k];
    media::ProfilePlot& plot = *plots[k];
    plot.shown = a.measured;
    plot.first = a.first;
    plot.profile = a.profile;
    if (!a.profile.empty()) {
      int low = *std::min_element(a.profile.begin(), a.profile.end());
      plot.levels = {low + a.contrast * a.levelPercent / 100.0};
    }
    if (a.measured && a.pairs > 0) plot.edges = {a.rise, a.fall};
  }
  std::string name = std::filesystem::path(r.file).filename().string();
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%04d-", number);
  record.overlayPath = dir + "/" + prefix + name;
  if (r.frame >= 0) record.overlayPath += "-f" + std::to_string(r.frame);
  record.overlayPath += ".png";
  p.caption = PrintableText(r.file + (r.frame >= 0 ? " frame " + std::to_string(r.frame) : "") +
                            " | " + ResultText(r));
  std::string error;
  if (!media::OverlayPng(p, record.overlay, error))
    record.errors += "zarnekto measure: " + PrintableText(record.overlayPath + ": " + error) + "\n";
}

// Text written to a memory stream, one result at a time.
class Captured {
 public:
  // open_memstream allocates the buffer itself and updates data_ and size_ on a flush or close.
  // The destructor therefore closes the stream first and frees the buffer after that.
  Captured() : file_(open_memstream(&data_, &size_)) {}
  ~Captured() {
    if (file_) std::fclose(file_);
    std::free(data_);
  }
  std::FILE* File() { return file_; }
  // What was written since the last Take.
  std::string Take() {
    // data_ and size_ are current only after a flush.
    std::fflush(file_);
    std::string text(data_, size_);
    // Going back to the start and flushing sets the size to 0, so the next text overwrites this
    // one. After 80 bytes and then 50, the second Take answers just the 50.
    std::rewind(file_);
    std::fflush(file_);
    return text;
  }

 private:
  // The order of these members matters: file_ is initialised last, because open_memstream stores
  // into the other two and their initialisers would otherwise wipe that out.
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

// Makes the records of results: what the command writes for each, as text, and its overlay
// picture. The CSV header goes with the first record of input 0, whoever measures it.
class Recorder {
 public:
  explicit Recorder(const MeasureOptions& o) : o_(o), writer_(o.format, output_.File()) {}

  // The record of a result of input `input`; its overlay picture is numbered `number`.
  WorkerRecord Make(const BatchResult& result, const BatchItem& item, int input, int number) {
    WorkerRecord record;
    record.input = input;
    BatchResult& r = record.summarised = result;
    CompleteResult(r, o_.batch, o_.limits);
    if (r.status == BatchStatus::LoadError)
      std::fprintf(errors_.File(), "zarnekto measure: %s\n",
                   PrintableText(r.file + ": " + r.reason).c_str());
    if (input != 0) writer_.HeaderWritten();
    writer_.Write(r);
    record.output = output_.Take();
    record.errors = errors_.Take();
    if (!o_.overlay.empty() && r.status != BatchStatus::LoadError)
      DrawOverlay(o_.overlay, number, r, item, record);
    return record;
  }

 private:
  const MeasureOptions& o_;
  Captured output_, errors_;
  ResultWriter writer_;
};

// Where the records go: the results to standard output or --output, the messages to standard
// error, the overlay pictures into their folder. A failed write stops that output with a message
// that names the file and the reason.
class Outputs {
 public:
  // Opens the results and makes the overlay folder; false with the reason (before any work).
  bool Open(const MeasureOptions& o, std::string& error) {
    return results_.Open(o.output.empty() ? "-" : o.output, "the results", error) &&
           (o.overlay.empty() || media::MakeOutputFolder(o.overlay, error));
  }

  // Writes a record; false once the results cannot be written.
  bool Take(const WorkerRecord& r) {
    std::fputs(r.errors.c_str(), stderr);
    std::string error;
    if (!r.overlayPath.empty() && !overlaysStopped_ &&
        !media::WriteWholeFile(r.overlayPath, r.overlay, error)) {
      std::fprintf(stderr, "zarnekto measure: %s; no more overlay pictures are written\n",
                   PrintableText(error).c_str());
      overlaysStopped_ = true;
    }
    if (results_.Write(r.output)) return true;
    std::fprintf(stderr, "zarnekto measure: %s; the results stop there\n",
                 PrintableText(results_.Error()).c_str());
    return false;
  }

  // Closes the results; false (with a message) when an output is incomplete.
  bool Close() {
    bool failed = results_.Failed();
    if (!results_.Close() && !failed)
      std::fprintf(stderr, "zarnekto measure: %s\n", results_.Error().c_str());
    return !results_.Failed() && !overlaysStopped_;
  }
  bool Stopped() const { return results_.Failed(); }

 private:
  media::RecordFile results_;
  bool overlaysStopped_ = false;
};

// One worker of a parallel run: its share of the inputs, each result sent as its record.
int MeasureShare(const MeasureOptions& o, BatchInputs& inputs, const WorkerClaim& claim,
                 const WorkerSend& send) {
  inputs.ClaimWith(claim);
  Recorder recorder(o);
  auto done = [&](const BatchResult& result, const BatchItem& item) {
    // Without videos every input is one image, so its number is known without the others.
    send(recorder.Make(result, item, inputs.Input(), inputs.Input() + 1));
  };
  return MeasureBatch(
      o.batch, [&](BatchItem& item) { return inputs.Next(item); }, done, o.run);
}

// The record of input k when it ended two workers: a load error that says how the second ended.
WorkerRecord LostRecord(const MeasureOptions& o, const BatchInputs& inputs, int k,
                        const std::string& how) {
  BatchResult r;
  r.file = inputs.Name(k);
  r.reason = how;
  return Recorder(o).Make(r, BatchItem{}, k, k + 1);
}

// The outcome of a regression run: 0 when nothing differs from the earlier results, else 1 with
// every image that differs.
int ReportDifferences(const Expectation& expectation, const MeasureOptions& o) {
  // Complete only after every result has gone through Check, hence the call at the very end of the
  // command.
  std::vector<std::string> differences = expectation.Differences();
  if (differences.empty()) {
    std::fprintf(stderr, "zarnekto measure: every image as in %s (tolerance %g px)\n",
                 o.expect.c_str(), o.tolerance);
    return 0;
  }
  std::fprintf(stderr, "zarnekto measure: %zu %s from %s (tolerance %g px):\n", differences.size(),
               differences.size() == 1 ? "image differs" : "images differ", o.expect.c_str(),
               o.tolerance);
  for (const std::string& d : differences) std::fprintf(stderr, "  %s\n", d.c_str());
  return 1;
}

}  // namespace

int MeasureCommand(const std::vector<std::string>& args) {
  MeasureOptions o;
  std::vector<std::string> images;
  std::vector<std::string> expanded;
  std::string settingsError;
  if (!ExpandSettingsFiles(args, expanded, settingsError))
    return UsageError("measure", settingsError);
  auto footer = [] { return sim::MarkKeysUsage() + "\n" + kFooter; };
  int end = ParseOptions("measure", MeasureTable(o), kSummary, footer, expanded, images);
  if (end >= 0) return end;
  if (images.empty()) return UsageError("measure", "no image given");
  // The earlier results are read before the output is opened, which may be the same file.
  Expectation expectation;
  std::string error;
  if (!o.expect.empty() && !expectation.Load(o.expect, error)) {
    std::fprintf(stderr, "zarnekto measure: --expect: %s\n", error.c_str());
    return 2;
  }
  Outputs outputs;
  if (!outputs.Open(o, error)) {
    std::fprintf(stderr, "zarnekto measure: %s\n", error.c_str());
    return 2;
  }
  // The text lines leave the hash out; --expect compares it.
  o.batch.imageHash = o.format != OutputFormat::Text || !o.expect.empty();
  BatchInputs inputs(images, o.region, o.recursive, o.every);
  // Only the overlay pictures need an image's pixels beside the board's.
  if (o.overlay.empty()) inputs.LeaveRowsToTheBoard(o.batch.imageHash);
  // Overlay pictures are numbered through the batch: a video's frames leave that to one process.
  int workers = o.jobs > 0 ? std::min(o.jobs, inputs.Total()) : DefaultWorkers(inputs.Total());
  if (!o.overlay.empty() && inputs.HasVideo()) workers = 1;
  Summary summary;
  Progress progress;
  // The bar leaves its line only for text that goes to the terminal.
  const bool resultsOnTerminal = o.output.empty() && isatty(STDOUT_FILENO) == 1;
  // Where the batch is after a record of input k: a video's frame counts within its video (of
  // the frames its file declares, known to the process that reads it).
  auto show = [&](int k, const BatchResult& r) {
    ProgressState p;
    p.done = r.frame >= 0 ? k : k + 1;
    p.total = inputs.Total();
    p.images = summary.Images();
    if (r.frame >= 0) {
      p.video = std::filesystem::path(r.file).filename().string();
      p.frame = r.frame / o.every + 1;
      p.frames = workers > 1 ? 0 : inputs.VideoFrames();
    }
    progress.Show(p);
  };
  bool warned = false;
  // Writes a record and counts it; false once the results cannot be written.
  auto take = [&](const WorkerRecord& r) {
    if (resultsOnTerminal || !r.errors.empty() || !r.overlayPath.empty()) progress.Clear();
    if (!outputs.Take(r)) return false;
    warned = warned || !r.summarised.warning.empty();
    summary.Add(r.summarised);
    if (!o.expect.empty()) expectation.Check(r.summarised, o.tolerance);
    show(r.input, r.summarised);
    return true;
  };
  int status = 0;
  if (workers > 1) {
    WorkerPlan plan;
    plan.workers = workers;
    plan.inputs = inputs.Total();
    plan.work = [&](const WorkerClaim& claim, const WorkerSend& send) {
      return MeasureShare(o, inputs, claim, send);
    };
    plan.take = take;
    plan.lost = [&](int k, const std::string& how) { return LostRecord(o, inputs, k, how); };
    plan.name = [&](int k) { return PrintableText(inputs.Name(k)); };
    status = RunWorkers(plan);
  } else {
    Recorder recorder(o);
    bool stopped = false;
    auto done = [&](const BatchResult& result, const BatchItem& item) {
      stopped = stopped || !take(recorder.Make(result, item, inputs.Input(), summary.Images() + 1));
    };
    auto next = [&](BatchItem& item) { return !stopped && inputs.Next(item); };
    status = MeasureBatch(o.batch, next, done, o.run);
  }
  progress.Clear();
  bool complete = outputs.Close();
  if (outputs.Stopped()) {
    std::fprintf(stderr, "zarnekto measure: the results are incomplete: %d %s written\n",
                 summary.Images(), summary.Images() == 1 ? "result" : "results");
    return 3;
  }
  if (status != 0) {
    std::fprintf(stderr, "zarnekto measure: the application ended with status %d\n", status);
    return 2;
  }
  std::fprintf(stderr, "zarnekto measure: %s\n", summary.Text().c_str());
  if (!complete) return 3;
  if (!o.expect.empty()) return ReportDifferences(expectation, o);
  return summary.AllOk() && !(o.strict && warned) ? 0 : 1;
}
