// Batch measurement: the application's own measurement run (the Execute button) on a sequence
// of images, operated without waits by an operator that confirms every button at once. This is
// the room's front door; the command line, and later the library, are its front ends.
//
//   batch.h             MeasureBatch over the application's measurement run (this file)
//   host.h              RunOptions, RunOptionTable, KernelsOption, RunApplication, RunToCompletion
//   options.h           option tables, usage errors, the version text
//   settings_options.h  the settings options shared by measure, selftest and watch, ParseWindow
//   settings_file.h     saved settings (--settings FILE) read into options and written
//   workers.h           a batch shared out among worker processes
//   inputs.h            BatchInputs: the images of a measure run (files, folders, videos, marks)
//   results.h           BatchResult, its output fields, the JSON/CSV/text writers and the summary
//   warnings.h          the warnings on results in doubt
//   regression.h        Expectation: a run compared with an earlier JSON output (--expect)
//   precision.h         centres in either precision (grid, fine) from a run's axes
//   selftest.h          the sweep of selftest: marks with known centres, figures per condition
//   fingerprint.h       the XXH3 128-bit hash of an image
//   progress.h          the progress bar of a batch on a terminal
//   live_sources.h      the sources of a live measurement (videos, cameras, folders, marks)
//   newest_frame.h      the hand-over of the newest frame from a source's thread
//   watch.h             a live measurement: every frame measured, records with time, latency,
//                       drops and alarms
//   live_view.h         the live view's window: frame, trend, status; the window set by a drag
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host.h"
#include "media.h"
#include "results.h"
#include "warnings.h"

// An image file's rows that the board reads straight into frame memory 0 as it receives the
// image (BatchItem::file). A read that fails there (the file has changed since it was opened)
// leaves frame memory 0 black and its reason here: the image's result is then a load error.
class BoardReadFile : public sim::FrameWriter {
 public:
  media::FrameRows rows;
  bool fingerprint = false;  // the image's hash is taken as it is read
  void WriteInto(std::uint8_t* frame) const override;
  // Why the board's last read failed; empty when it did not.
  const std::string& Failure() const { return failure_; }
  // The fingerprint (ImageHash) of the image the board read last.
  const std::string& Hash() const { return hash_; }

 private:
  mutable std::string failure_, hash_;
};

// One image of a batch: a camera source ("mark:..."), 512 x 480 grey pixels, or a load error.
struct BatchItem {
  BatchResult result;  // file and frame; status LoadError with a reason when not loaded
  bool loaded = false;
  std::string source;       // a camera source taken as it is (the synthetic mark); or
  sim::CameraImage pixels;  // the image, shared with the camera when it is taken; or
  std::shared_ptr<const BoardReadFile> file;  // its file, read by the board (pixels null)
  media::Extent extent;  // the part of the frame the image fills (a smaller one: less)
  sim::MarkTruth truth;  // of the image, when it is a mark rendered elsewhere (a live source)
  // While the result is handed over: the grey image the monitor shows at the result (512 x 480
  // bytes; the image as measured), or null.
  const std::uint8_t* measured = nullptr;
};

// Gives the next image; false when there is none left.
using BatchNext = std::function<bool(BatchItem& item)>;
// Receives each result with its image, in order.
using BatchDone = std::function<void(const BatchResult& result, const BatchItem& item)>;

// Runs the application over all images (each taken as the camera image) and hands over one
// result per image, in order: once, or again from each image that needs another window than the
// one before (a smaller image: its own). Answers the application's exit status.
int MeasureBatch(const BatchSettings& settings, const BatchNext& next, const BatchDone& done,
                 const RunOptions& options);

// The same over a list of camera sources (SetCameraSource's kinds: marks, files), one result per
// source, in order; `status` receives the application's exit status.
std::vector<BatchResult> MeasureBatch(const BatchSettings& settings,
                                      const std::vector<std::string>& sources,
                                      const RunOptions& options, int& status);

// What every front end makes of a result handed over: the settings it was measured with, the
// settings' window for an image that did not load, and the warnings by the limits.
void CompleteResult(BatchResult& r, const BatchSettings& batch, const WarningLimits& limits);

// Checks a window against the 512 x 480 image: 0 <= x0 <= x1 <= 511, 0 <= y0 <= y1 <= 479.
bool ValidWindow(const int window[4]);
// The window of an image that fills `extent` of the frame (from its top-left corner): the
// settings' window; the whole frame's becomes the whole image. False, with the reason, when the
// window reaches outside a smaller image.
bool ImageWindow(const int window[4], const media::Extent& extent, int into[4], std::string& error);
