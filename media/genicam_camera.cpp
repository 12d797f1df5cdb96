// GenICam cameras: Aravis's camera, stream and buffers; the pixel formats into grey.
#include "genicam_camera.h"

#include <algorithm>
#include <cstdio>

#include "aravis_library.h"
#include "ffmpeg_library.h"

namespace media {

namespace {

// While Next converts one buffer, the other three can take the frames that arrive.
constexpr int kBuffers = 4;  // buffers queued on the stream

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

// A GError's message, the error freed.
std::string Message(GError*& e) {
  std::string text = e ? e->message : "unknown fault";
  if (e) g_error_free(e);
  // Cleared so that the same variable can go into the next Aravis call, which expects it to be
  // null.
  e = nullptr;
  return text;
}

}  // namespace

// Held on the heap behind state_, so its address stays fixed for the simulated camera's hook,
// which keeps it. FillBuffer works with fill, grey and filled; Next and ToGrey work with taken,
// wide, rgb, scale and extent. Both sides read payload, which Open sets before the acquisition
// starts.
struct GenicamCamera::State {
  ArvCamera* camera = nullptr;
  ArvStream* stream = nullptr;
  std::string id;
  Region region;
  CameraFill fill;
  std::vector<std::uint8_t> grey;   // the fill's frame
  size_t payload = 0;               // bytes of each buffer
  Extent extent;                    // the part of the frame the last frame fills
  long filled = 0, taken = 0;       // frames filled (simulated camera) and taken, in order
  std::vector<std::uint8_t> rgb;    // a demosaiced frame
  std::vector<std::uint16_t> wide;  // samples scaled to 16 bits
  SwsContext* scale = nullptr;

