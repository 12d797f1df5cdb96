// The inputs of a measure run: folders listed up front, videos read frame by frame.
#include "inputs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "fingerprint.h"
#include "sim.h"

namespace {

sim::CameraImage Shared(std::vector<std::uint8_t>&& pixels) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
}

}  // namespace

BatchInputs::BatchInputs(const std::vector<std::string>& operands, media::Region region,
                         bool recursive, int every)
    : region_(region), every_(every) {
  for (const std::string& operand : operands) {
    std::error_code ec;
    std::vector<media::FolderEntry> entries;
    std::string error;
    if (operand == "-" || sim::IsMarkSource(operand) ||
        !std::filesystem::is_directory(operand, ec)) {
      inputs_.push_back(operand);
      folderErrors_.emplace_back();
      listed_.push_back(false);
    } else if (!media::ListFolder(operand, recursive, entries, error) || entries.empty()) {
      inputs_.push_back(operand);  // one load error names the folder
      folderErrors_.push_back(error.empty() ? "no image files in the folder" : error);
      listed_.push_back(false);
    } else {
      for (media::FolderEntry& e : entries) {  // a folder inside that cannot be read: its record
        inputs_.push_back(std::move(e.path));
        folderErrors_.push_back(std::move(e.problem));
        listed_.push_back(e.regular);
      }
    }
  }
}

BatchInputs::~BatchInputs() = default;

bool BatchInputs::NextFrame(BatchItem& item) {
  while (video_) {
    int frame = videoFrame_++;
    std::string error;
    std::vector<std::uint8_t> pixels;
    bool got = video_->Next(pixels, error);
    if (!got && error.empty()) {  // the end of the video
      video_.reset();
      break;
    }
    item.result.file = videoName_;
    item.result.frame = frame;
    if (!got) {  // a fault ends the video with one load error
      video_.reset();
      item.result.reason = error;
      return true;
    }
    if (frame % every_ != 0) continue;
    item.pixels = Shared(std::move(pixels));
    item.extent = video_->LastExtent();
    item.loaded = true;
    return true;
  }
  return false;
}

void BatchInputs::Load(const std::string& input, bool listed, BatchItem& item) {
  std::string error;
  if (sim::IsMarkSource(input)) {
    item.source = input;
    item.loaded = true;
  } else if (input == "-") {
    std::string bytes;
    std::vector<std::uint8_t> pixels;
    item.loaded = media::ReadStdinBounded(media::kMaxFileBytes, bytes, error) &&
                  media::DecodeFrame(bytes, "-", region_, pixels, error, &item.extent);
    if (item.loaded) item.pixels = Shared(std::move(pixels));
    if (!item.loaded && error == "the file is empty") error = "standard input is empty";
  } else if (rowsToBoard_) {
    auto file = std::make_shared<BoardReadFile>();
    file->fingerprint = fingerprintRows_;
    std::shared_ptr<std::vector<std::uint8_t>> frame = FreeFrame();
    bool inRows = false;
    item.loaded = media::LoadFrameOrRows(input, region_, *frame, file->rows, inRows, error,
                                         &item.extent, listed);
    if (item.loaded && inRows)
      item.file = std::move(file);
    else if (item.loaded)
      item.pixels = std::move(frame);
  } else {
    std::shared_ptr<std::vector<std::uint8_t>> frame = FreeFrame();
    item.loaded = media::LoadFrame(input, region_, *frame, error, &item.extent, listed);
    if (item.loaded) item.pixels = std::move(frame);
  }
  if (!item.loaded) item.result.reason = error;
}

std::shared_ptr<std::vector<std::uint8_t>> BatchInputs::FreeFrame() {
  for (const auto& frame : frames_)
    if (frame.use_count() == 1) return frame;
  if (frames_.size() == kKeptFrames) frames_.erase(frames_.begin());
  return frames_.emplace_back(std::make_shared<std::vector<std::uint8_t>>());
}

void BoardReadFile::WriteInto(std::uint8_t* frame) const {
  failure_.clear();
  if (rows.ReadInto(frame, failure_)) {
    if (fingerprint) hash_ = ImageHash(frame, media::kFrameBytes);
    return;
  }
  std::memset(frame, 0, media::kFrameBytes);
  hash_.clear();
}

namespace {

// A video file or a camera device: read frame by frame. A name of an image file is taken as one
// without a look at the file (a device so named is refused as no regular file when it is read).
bool IsVideo(const std::string& input) {
  if (input == "-" || media::IsImageName(input)) return false;
  return media::IsVideoName(input) || media::IsDevice(input);
}

}  // namespace

bool BatchInputs::HasVideo() const {
  return std::any_of(inputs_.begin(), inputs_.end(), IsVideo);
}

bool BatchInputs::Next(BatchItem& item) {
  item = BatchItem{};
  if (NextFrame(item)) return true;
  if (claim_) taken_ = std::max(taken_, claim_());
  if (taken_ >= Total()) return false;
  int k = taken_++;
  const std::string& input = inputs_[k];
  item.result.file = input;
  if (!folderErrors_[k].empty()) {
    item.result.reason = folderErrors_[k];
    return true;
  }
  if (IsVideo(input)) {
    std::string error;
    video_ = media::VideoReader::Open(input, region_, error);
    videoName_ = input;
    videoFrame_ = 0;
    if (!video_) {
      item.result.reason = error;
      return true;
    }
    if (NextFrame(item)) return true;
    item = BatchItem{};
    item.result.file = input;
    item.result.reason = "the video has no frames";
    return true;
  }
  Load(input, listed_[k], item);
  return true;
}
