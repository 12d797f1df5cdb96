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
    "loaded (or, with --strict, a warning), 2 a usage error. With --expect: 0 when every image\n"
    "is as before, 1 when any differs (listed on standard error).\n";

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
      {"--region", "X,Y",
       "the 512 x 480 region of a larger image, by its top-left corner\n"
       "(default: the centred region)",
       [&o](const std::string& v) {
         std::vector<int> xy;
         if (!ParseIntegers(v, 2, xy) || xy[0] < 0 || xy[1] < 0 || xy[0] > 16384 || xy[1] > 16384)
           return std::string("X,Y from 0,0 to 16384,16384");
         o.region = {xy[0], xy[1]};
         return std::string();
       }},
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
       "worker processes, 1 to 1024 (default: one per 25 inputs, at most one\n"
       "per processor); the output is the same as with one",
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

// The overlay picture of a result, as DIR/NNNN-NAME[-fFRAME].png.
void WriteOverlay(const std::string& dir, int number, const BatchResult& r, const BatchItem& item) {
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
  std::string path = dir + "/" + prefix + name;
  if (r.frame >= 0) path += "-f" + std::to_string(r.frame);
  path += ".png";
  p.caption =
      r.file + (r.frame >= 0 ? " frame " + std::to_string(r.frame) : "") + " | " + ResultText(r);
  std::string error;
  if (!media::WriteOverlayPng(p, path, error))
    std::fprintf(stderr, "zarnekto measure: %s\n", error.c_str());
}

// What the command writes for one result: its line of results to `out`, a load error to
// `errors`, its overlay picture (numbered `number`); the summary figures are taken by the caller.
void Report(const MeasureOptions& o, BatchResult& r, const BatchItem& item, int number,
            ResultWriter& writer, std::FILE* errors) {
  CompleteResult(r, o.batch, o.limits);
  if (r.status == BatchStatus::LoadError)
    std::fprintf(errors, "zarnekto measure: %s: %s\n", r.file.c_str(), r.reason.c_str());
  writer.Write(r);
  if (!o.overlay.empty() && r.status != BatchStatus::LoadError)
    WriteOverlay(o.overlay, number, r, item);
}

