// The live sources: videos and camera devices, folders, moving marks, GenICam cameras.
#include "live_sources.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <thread>

#include "options.h"

namespace {

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

sim::CameraImage Shared(std::vector<std::uint8_t>&& pixels) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
}

// A video file or a V4L2 device. A device delivers at its own rate; a file is read as fast as
// it decodes, or (realtime) each frame at its presentation time from the start.
class VideoSource : public LiveSource {
 public:
  VideoSource(std::unique_ptr<media::VideoReader> video, bool realtime)
      : video_(std::move(video)), realtime_(realtime && !video_->IsDevice()) {}

  bool Next(LiveFrame& frame, std::string& error) override {
    std::vector<std::uint8_t> pixels;
    if (!video_->Next(pixels, error)) return false;
    if (realtime_) {
      if (number_ == 0) start_ = LiveClock::now() - Seconds(video_->FrameSeconds());
      std::this_thread::sleep_until(start_ + Seconds(video_->FrameSeconds()));
    }
    frame.pixels = Shared(std::move(pixels));
    frame.extent = video_->LastExtent();
    frame.number = number_++;
    frame.arrival = LiveClock::now();
    return true;
  }
  bool Paced() const override { return !video_->IsDevice() && !realtime_; }

 private:
  static LiveClock::duration Seconds(double s) {
    return std::chrono::duration_cast<LiveClock::duration>(std::chrono::duration<double>(s));
  }
  std::unique_ptr<media::VideoReader> video_;
  bool realtime_;
  long number_ = 0;
  LiveClock::time_point start_;
};

// The image files of a folder in name order; a file that does not load is a frame with its
// reason, a load error as measure gives it.
class FolderSource : public LiveSource {
 public:
  FolderSource(std::vector<std::string> files, media::Region region)
      : files_(std::move(files)), region_(region) {}

  bool Next(LiveFrame& frame, std::string&) override {
    if (next_ >= files_.size()) return false;
    frame.name = files_[next_];
    std::vector<std::uint8_t> pixels;
    std::string reason;
    if (media::LoadFrame(frame.name, region_, pixels, reason, &frame.extent))
      frame.pixels = Shared(std::move(pixels));
    else
      frame.reason = reason;
    frame.number = static_cast<long>(next_++);
    frame.arrival = LiveClock::now();
    return true;
  }
  bool Paced() const override { return true; }

 private:
  std::vector<std::string> files_;
  media::Region region_;
  size_t next_ = 0;
};

// The synthetic mark in motion; with a rate, each frame is due at its moment from the start.
class MarkSource : public LiveSource {
 public:
  explicit MarkSource(const MovingMark& mark) : mark_(mark) {}

  bool Next(LiveFrame& frame, std::string&) override {
    sim::MarkParams m = mark_.Frame(number_);
    if (mark_.fps > 0) {
      if (number_ == 0) start_ = LiveClock::now();
      std::this_thread::sleep_until(start_ +
                                    std::chrono::duration_cast<LiveClock::duration>(
                                        std::chrono::duration<double>(number_ / mark_.fps)));
    }
    frame.pixels = Shared(renderer_.Render(m, m.seed));
    frame.number = number_++;
    frame.arrival = LiveClock::now();
    frame.truth = {true, m.cx, m.cy};
    return true;
  }
  bool Paced() const override { return mark_.fps <= 0; }

 private:
  MovingMark mark_;
  sim::LiveMarkRenderer renderer_;
  long number_ = 0;
  LiveClock::time_point start_;
};

// A GenICam camera; the simulated one's frames filled with a moving mark. It delivers at its
// own rate; a wait for a frame looks every 100 ms whether the watch has ended.
class GenicamSource : public LiveSource {
 public:
  bool Open(const std::string& spec, const LiveSourceOptions& options, std::string& error) {
    size_t at = spec.find('@');
    std::string id = spec.substr(0, at);
    hasMark_ = id.rfind("Fake", 0) == 0;
    if (at != std::string::npos && !ParseMovingMark(spec.substr(at + 1), mark_, error))
      return false;
    if (at != std::string::npos && !hasMark_)
      return Fail(error, "only the simulated camera (Fake_1) takes a mark");
    media::CameraFill fill = [this](std::uint8_t* grey, int width, int height, long frame) {
      std::vector<std::uint8_t> image =
          renderer_.Render(mark_.Frame(frame), mark_.Frame(frame).seed);
      for (int y = 0; y < std::min(height, sim::kFrameHeight); ++y)
        std::copy_n(image.data() + size_t(y) * sim::kFrameWidth, std::min(width, sim::kFrameWidth),
                    grey + size_t(y) * width);
    };
    camera_ = media::GenicamCamera::Open(id, options.region, options.features, fill, error);
    return camera_ != nullptr;
  }

