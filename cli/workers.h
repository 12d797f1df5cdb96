// Worker processes of a batch: the inputs shared out among forked copies of the process (the
// engines and the simulated board keep global state, so each worker is a process of its own),
// their results read back and handed on in input order.
//
// Input k goes to worker k mod N; a worker measures its inputs in order and sends, for every
// image, what the command would have written for it (its output and error text) and the
// figures of the summary. The parent takes the images of input 0, 1, 2, ... from the workers
// that own them, so the output is the same, byte for byte, as that of one process.
#pragma once

#include <functional>
#include <string>

#include "results.h"

// What one image gave, as the command writes it.
struct WorkerRecord {
  int input = 0;           // the input it came from
  std::string output;      // its lines of results
  std::string errors;      // its lines on standard error
  BatchResult summarised;  // file, frame, status, warning, x and y for the summary and --expect
};

// Runs `work` in `workers` processes (worker w of N gets w and N) and hands each record to
// `take` in input order. `work` measures, calling `send` for each image, and answers its exit
// status. Answers the first non-zero worker status (or 2 when a worker failed), else 0.
using WorkerSend = std::function<void(const WorkerRecord& record)>;
int RunWorkers(int workers,
               const std::function<int(int worker, int workers, const WorkerSend&)>& work,
               const std::function<void(const WorkerRecord& record)>& take);

// The processors this process may run on.
int AvailableProcessors();