  // Runs for a half-opened camera too, as Open returns early on a fault, so each pointer is
  // tested. The acquisition stops before the stream and the camera it uses are released.
  ~State() {
    if (camera && stream) arv_camera_stop_acquisition(camera, nullptr);
    if (stream) g_object_unref(stream);
    if (camera) g_object_unref(camera);
    if (scale) sws_freeContext(scale);
  }
};

namespace {

// The simulated camera's fill-pattern hook: the fill function's grey frame in the buffer's
// format (8-bit formats take it as it is, 16-bit ones scaled, RGB8 in each channel).
void FillBuffer(ArvBuffer* buffer, void* data, guint32, guint32, ArvPixelFormat format) {
  auto& s = *static_cast<GenicamCamera::State*>(data);
  int width = arv_buffer_get_image_width(buffer), height = arv_buffer_get_image_height(buffer);
  size_t size = 0;
  auto* out = static_cast<std::uint8_t*>(const_cast<void*>(arv_buffer_get_data(buffer, &size)));
  int bits = ARV_PIXEL_FORMAT_BIT_PER_PIXEL(format);
  // payload is the size the buffers were allocated with; a frame that would overrun it is left
  // unfilled and takes no number from filled.
  if (!out || size_t(width) * height * (bits / 8) > s.payload) return;
  s.grey.assign(size_t(width) * height, 0);
  s.fill(s.grey.data(), width, height, s.filled++);
  for (size_t i = 0; i < s.grey.size(); ++i) {
    std::uint8_t v = s.grey[i];
    if (bits == 8) {
      out[i] = v;
    } else if (bits == 16) {
      // Multiplying by 257 spreads 0..255 over exactly 0..65535: 128 becomes 32896 (0x8080) and
      // 255 becomes 65535. The low byte goes out first, the order ScaleTo16 reads.
      std::uint16_t w = std::uint16_t(v * 257);
      out[2 * i] = std::uint8_t(w & 0xff), out[2 * i + 1] = std::uint8_t(w >> 8);
    } else if (bits == 24) {
      out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = v;
    }
  }
}

// The libswscale Bayer layout of a pixel format (AV_PIX_FMT_NONE when it is no Bayer format).
AVPixelFormat BayerFormat(ArvPixelFormat f) {
  // The 10- and 12-bit formats share the 16-bit layouts because ToGrey stretches their samples to
  // 16 bits before libswscale sees them.
  switch (f) {
    case ARV_PIXEL_FORMAT_BAYER_BG_8:
      return AV_PIX_FMT_BAYER_BGGR8;
    case ARV_PIXEL_FORMAT_BAYER_GB_8:
      return AV_PIX_FMT_BAYER_GBRG8;
    case ARV_PIXEL_FORMAT_BAYER_GR_8:
      return AV_PIX_FMT_BAYER_GRBG8;
    case ARV_PIXEL_FORMAT_BAYER_RG_8:
      return AV_PIX_FMT_BAYER_RGGB8;
    case ARV_PIXEL_FORMAT_BAYER_BG_10:
    case ARV_PIXEL_FORMAT_BAYER_BG_12:
    case ARV_PIXEL_FORMAT_BAYER_BG_16:
      return AV_PIX_FMT_BAYER_BGGR16LE;
    case ARV_PIXEL_FORMAT_BAYER_GB_10:
    case ARV_PIXEL_FORMAT_BAYER_GB_12:
    case ARV_PIXEL_FORMAT_BAYER_GB_16:
      return AV_PIX_FMT_BAYER_GBRG16LE;
    case ARV_PIXEL_FORMAT_BAYER_GR_10:
    case ARV_PIXEL_FORMAT_BAYER_GR_12:
    case ARV_PIXEL_FORMAT_BAYER_GR_16:
      return AV_PIX_FMT_BAYER_GRBG16LE;
    case ARV_PIXEL_FORMAT_BAYER_RG_10:
    case ARV_PIXEL_FORMAT_BAYER_RG_12:
    case ARV_PIXEL_FORMAT_BAYER_RG_16:
      return AV_PIX_FMT_BAYER_RGGB16LE;
    default:
      return AV_PIX_FMT_NONE;
  }
}

// How many bits of a 16-bit sample a format uses (0: not a 16-bit container).
int SignificantBits(ArvPixelFormat f) {
  // Lists formats with two bytes a sample; a packed 10- or 12-bit format falls to 0, and ToGrey
  // then refuses it.
  switch (f) {
    case ARV_PIXEL_FORMAT_MONO_10:
    case ARV_PIXEL_FORMAT_BAYER_BG_10:
    case ARV_PIXEL_FORMAT_BAYER_GB_10:
    case ARV_PIXEL_FORMAT_BAYER_GR_10:
    case ARV_PIXEL_FORMAT_BAYER_RG_10:
      return 10;
    case ARV_PIXEL_FORMAT_MONO_12:
    case ARV_PIXEL_FORMAT_BAYER_BG_12:
    case ARV_PIXEL_FORMAT_BAYER_GB_12:
    case ARV_PIXEL_FORMAT_BAYER_GR_12:
    case ARV_PIXEL_FORMAT_BAYER_RG_12:
      return 12;
    case ARV_PIXEL_FORMAT_MONO_14:
      return 14;
    case ARV_PIXEL_FORMAT_MONO_16:
    case ARV_PIXEL_FORMAT_BAYER_BG_16:
    case ARV_PIXEL_FORMAT_BAYER_GB_16:
    case ARV_PIXEL_FORMAT_BAYER_GR_16:
    case ARV_PIXEL_FORMAT_BAYER_RG_16:
      return 16;
    default:
      return 0;
  }
}

// Samples of `bits` significant bits scaled to the full 16 bits, to the nearest.
void ScaleTo16(const std::uint8_t* data, size_t count, int bits, std::vector<std::uint16_t>& out) {
  out.resize(count);
  std::uint32_t high = (1u << bits) - 1;
  for (size_t i = 0; i < count; ++i) {
    // Stray bits above the significant ones would give a value over the range, so it is held at
    // high.
    std::uint32_t v = std::min<std::uint32_t>(data[2 * i] | data[2 * i + 1] << 8, high);
    // Adding half the divisor rounds to the nearest: for 10 bits, 512 gives (33553920 + 511) /
    // 1023 = 32800. The largest case, 65535 * 65535 + 32767 = 4294868992, still fits in 32 bits.
    out[i] = std::uint16_t((v * 65535 + high / 2) / high);
  }
}

// A frame of the camera's pixel format into the grey frame.
bool ToGrey(GenicamCamera::State& s, ArvBuffer* buffer, std::vector<std::uint8_t>& out,
            std::string& error) {
  ArvPixelFormat format = arv_buffer_get_image_pixel_format(buffer);
  int width = arv_buffer_get_image_width(buffer), height = arv_buffer_get_image_height(buffer);
  size_t size = 0;
  auto* data = static_cast<const std::uint8_t*>(arv_buffer_get_image_data(buffer, &size));
  int bits = ARV_PIXEL_FORMAT_BIT_PER_PIXEL(format);
  // Aravis's simulated stream leaves the received size at 0: the buffer's own size bounds it.
  if (size == 0) size = s.payload;
  // The reads below rely on this test: 640 x 480 in Mono12 needs 307200 * 2 = 614400 bytes.
  if (!data || size < size_t(width) * height * (bits / 8))
    return Fail(error, "a frame is shorter than its size says");
  GreyFrame grey(s.region);
  // Refuses sides over the limit, and a region outside the frame, before the buffers below are
  // sized from width and height.
  if (!grey.Begin(width, height, error)) return false;
  int significant = SignificantBits(format);
  AVPixelFormat bayer = BayerFormat(format);
  if (significant > 0) {
    ScaleTo16(data, size_t(width) * height, significant, s.wide);
    // From here on data means the scaled copy, so the branches below read full-range 16-bit
    // samples whatever the camera's depth.
    data = reinterpret_cast<const std::uint8_t*>(s.wide.data());
  }
  // Tested before the grey branch, which would take a 10-, 12- or 16-bit Bayer frame for a mono
  // one, as significant is above 0 for both.
  if (bayer != AV_PIX_FMT_NONE) {  // demosaiced into RGB, then grey as a colour image
    if (!LoadFfmpeg(error)) return false;
    // The context is reused while size and layout stay the same. When they change the old one is
    // freed, so the returned pointer must take its place.
    s.scale = sws_getCachedContext(s.scale, width, height, bayer, width, height, AV_PIX_FMT_RGB24,
                                   SWS_POINT, nullptr, nullptr, nullptr);
    if (!s.scale) return Fail(error, "cannot demosaic frames of this Bayer format");
    s.rgb.resize(size_t(width) * height * 3);
    const std::uint8_t* planes[4] = {data, nullptr, nullptr, nullptr};
    // Strides are bytes per row: 640 pixels of a 16-bit layout take 1280, and the RGB rows below
    // 1920.
    int inStrides[4] = {width * (significant > 0 ? 2 : 1), 0, 0, 0};
    std::uint8_t* rgb[4] = {s.rgb.data(), nullptr, nullptr, nullptr};
    int outStrides[4] = {width * 3, 0, 0, 0};
    sws_scale(s.scale, planes, inStrides, 0, height, rgb, outStrides);
    for (int y = grey.FirstRow(); y <= grey.LastRow(); ++y)
      grey.Row(y, s.rgb.data() + size_t(y) * width * 3, 3, 8);
  } else if (format == ARV_PIXEL_FORMAT_MONO_8 || significant > 0) {
    int bytes = significant > 0 ? 2 : 1;
    for (int y = grey.FirstRow(); y <= grey.LastRow(); ++y)
      grey.Row(y, data + size_t(y) * width * bytes, 1, 8 * bytes);
  } else if (format == ARV_PIXEL_FORMAT_RGB_8_PACKED || format == ARV_PIXEL_FORMAT_BGR_8_PACKED) {
    std::vector<std::uint8_t> row(size_t(width) * 3);
    for (int y = grey.FirstRow(); y <= grey.LastRow(); ++y) {
      const std::uint8_t* in = data + size_t(y) * width * 3;
      // Copied so that the swap into red-first order, which the luma weights expect, leaves the
      // camera's buffer as it is.
      row.assign(in, in + row.size());
      if (format == ARV_PIXEL_FORMAT_BGR_8_PACKED)
        for (int x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
      grey.Row(y, row.data(), 3, 8);
    }
  } else {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", unsigned(format));
    return Fail(error, std::string("the camera's pixel format ") + hex +
                           " is not one of Mono8/10/12/14/16, Bayer 8/10/12/16, RGB8, BGR8");
  }
  // Reached only by a converted frame; after a fault the caller's picture and the last extent stay
  // as they were.
  out = std::move(grey.Pixels());
  s.extent = grey.ImageExtent();
  return true;
}

// Sets one NAME=VALUE feature.
bool SetFeature(ArvDevice* device, const std::string& name, const std::string& value,
                std::string& error) {
  GError* e = nullptr;
  std::string text = name + "=" + value;
  if (arv_device_set_features_from_string(device, text.c_str(), &e) && !e) return true;
  return Fail(error, "--feature " + text + ": " + Message(e));
}

}  // namespace

std::unique_ptr<GenicamCamera> GenicamCamera::Open(
    const std::string& id, Region region,
    const std::vector<std::pair<std::string, std::string>>& features, CameraFill fill,
    std::string& error) {
  if (!LoadAravis(error)) return nullptr;
  // Holds for a prefix only: "Fake_1" passes, "MyFake" does not.
  bool simulated = id.rfind("Fake", 0) == 0;
  // Enabled before the device list is refreshed, or the simulated camera would not be in it.
  if (simulated) arv_enable_interface("Fake");
  arv_update_device_list();
  if (id.empty() && arv_get_n_devices() == 0)
    return Fail(error, "no GenICam camera found"), nullptr;
  // The constructor is private, out of make_unique's reach.
  std::unique_ptr<GenicamCamera> c(new GenicamCamera);
  c->state_ = std::make_unique<State>();
  State& s = *c->state_;
  s.region = region;
  GError* e = nullptr;
  s.camera = arv_camera_new(id.empty() ? nullptr : id.c_str(), &e);
  if (!s.camera) return Fail(error, "cannot open the camera: " + Message(e)), nullptr;
  const char* found = arv_camera_get_device_id(s.camera, nullptr);
  // With an empty id this records which camera was taken.
  s.id = found ? found : id;
  ArvDevice* device = arv_camera_get_device(s.camera);
  if (simulated) {
    s.fill = std::move(fill);
    // Calling an empty function would throw, so without a fill the simulated camera keeps its own
    // pattern.
    if (s.fill)
      arv_fake_camera_set_fill_pattern(
          arv_fake_device_get_fake_camera(reinterpret_cast<ArvFakeDevice*>(device)), FillBuffer,
          &s);
    // The simulated camera's frames are the board's size unless the features say otherwise.
    if (!SetFeature(device, "Width", "512", error) || !SetFeature(device, "Height", "480", error))
      return nullptr;
  }
  // Set after the simulated camera's defaults, so that a caller's Width=640 wins, and before the
  // payload is read, since frame size and pixel format decide it.
  for (const auto& [name, value] : features)
    if (!SetFeature(device, name, value, error)) return nullptr;
  s.stream = arv_camera_create_stream(s.camera, nullptr, nullptr, &e);
  if (!s.stream) return Fail(error, "cannot open the camera's stream: " + Message(e)), nullptr;
  s.payload = arv_camera_get_payload(s.camera, &e);
  if (e) return Fail(error, "cannot read the frame size: " + Message(e)), nullptr;
  // The stream takes over each buffer pushed. At 512 x 480 in Mono8 the pixels are 245760 bytes,
  // so four buffers hold 983040.
  for (int k = 0; k < kBuffers; ++k)
    arv_stream_push_buffer(s.stream, arv_buffer_new_allocate(s.payload));
  arv_camera_set_acquisition_mode(s.camera, ARV_ACQUISITION_MODE_CONTINUOUS, &e);
  // Started only once the mode is set; the test below reports a fault of either call.
  if (!e) arv_camera_start_acquisition(s.camera, &e);
  if (e) return Fail(error, "cannot start the acquisition: " + Message(e)), nullptr;
  return c;
}

// Defined here, where State is complete: unique_ptr needs that to delete it, and the header only
// declares it.
GenicamCamera::~GenicamCamera() = default;

const std::string& GenicamCamera::Id() const {
  return state_->id;
}

const Extent& GenicamCamera::LastExtent() const {
  return state_->extent;
}

bool GenicamCamera::Next(std::vector<std::uint8_t>& grey, long& frame, int timeoutMs,
                         std::string& error) {
  State& s = *state_;
  error.clear();
  // Aravis waits in microseconds, so 500 ms becomes 500000; widening first keeps the product from
  // overflowing an int.
  ArvBuffer* buffer = arv_stream_timeout_pop_buffer(s.stream, guint64(timeoutMs) * 1000);
  if (!buffer) return false;
  // A buffer that did not arrive whole gives false with error empty, as a timeout does, and takes
  // no frame number.
  bool ok = arv_buffer_get_status(buffer) == ARV_BUFFER_STATUS_SUCCESS;
  if (ok) {
    // The number is used up even when ToGrey then refuses the frame.
    frame = s.taken++;
    ok = ToGrey(s, buffer, grey, error);
  }
  // Given back after ToGrey has read it, on success and fault alike; otherwise four frames would
  // use up the queue.
  arv_stream_push_buffer(s.stream, buffer);
  return ok;
}

}  // namespace media