  bool Next(LiveFrame& frame, std::string& error) override {
    std::vector<std::uint8_t> pixels;
    long number = 0;
    while (!interrupted_) {
      if (camera_->Next(pixels, number, 100, error)) {
        frame.pixels = Shared(std::move(pixels));
        frame.extent = camera_->LastExtent();
        frame.number = number;
        frame.arrival = LiveClock::now();
        if (hasMark_) frame.truth = {true, mark_.Frame(number).cx, mark_.Frame(number).cy};
        return true;
      }
      if (!error.empty()) return false;
    }
    return false;
  }
  bool Paced() const override { return false; }
  void Interrupt() override { interrupted_ = true; }

 private:
  MovingMark mark_;
  sim::LiveMarkRenderer renderer_;
  bool hasMark_ = false;
  std::atomic<bool> interrupted_{false};
  // Last, so that it is closed first: its thread fills frames with the members above.
  std::unique_ptr<media::GenicamCamera> camera_;
};

// A uniform deviate in [-1, 1] from a frame's number, its seed and an axis (splitmix64).
double Jitter(std::uint32_t seed, long frame, int axis) {
  std::uint64_t z =
      (std::uint64_t(seed) << 32 ^ std::uint64_t(frame) << 1 ^ axis) * 0x9E3779B97F4A7C15ull +
      0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return double(z >> 11) / double(1ull << 52) - 1;
}

}  // namespace

sim::MarkParams MovingMark::Frame(long k) const {
  sim::MarkParams m = mark;
  m.cx += driftX * k + (jitter > 0 ? jitter * Jitter(mark.seed, k, 0) : 0);
  m.cy += driftY * k + (jitter > 0 ? jitter * Jitter(mark.seed, k, 1) : 0);
  m.seed = mark.seed + std::uint32_t(k);
  return m;
}

bool ParseMovingMark(const std::string& source, MovingMark& moving, std::string& error) {
  // The motion keys are taken out; the rest is a camera mark.
  std::vector<std::string> items;
  std::stringstream ss(source);
  for (std::string item; std::getline(ss, item, ',');) items.push_back(item);
  std::string rest;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    double v = 0;
    if (item.rfind("drift=", 0) == 0) {
      if (i + 1 >= items.size() || !ParseReal(item.substr(6), -1000, 1000, moving.driftX) ||
          !ParseReal(items[++i], -1000, 1000, moving.driftY))
        return Fail(error, "mark: drift takes DX,DY, pixels a frame from -1000 to 1000");
    } else if (item.rfind("jitter=", 0) == 0) {
      if (!ParseReal(item.substr(7), 0, 1000, moving.jitter))
        return Fail(error, "mark: jitter takes 0 to 1000 pixels, not " + item.substr(7));
    } else if (item.rfind("fps=", 0) == 0) {
      if (!ParseReal(item.substr(4), 0, 1e6, v))
        return Fail(error, "mark: fps takes 0 to 1000000 frames a second, not " + item.substr(4));
      moving.fps = v;
    } else {
      rest += (rest.empty() ? "" : ",") + item;
    }
  }
  return sim::ParseMark(rest, moving.mark, error);
}

std::unique_ptr<LiveSource> OpenGenicamSource(const std::string& id,
                                              const LiveSourceOptions& options, std::string& error);

std::unique_ptr<LiveSource> OpenLiveSource(const std::string& name,
                                           const LiveSourceOptions& options, std::string& error) {
  if (sim::IsMarkSource(name)) {
    MovingMark mark;
    if (!ParseMovingMark(name, mark, error)) return nullptr;
    return std::make_unique<MarkSource>(mark);
  }
  if (name.rfind("genicam:", 0) == 0) {
    auto camera = std::make_unique<GenicamSource>();
    if (!camera->Open(name.substr(8), options, error)) return nullptr;
    return camera;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    std::vector<std::string> files;
    if (!media::ListImages(name, false, files, error)) return nullptr;
    if (files.empty()) return Fail(error, "no image files in the folder " + name), nullptr;
    return std::make_unique<FolderSource>(std::move(files), options.region);
  }
  std::unique_ptr<media::VideoReader> video = media::VideoReader::Open(name, options.region, error);
  if (!video) return nullptr;
  return std::make_unique<VideoSource>(std::move(video), options.realtime);
}
