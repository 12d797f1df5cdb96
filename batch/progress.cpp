// The progress bar: its text and when it is drawn.
#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr auto kQuietStart = std::chrono::seconds(1);

// Minutes and seconds (hours too from an hour on).
std::string Duration(double seconds) {
  long s = std::lround(std::max(seconds, 0.0));
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

}  // namespace

std::string ProgressText(const ProgressState& s) {
  const bool inVideo = !s.video.empty();
  const double rate = s.seconds > 0 ? s.images / s.seconds : 0;
  // The part done and what is left of it: the video's frames when it declares how many, else the
  // inputs (each input taking the time the finished ones took on average).
  double fraction = 0, left = -1;
  if (inVideo && s.frames > 0) {
    fraction = std::min(1.0, double(s.frame) / double(s.frames));
    if (rate > 0) left = double(std::max<std::int64_t>(s.frames - s.frame, 0)) / rate;
  } else if (s.total > 0) {
    fraction = double(s.done) / s.total;
    if (s.done > 0) left = s.seconds / s.done * (s.total - s.done);
  }
  int filled = static_cast<int>(fraction * kBarWidth);
  std::string text = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "]  " +
                     std::to_string(s.done) + "/" + std::to_string(s.total) + " inputs  ";
  if (inVideo)
    text += s.video + " frame " + std::to_string(s.frame) +
            (s.frames > 0 ? "/" + std::to_string(s.frames) : "");
  else
    text += std::to_string(s.images) + " images";
  char figures[64];
  std::snprintf(figures, sizeof figures, "  %.0f %s/s", rate, inVideo ? "frames" : "images");
  text += figures;
  if (left >= 0) text += "  " + Duration(left) + " left";
  return text;
}

Progress::Progress() : terminal_(isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

void Progress::Show(ProgressState s) {
  if (!terminal_) return;
  Clock::time_point now = Clock::now();
  if (now - start_ < kQuietStart || now - drawn_ < kRedrawInterval) return;
  s.seconds = std::chrono::duration<double>(now - start_).count();
  std::fprintf(stderr, "\r%s\033[K", ProgressText(s).c_str());
  std::fflush(stderr);
  shown_ = true;
  drawn_ = now;
}

void Progress::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  shown_ = false;
}
