// The images of a measure run, one at a time: image files, `-` (an image on standard input),
// folders (their image files in name order; with `recursive` also those of the folders inside),
// video files and V4L2 devices (every frame, or every N-th), and synthetic mark sources.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch.h"
#include "media.h"

class BatchInputs {
 public:
  BatchInputs(const std::vector<std::string>& operands, media::Region region, bool recursive,
              int every);
  ~BatchInputs();
  // The next image; false when none is left.
  bool Next(BatchItem& item);
  // Inputs (files, videos, marks) taken so far and in all, for progress.
  int Taken() const { return taken_; }
  int Total() const { return static_cast<int>(inputs_.size()); }
  // Input k as given (a folder's file in place of the folder).
  const std::string& Name(int k) const { return inputs_[k]; }
  // The input the last image came from.
  int Input() const { return taken_ - 1; }
  // From now on the next input is the one `claim` answers (rising; one worker's share of a
  // batch), the ones before it passed over unread.
  void ClaimWith(std::function<int()> claim) { claim_ = std::move(claim); }
  // From now on an image file whose rows are a whole frame as they lie in it (media::FrameRows)
  // is given to the board to read straight into frame memory 0 (BatchItem::file, no pixels),
  // with its fingerprint taken as it is read when asked: for runs that need no image's pixels
  // of their own (no overlay picture).
  void LeaveRowsToTheBoard(bool fingerprint) {
    rowsToBoard_ = true;
    fingerprintRows_ = fingerprint;
  }
  // Whether an input is a video or a camera (more than one image).
  bool HasVideo() const;
  // The frames the video being read will give (every N-th counted), from what the file
  // declares; 0 when no video is being read or its length is not known.
  std::int64_t VideoFrames() const {
    std::int64_t n = video_ ? video_->FrameCount() : 0;
    return (n + every_ - 1) / every_;
  }

 private:
  bool NextFrame(BatchItem& item);
  void Load(const std::string& input, bool listed, BatchItem& item);
  // Memory for the next image file read: that of an earlier image nobody holds any more (the
  // camera has moved on from it), so that an image costs no allocation and no clearing.
  std::shared_ptr<std::vector<std::uint8_t>> FreeFrame();

  std::vector<std::string> inputs_;        // the operands with every folder replaced by its files
  std::vector<std::string> folderErrors_;  // per input: why its folder gave no files
  std::vector<bool> listed_;               // per input: its folder's listing gave a regular file
  bool rowsToBoard_ = false, fingerprintRows_ = false;
  media::Region region_;
  int every_;
  int taken_ = 0;
  std::function<int()> claim_;                 // empty: every input in turn
  std::unique_ptr<media::VideoReader> video_;  // the video being read
  std::string videoName_;
  int videoFrame_ = 0;  // the number of the next frame of the video
  static constexpr size_t kKeptFrames = 4;
  std::vector<std::shared_ptr<std::vector<std::uint8_t>>> frames_;  // images read, kept to reuse
};
