// The progress bar of a batch on a terminal: a bar of the inputs done (of a video's frames while
// one is measured), the images measured, their rate and the time left, drawn on one line of
// standard error at most ten times a second once the batch has taken a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct ProgressState {
  int done = 0, total = 0;  // inputs finished, inputs in all
  int images = 0;           // images measured (a video's frames each)
  std::string video;        // the video being measured; empty: none
  int frame = 0;            // its frames measured
  std::int64_t frames = 0;  // the frames it will give; 0: not known
  double seconds = 0;       // since the batch began
};

// The line the bar shows, for example
//   "[#########.....................]  61/200 inputs  61 images  812/s  0:00 left" or
//   "[###...........................]  1/1 inputs  clip.mp4 frame 612/6000  480 frames/s  0:11
//   left"
std::string ProgressText(const ProgressState& s);

class Progress {
 public:
  Progress();  // shown only when standard error is a terminal
  // Draws the state unless the bar was drawn less than 0.1 s ago (whether or not it was cleared
  // since) or the batch is younger than 1 s.
  void Show(ProgressState s);
  // Takes the bar off its line, before other text goes to the terminal.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  bool terminal_;
  bool shown_ = false;  // the bar is on the line now
  Clock::time_point start_, drawn_;
};
