// The inputs of a measure run: folders listed up front, videos read frame by frame.
#include "inputs.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>
#include <unordered_map>

#include "fingerprint.h"
#include "sim.h"

namespace {

sim::CameraImage Shared(std::vector<std::uint8_t>&& pixels) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
}

// A folder that this many operands lie in (a shell's imgs/*.pgm) is listed once, and the types
// its listing gives stand for a look at each of them: a look costs about 0.8 us here, which a
// batch of 2,000 files paid before its first image, in one process however many workers follow.
constexpr size_t kListedFrom = 32;
// The listing stops after this many entries per operand, so that a few operands in a large
// folder cost no more than their looks.
constexpr size_t kEntriesPerOperand = 16;

// Where the last part of a path starts (after its last slash).
size_t NameAt(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// What an operand names: a folder, or anything else (a file, or nothing), which the folder's
// listing may have given as a regular file.
enum class Named { Other, Folder, ListedFile };

// Takes the types of the operands `members` (names in `folder`) from the folder's listing: an
// entry that is a link, or whose type the listing does not give, is left to a look, as is an
// operand the listing does not reach.
void TypesFromListing(const std::string& folder, const std::vector<std::string>& operands,
                      const std::vector<size_t>& members, std::vector<Named>& named,
                      std::vector<bool>& known) {
  std::unordered_map<std::string_view, std::vector<size_t>> wanted;  // by name
  for (size_t k : members)
    wanted[std::string_view(operands[k]).substr(NameAt(operands[k]))].push_back(k);
  DIR* listing = opendir(folder.c_str());
  if (!listing) return;
  size_t entries = kEntriesPerOperand * members.size();
  while (!wanted.empty() && entries-- > 0) {
    const dirent* e = readdir(listing);
    if (!e) break;
    auto found = wanted.find(e->d_name);
    if (found == wanted.end()) continue;
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
      for (size_t k : found->second) {
        named[k] = e->d_type == DT_DIR   ? Named::Folder
                   : e->d_type == DT_REG ? Named::ListedFile
                                         : Named::Other;
        known[k] = true;
      }
    wanted.erase(found);
  }
  closedir(listing);
}

// What each operand names; a folder (through links) as std::filesystem::is_directory answers.
// `-` and mark sources name no folder.
std::vector<Named> WhatOperandsName(const std::vector<std::string>& operands) {
  std::vector<Named> named(operands.size(), Named::Other);
  std::vector<bool> known(operands.size(), false);
  std::map<std::string, std::vector<size_t>> byFolder;  // operands by the folder they lie in
  for (size_t k = 0; k < operands.size(); ++k) {
    const std::string& operand = operands[k];
    size_t at = NameAt(operand);
    std::string_view name = std::string_view(operand).substr(at);
    if (operand == "-" || sim::IsMarkSource(operand))
      known[k] = true;
    else if (!name.empty() && name != "." && name != "..")
      byFolder[at == 0 ? std::string(".") : operand.substr(0, at)].push_back(k);
  }
  for (const auto& [folder, members] : byFolder)
    if (members.size() >= kListedFrom) TypesFromListing(folder, operands, members, named, known);
  for (size_t k = 0; k < operands.size(); ++k) {
    std::error_code ec;
    if (!known[k] && std::filesystem::is_directory(operands[k], ec)) named[k] = Named::Folder;
  }
  return named;
}

}  // namespace

BatchInputs::BatchInputs(const std::vector<std::string>& operands, media::Region region,
                         bool recursive, int every)
    : region_(region), every_(every) {
  const std::vector<Named> named = WhatOperandsName(operands);
  for (size_t k = 0; k < operands.size(); ++k) {
    const std::string& operand = operands[k];
    std::vector<media::FolderEntry> entries;
    std::string error;
    if (named[k] != Named::Folder) {
      inputs_.push_back(operand);
      folderErrors_.emplace_back();
      listed_.push_back(named[k] == Named::ListedFile);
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
