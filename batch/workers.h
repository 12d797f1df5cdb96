// Worker processes of a batch: the inputs shared out among forked copies of the process (the
// engines and the simulated board keep global state, so each worker is a process of its own),
// their results read back and handed on in input order.
//
// Each worker claims the next input when it is free (a counter shared by the workers, so the
// inputs go out in order and each to one worker), measures it and sends, for every image, what
// the command would have written for it (its output and error text) and the figures of the
// summary. The parent hands on the images of input 0, 1, 2, ... from whichever worker took
// them, so the output is the same, byte for byte, as that of one process.
//
// A worker that ends without its closing record (a signal, an exit of its own) loses nothing:
// the parent says which worker ended how and starts another on the input it was measuring; the
// records of that input already received are not handed on twice. An input that ends a second
// worker is not tried again: `lost` gives its record instead, and the batch goes on.
#pragma once

#include <functional>
#include <string>

#include "results.h"

// What one image gave, as the command writes it.
struct WorkerRecord {
  int input = 0;                     // the input it came from
  std::string output;                // its lines of results
  std::string errors;                // its lines on standard error
  std::string overlayPath, overlay;  // a picture to write (its bytes), when there is one
  BatchResult
      summarised;  // file, frame, status, warning, x, y and image hash: the summary, --expect
};

// `work` takes the inputs that `claim` answers (rising; every input to the worker that claims
// it) until one is beyond the last, calls `send` for each image, and answers its exit status.
using WorkerClaim = std::function<int()>;
using WorkerSend = std::function<void(const WorkerRecord& record)>;
using WorkerWork = std::function<int(const WorkerClaim& claim, const WorkerSend& send)>;

struct WorkerPlan {
  int workers = 1;  // processes at a time
  int inputs = 0;   // inputs 0 to inputs - 1
  WorkerWork work;
  // Every record, in input order; false stops the batch (the workers are ended).
  std::function<bool(const WorkerRecord& record)> take;
  // The record of an input that ended two workers; `how` is "ended with signal 11" or alike.
  std::function<WorkerRecord(int input, const std::string& how)> lost;
  std::function<std::string(int input)> name;  // an input as the messages name it
  const char* command = "measure";             // the command the messages name
};

// Runs the plan and answers the first non-zero status a worker ended its work with (or 2 when
// the workers could not be started), else 0 (also when `take` stopped the batch).
int RunWorkers(const WorkerPlan& plan);

// The processors this process may run on.
int AvailableProcessors();
// The workers a batch of `inputs` inputs starts by default: one per kInputsPerWorker inputs, at
// least one and at most one per processor. A worker's start (its fork, 0.1 ms of the parent's,
// and the application's start-up in it: its first record comes some 0.8 ms after the fork, an
// image of 0.1 ms included) pays when it takes over some 10 images: 12 images took as long with
// two workers as with one process, 24 images 0.88 of the time, 48 with four 0.56; with one
// worker per processor, 10 to 30 images took up to twice as long as with one process.
inline constexpr int kInputsPerWorker = 12;
int DefaultWorkers(int inputs);
