// Video input: demuxing (libavformat, libavdevice for V4L2), decoding (libavcodec), conversion to
// RGB (libswscale), then the grey frame.
#include "video_input.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <utility>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "ffmpeg_library.h"
#include "file_limits.h"

namespace media {

// Turns a video file or camera into a sequence of grey frames. Open loads FFmpeg, opens the input
// and prepares a decoder; each Next feeds packets to that decoder until a picture comes out, which
// Convert takes through RGB to the grey region. State owns the FFmpeg objects they share and is
// created only after the library has loaded, since its destructor calls into it. Rewind has to
// reset both the decoder and the draining flag before Next can deliver frames again.
struct VideoReader::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool draining = false;  // the input has ended; the decoder gives what it holds
  std::vector<std::uint8_t> rgb;

  // Each of these calls accepts a null pointer, so a State left half filled by a failed Open is
  // released the same way as a complete one.
  ~State() {
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

namespace {

// The most pixels a decoded frame may have (it is converted to RGB before it becomes grey).
constexpr std::int64_t kMaxVideoPixels = std::int64_t(kMaxDecoderBytes / 4);

// The libraries' latest error message, which names the fault better than the error code (the
// code of a refused picture size is "Device or resource busy").
thread_local std::string lastMessage;

void KeepMessage(void* context, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  char line[512];
  int prefix = 0;
  av_log_format_line(context, level, format, arguments, line, sizeof line, &prefix);
  lastMessage = line;
  while (!lastMessage.empty() && (lastMessage.back() == '\n' || lastMessage.back() == '.'))
    lastMessage.pop_back();
  size_t bracket = lastMessage.rfind("] ");  // the "[name @ 0x...] " of the context
  if (bracket != std::string::npos) lastMessage.erase(0, bracket + 2);
}

// The reason for a failed call: the libraries' message when they gave one, else the code's.
std::string Reason(int code) {
  if (!lastMessage.empty()) return std::exchange(lastMessage, std::string());
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void SetUp() {
  static const bool done = [] {
    av_log_set_callback(KeepMessage);  // faults reach the caller as reasons, not as lines
    av_log_set_level(AV_LOG_ERROR);
    // No single allocation of the libraries may take more than a decoder's share of memory.
    av_max_alloc(kMaxDecoderBytes);
    avdevice_register_all();
    return true;
  }();
  (void)done;
}

// Returns false so that a caller can set the reason and leave in one statement; Open, which
// returns a pointer, follows it with a comma and nullptr.
bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

bool OpenDecoder(VideoReader::State& s, std::string& error) {
  int r = avformat_find_stream_info(s.format, nullptr);
  if (r < 0) return Fail(error, "cannot read the streams: " + Reason(r));
  const AVCodec* decoder = nullptr;
  // The two -1 values leave the choice of stream to FFmpeg, which also supplies the matching
  // decoder.
  s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (s.stream < 0 || !decoder) return Fail(error, "no video stream that can be decoded");
  s.codec = avcodec_alloc_context3(decoder);
  if (!s.codec) return Fail(error, "out of memory");
  avcodec_parameters_to_context(s.codec, s.format->streams[s.stream]->codecpar);
  // Set before the decoder opens, so that oversized pictures are refused inside it, before their
  // buffers are allocated.
  s.codec->max_pixels = kMaxVideoPixels;
  r = avcodec_open2(s.codec, decoder, nullptr);
  if (r < 0) return Fail(error, "cannot open the decoder: " + Reason(r));
  s.packet = av_packet_alloc();
  s.frame = av_frame_alloc();
  return s.packet && s.frame ? true : Fail(error, "out of memory");
}

// The frames a file's stream declares: its count, else its duration at its average frame rate;
// 0 when it gives neither.
std::int64_t DeclaredFrames(const AVStream& stream) {
  if (stream.nb_frames > 0) return stream.nb_frames;
  if (stream.duration == AV_NOPTS_VALUE || stream.avg_frame_rate.num <= 0 ||
      stream.avg_frame_rate.den <= 0)
    return 0;
  double seconds = double(stream.duration) * stream.time_base.num / stream.time_base.den;
  return std::int64_t(seconds * stream.avg_frame_rate.num / stream.avg_frame_rate.den + 0.5);
}

// The decoded frame as RGB rows, then the grey frame.
bool Convert(VideoReader::State& s, Region region, std::vector<std::uint8_t>& out, Extent& extent,
             std::string& error) {
  AVFrame* f = s.frame;
  if (std::int64_t(f->width) * f->height > kMaxVideoPixels)
    return Fail(error, "a frame is larger than " + std::to_string(kMaxVideoPixels) + " pixels");
  GreyFrame grey(region);
  if (!grey.Begin(f->width, f->height, error)) return false;
  s.scale = sws_getCachedContext(s.scale, f->width, f->height, AVPixelFormat(f->format), f->width,
                                 f->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
  if (!s.scale) return Fail(error, "cannot convert frames of this pixel format");
  int stride = f->width * 3;
  s.rgb.resize(std::size_t(stride) * f->height);
  std::uint8_t* planes[4] = {s.rgb.data(), nullptr, nullptr, nullptr};
  int strides[4] = {stride, 0, 0, 0};
  sws_scale(s.scale, f->data, f->linesize, 0, f->height, planes, strides);
  for (int y = grey.FirstRow(); y <= grey.LastRow(); ++y)
    grey.Row(y, s.rgb.data() + std::size_t(stride) * y, 3, 8);
  extent = grey.ImageExtent();
  out = grey.Take();
  return true;
}

// The decoded frame's presentation time from the stream's start, in seconds.
double FrameTime(const VideoReader::State& s) {
  const AVStream* stream = s.format->streams[s.stream];
  std::int64_t t = s.frame->best_effort_timestamp;
  if (t == AV_NOPTS_VALUE) return 0;
  if (stream->start_time != AV_NOPTS_VALUE) t -= stream->start_time;
  return double(t) * stream->time_base.num / stream->time_base.den;
}

}  // namespace

std::unique_ptr<VideoReader> VideoReader::Open(const std::string& path, Region region,
                                               std::string& error) {
  if (!LoadFfmpeg(error)) return nullptr;
  SetUp();
  std::unique_ptr<VideoReader> v(new VideoReader);
  v->state_ = std::make_unique<State>();
  v->region_ = region;
  v->device_ = media::IsDevice(path);
  const AVInputFormat* input = nullptr;
  if (v->device_) {
    input = av_find_input_format("video4linux2");
    if (!input) return Fail(error, "no V4L2 input in this build"), nullptr;
  } else {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
      return Fail(error, std::string("cannot open: ") + std::strerror(errno)), nullptr;
    if (!S_ISREG(st.st_mode)) return Fail(error, "not a video file or a camera device"), nullptr;
  }
  lastMessage.clear();
  int r = avformat_open_input(&v->state_->format, path.c_str(), input, nullptr);
  // A character device that answers no video request (ENOTTY) is no camera, e.g. /dev/null.
  if (r == AVERROR(ENOTTY) && v->device_)
    return Fail(error, "not a camera device (it answers no video request)"), nullptr;
  if (r < 0) return Fail(error, "cannot open video: " + Reason(r)), nullptr;
  if (!OpenDecoder(*v->state_, error)) {
    error = "cannot read video: " + error;
    return nullptr;
  }
  if (!v->device_) v->frameCount_ = DeclaredFrames(*v->state_->format->streams[v->state_->stream]);
  return v;
}

// Defined here, where State is a complete type that unique_ptr can delete.
VideoReader::~VideoReader() = default;

bool VideoReader::Next(std::vector<std::uint8_t>& frame, std::string& error) {
  State& s = *state_;
  error.clear();
  for (;;) {
    int r = avcodec_receive_frame(s.codec, s.frame);
    if (r == 0) {
      frameSeconds_ = FrameTime(s);
      bool ok = Convert(s, region_, frame, extent_, error);
      av_frame_unref(s.frame);
      return ok;
    }
    if (r == AVERROR_EOF) return false;
    if (r != AVERROR(EAGAIN)) return Fail(error, "cannot decode video: " + Reason(r));
    if (s.draining) return false;
    r = av_read_frame(s.format, s.packet);
    if (r < 0) {  // the end of the input: the decoder gives what it still holds
      s.draining = true;
      avcodec_send_packet(s.codec, nullptr);
      continue;
    }
    if (s.packet->stream_index == s.stream) r = avcodec_send_packet(s.codec, s.packet);
    av_packet_unref(s.packet);
    if (r < 0 && r != AVERROR(EAGAIN) && r != AVERROR_INVALIDDATA)
      return Fail(error, "cannot decode video: " + Reason(r));
  }
}

bool VideoReader::Rewind() {
  State& s = *state_;
  // A camera has no start to return to. For files, the backward flag picks a key frame at or
  // before timestamp 0, where decoding can begin.
  if (device_ || av_seek_frame(s.format, s.stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
  // Discards frames from the old position and takes the decoder out of draining; without this it
  // would go on reporting the end.
  avcodec_flush_buffers(s.codec);
  s.draining = false;
  return true;
}

}  // namespace media
