// The one-slot hand-over of the newest frame.
#include "newest_frame.h"

// Passes frames between two threads through slot_, under mutex_, with changed_ waking whichever
// side waits. A paced Put resumes when Take empties the slot or Close is called. End leaves a
// waiting frame in place, so Take still hands it out before answering false.
void NewestFrame::Put(LiveFrame frame) {
  std::unique_lock lock(mutex_);
  if (paced_) changed_.wait(lock, [this] { return !slot_ || closed_; });
  if (closed_) return;
  if (slot_) ++dropped_;
  slot_ = std::move(frame);
  changed_.notify_all();
}

void NewestFrame::End(const std::string& error) {
  std::lock_guard lock(mutex_);
  ended_ = true;
  error_ = error;
  changed_.notify_all();
}

bool NewestFrame::Take(LiveFrame& frame, long& dropped, LiveClock::time_point deadline) {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, deadline, [this] { return slot_ || ended_; });
  dropped = dropped_;
  if (!slot_) return false;
  frame = std::move(*slot_);
  slot_.reset();
  changed_.notify_all();
  return true;
}

void NewestFrame::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

bool NewestFrame::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool NewestFrame::Ended() const {
  std::lock_guard lock(mutex_);
  // False while the last frame lies untaken, so a reader that stops on true does not lose it.
  return ended_ && !slot_;
}

std::string NewestFrame::Error() const {
  std::lock_guard lock(mutex_);
  return error_;
}
