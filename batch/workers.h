// Worker processes of a batch: the inputs shared out among forked copies of the process (the
// engines and the simulated board keep global state, so each worker is a process of its own),
// their results read back and handed on in input order.
//
// Each worker claims the next input when it is free (a counter shared by the workers, so the
// inputs go out in order and each to one worker), measures it and sends, for every image, what
// the command would have written for it (its output and error text) and the figures of the
// summary. The parent hands on the images of input 0, 1, 2, ... from whichever worker took
// them, so the output is the same, byte for byte, as that of one process.
#pragma once

#include <functional>
#include <string>

#include "results.h"

// What one image gave, as the command writes it.
struct WorkerRecord {
  int input = 0;       // the input it came from
  std::string output;  // its lines of results
  std::string errors;  // its lines on standard error
  BatchResult
      summarised;  // file, frame, status, warning, x, y and image hash: the summary, --expect
};

// Runs `work` in `workers` processes and hands each record to `take` in input order. `work`
// takes the inputs that `claim` answers (rising; every input to the worker that claims it) until
// one is beyond the last, calls `send` for each image, and answers its exit status. Answers the
// first non-zero worker status (or 2 when a worker failed), else 0.
using WorkerClaim = std::function<int()>;
using WorkerSend = std::function<void(const WorkerRecord& record)>;
using WorkerWork = std::function<int(const WorkerClaim& claim, const WorkerSend& send)>;
int RunWorkers(int workers, const WorkerWork& work,
               const std::function<void(const WorkerRecord& record)>& take);

// The processors this process may run on.
int AvailableProcessors();
