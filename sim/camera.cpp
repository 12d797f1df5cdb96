// Camera input and the video display: the camera sources, live input, snapshots, the shown frame.
#include "camera.h"

#include <cstdio>
#include <filesystem>

#include "board_state.h"
#include "dispatch.h"
#include "json.h"
#include "media.h"

namespace sim {
namespace {

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

CameraImage Shared(std::vector<std::uint8_t>&& pixels) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
}

// The images of a folder, in name order; a file that does not load is left out with a message
// that says why. False when none loads.
bool ReadFolder(const std::string& path, std::vector<CameraImage>& images, std::string& error) {
  std::vector<std::string> names;
  if (!media::ListImages(path, false, names, error)) return false;
  if (names.empty()) return Fail(error, "no image files in " + path);
  for (const std::string& name : names) {
    std::vector<std::uint8_t> pixels;
    std::string why;
    if (media::LoadFrame(name, {}, pixels, why))
      images.push_back(Shared(std::move(pixels)));
    else
      std::fprintf(stderr, "zarnekto: camera: %s: %s; left out\n", name.c_str(), why.c_str());
  }
  if (images.empty()) return Fail(error, "no image in " + path + " could be used");
  return true;
}

// A video file or device, with its first frame.
bool OpenVideo(const std::string& path, Camera& into, std::string& error) {
  std::unique_ptr<media::VideoReader> v = media::VideoReader::Open(path, {}, error);
  if (!v) return Fail(error, path + ": " + error);
  std::vector<std::uint8_t> first;
  if (!v->Next(first, error))
    return Fail(error, path + ": " + (error.empty() ? "no frames" : error));
  into.videoFrame = Shared(std::move(first));
  into.video = std::move(v);
  return true;
}

// Frame memory 0 receives the image the next snap takes (while live when anything looks at it,
// FrameStore::Incoming), and the camera keeps it and its truth; the trace of the command that
// delivered it carries the truth when it is known.
void Deliver(Board& b) {
  if (b.camera.writer) {
    b.camera.delivered = nullptr;
    b.frames.Incoming(b.camera.writer);
  } else {
    b.camera.delivered = b.camera.NextImage();
    b.frames.Incoming(b.camera.delivered);
  }
  if (!b.camera.live) b.frames.Receive();
  b.camera.truth = b.camera.NextTruth();
  if (b.camera.truth.known)
    b.trace.Note("truth",
                 "[" + JsonNumber(b.camera.truth.x) + ", " + JsonNumber(b.camera.truth.y) + "]");
  b.Changed();
}

// The new source replaces the old one.
void Replace(Camera&& source) {
  Board& b = TheBoard();
  b.camera.mark = source.mark;
  b.camera.images = std::move(source.images);
  b.camera.writer = std::move(source.writer);
  b.camera.video = std::move(source.video);
  b.camera.videoFrame = std::move(source.videoFrame);
  b.camera.source = std::move(source.source);
  b.camera.snaps = 0;
  if (b.camera.live) Deliver(b);
}

std::int32_t StartLive(Board& b, Words w) {
  b.camera.live = true;
  b.camera.shownFrame = 0;
  Deliver(b);
  return Answer(w, 0);
}

// 255: with a non-zero snap flag one new image into frame memory 0; the live input stops.
// Frame memory 0 keeps the image it shows from then on, as the application may read it through
// its address at any time.
std::int32_t FreezeVideo(Board& b, Words w) {
  b.camera.live = false;
  if (Int(w, 1) != 0) {
    Deliver(b);
    ++b.camera.snaps;
    b.camera.Advance();
  }
  b.frames.Receive();
  return Answer(w, 0);
}

// 257: the frame on the monitor (-1: the current grey one); the mode word is not used.
std::int32_t ShowFrame(Board& b, Words w) {
  int frame = Int(w, 1) == -1 ? b.frames.currentGray : Int(w, 1);
  if (!b.frames.Gray(frame)) return Answer(w, -1);
  b.camera.shownFrame = frame;
  b.Changed();
  return Answer(w, 0);
}

const CommandHandler kHandlers[] = {
    {Cmd::StartLive, StartLive},
    {Cmd::SendFreezeVideo, FreezeVideo},
    {Cmd::ShowFrame, ShowFrame},
};

}  // namespace

CameraImage Camera::NextImage() const {
  if (video) return videoFrame;
  if (writer) {  // in memory for once (a capture sequence)
    std::vector<std::uint8_t> pixels(kGrayBytes);
    writer->WriteInto(pixels.data());
    return Shared(std::move(pixels));
  }
  if (images.empty())
    return Shared(RenderMark(mark, static_cast<std::uint32_t>(mark.seed + snaps)));
  return images[snaps % images.size()];
}

MarkTruth Camera::NextTruth() const {
  if (video || writer || !images.empty()) return {};
  return {true, mark.cx, mark.cy};
}

void Camera::Advance() {
  if (!video) return;
  std::vector<std::uint8_t> next;
  std::string error;
  if (video->Next(next, error) || (error.empty() && video->Rewind() && video->Next(next, error)))
    videoFrame = Shared(std::move(next));
}

bool SetCameraSource(const std::string& source, std::string& error) {
  Camera next;
  std::error_code ec;
  if (IsMarkSource(source)) {
    if (!ParseMark(source, next.mark, error)) return false;
  } else if (std::filesystem::is_directory(source, ec)) {
    if (!ReadFolder(source, next.images, error)) return false;
  } else if (media::IsDevice(source) || media::IsVideoName(source)) {
    if (!OpenVideo(source, next, error)) return false;
  } else if (std::filesystem::exists(source, ec)) {
    std::vector<std::uint8_t> pixels;
    if (!media::LoadFrame(source, {}, pixels, error)) return Fail(error, source + ": " + error);
    next.images.push_back(Shared(std::move(pixels)));
  } else {
    return Fail(error, "no such camera source '" + source +
                           "' (an image file, a folder, a video, a camera device, or "
                           "mark:CX,CY[,KEY=VALUE...])");
  }
  next.source = source;
  Replace(std::move(next));
  return true;
}

void SetCameraImage(CameraImage image) {
  Camera next;
  next.images.push_back(std::move(image));
  Replace(std::move(next));
}

void SetCameraWriter(std::shared_ptr<const FrameWriter> image) {
  Camera next;
  next.writer = std::move(image);
  Replace(std::move(next));
}

const CommandTable kCameraCommands = kHandlers;

}  // namespace sim