// Text written to a memory stream, one result at a time.
class Captured {
 public:
  Captured() : file_(open_memstream(&data_, &size_)) {}
  ~Captured() {
    if (file_) std::fclose(file_);
    std::free(data_);
  }
  std::FILE* File() { return file_; }
  // What was written since the last Take.
  std::string Take() {
    std::fflush(file_);
    std::string text(data_, size_);
    std::rewind(file_);
    std::fflush(file_);
    return text;
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

// One worker of a parallel run: its share of the inputs, each result sent as its text. The CSV
// header goes with the first record of worker 0 only.
int MeasureShare(const MeasureOptions& o, BatchInputs& inputs, const WorkerClaim& claim,
                 const WorkerSend& send) {
  inputs.ClaimWith(claim);
  Captured output, errors;
  ResultWriter writer(o.format, output.File());
  auto done = [&](const BatchResult& result, const BatchItem& item) {
    WorkerRecord record;
    record.input = inputs.Input();
    record.summarised = result;
    // The CSV header goes with the first row of input 0, whichever worker took it.
    if (record.input != 0) writer.HeaderWritten();
    // Without videos every input is one image, so its number is known without the others.
    Report(o, record.summarised, item, record.input + 1, writer, errors.File());
    record.output = output.Take();
    record.errors = errors.Take();
    send(record);
  };
  return MeasureBatch(
      o.batch, [&](BatchItem& item) { return inputs.Next(item); }, done, o.run);
}

// The record of input k when it ended two workers: a load error that says how the second ended.
WorkerRecord LostRecord(const MeasureOptions& o, const BatchInputs& inputs, int k,
                        const std::string& how) {
  Captured output, errors;
  ResultWriter writer(o.format, output.File());
  if (k != 0) writer.HeaderWritten();
  WorkerRecord record;
  record.input = k;
  record.summarised.file = inputs.Name(k);
  record.summarised.reason = how;
  Report(o, record.summarised, BatchItem{}, k + 1, writer, errors.File());
  record.output = output.Take();
  record.errors = errors.Take();
  return record;
}

// The outcome of a regression run: 0 when nothing differs from the earlier results, else 1 with
// every image that differs.
int ReportDifferences(const Expectation& expectation, const MeasureOptions& o) {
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
  int end = ParseOptions("measure", MeasureTable(o), kSummary, kFooter, expanded, images);
  if (end >= 0) return end;
  if (images.empty()) return UsageError("measure", "no image given");
  std::FILE* out = stdout;
  if (!o.output.empty() && !(out = std::fopen(o.output.c_str(), "w"))) {
    std::fprintf(stderr, "zarnekto measure: cannot write %s\n", o.output.c_str());
    return 2;
  }
  std::error_code ec;
  if (!o.overlay.empty() && !std::filesystem::create_directories(o.overlay, ec) && ec) {
    std::fprintf(stderr, "zarnekto measure: cannot make the folder %s\n", o.overlay.c_str());
    return 2;
  }
  Expectation expectation;
  std::string error;
  if (!o.expect.empty() && !expectation.Load(o.expect, error)) {
    std::fprintf(stderr, "zarnekto measure: --expect: %s\n", error.c_str());
    return 2;
  }
  // The text lines leave the hash out; --expect compares it.
  o.batch.imageHash = o.format != OutputFormat::Text || !o.expect.empty();
  BatchInputs inputs(images, o.region, o.recursive, o.every);
  // Overlay pictures are numbered through the batch: a video's frames leave that to one process.
  int workers = o.jobs > 0 ? std::min(o.jobs, inputs.Total()) : DefaultWorkers(inputs.Total());
  if (!o.overlay.empty() && inputs.HasVideo()) workers = 1;
  ResultWriter writer(o.format, out);
  Summary summary;
  Progress progress;
  // The bar leaves its line only for text that goes to the terminal.
  const bool outOnTerminal = isatty(fileno(out)) == 1;
  auto clearFor = [&](bool messages) {
    if (outOnTerminal || messages) progress.Clear();
  };
  // Where the batch is after the result of input k: a video's frame counts within its video.
  auto show = [&](int k, const BatchResult& r, std::int64_t videoFrames) {
    ProgressState p;
    p.done = r.frame >= 0 ? k : k + 1;
    p.total = inputs.Total();
    p.images = summary.Images();
    if (r.frame >= 0) {
      p.video = std::filesystem::path(r.file).filename().string();
      p.frame = r.frame / o.every + 1;
      p.frames = videoFrames;
    }
    progress.Show(p);
  };
  bool warned = false;
  auto count = [&](const BatchResult& r) {
    warned = warned || !r.warning.empty();
    summary.Add(r);
    if (!o.expect.empty()) expectation.Check(r, o.tolerance);
  };
  int status = 0;
  if (workers > 1) {
    auto take = [&](const WorkerRecord& r) {
      clearFor(!r.errors.empty());
      std::fputs(r.errors.c_str(), stderr);
      std::fputs(r.output.c_str(), out);
      std::fflush(out);
      count(r.summarised);
      show(r.input, r.summarised, 0);
    };
    WorkerPlan plan;
    plan.workers = workers;
    plan.inputs = inputs.Total();
    plan.work = [&](const WorkerClaim& claim, const WorkerSend& send) {
      return MeasureShare(o, inputs, claim, send);
    };
    plan.take = take;
    plan.lost = [&](int k, const std::string& how) { return LostRecord(o, inputs, k, how); };
    plan.name = [&](int k) { return inputs.Name(k); };
    status = RunWorkers(plan);
  } else {
    auto done = [&](const BatchResult& result, const BatchItem& item) {
      BatchResult r = result;
      clearFor(r.status == BatchStatus::LoadError || !o.overlay.empty());
      Report(o, r, item, summary.Images() + 1, writer, stderr);
      count(r);
      show(inputs.Input(), r, inputs.VideoFrames());
    };
    status = MeasureBatch(
        o.batch, [&](BatchItem& item) { return inputs.Next(item); }, done, o.run);
  }
  progress.Clear();
  if (out != stdout) std::fclose(out);
  if (status != 0) {
    std::fprintf(stderr, "zarnekto measure: the application ended with status %d\n", status);
    return 2;
  }
  std::fprintf(stderr, "zarnekto measure: %s\n", summary.Text().c_str());
  if (!o.expect.empty()) return ReportDifferences(expectation, o);
  return summary.AllOk() && !(o.strict && warned) ? 0 : 1;
}
