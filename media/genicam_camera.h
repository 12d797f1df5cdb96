// GenICam cameras (GigE Vision, USB3 Vision) through Aravis, opened on first use: frames taken
// one at a time into the grey frame. Mono8 as it is; Mono10, Mono12, Mono14 and Mono16 scaled to
// 16 bits and rounded to 8 as 16-bit images are; Bayer (8 and 16 bits) demosaiced by libswscale
// and RGB8, BGR8 to grey by the BT.601 luma weights, as the image loaders do; frames larger than
// 512 x 480 cut to the region like images.
//
// Aravis's simulated camera ("Fake_1", of its Fake interface, enabled for ids that begin with
// "Fake") delivers 512 x 480 frames whose pixels a fill function gives, from the camera's own
// thread, through the simulated camera's fill-pattern hook.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "grey_frame.h"

namespace media {

// Fills a simulated camera's frame: width x height grey bytes; `frame` counts from 0.
using CameraFill = std::function<void(std::uint8_t* grey, int width, int height, long frame)>;

class GenicamCamera {
 public:
  // Opens the camera with the id (empty: the first camera), sets the features (NAME=VALUE, in
  // order) and starts a continuous acquisition. `fill` is used for a simulated camera only.
  static std::unique_ptr<GenicamCamera> Open(
      const std::string& id, Region region,
      const std::vector<std::pair<std::string, std::string>>& features, CameraFill fill,
      std::string& error);
  ~GenicamCamera();
  // The next frame, waiting up to `timeoutMs`; false with error empty when none came in time, or
  // with the reason on a fault. `frame` receives the frame's number from the first delivered.
  bool Next(std::vector<std::uint8_t>& grey, long& frame, int timeoutMs, std::string& error);
  const std::string& Id() const;
  // The part of the frame the last frame fills (a camera's frame smaller than 512 x 480: less).
  const Extent& LastExtent() const;

  struct State;  // Aravis's objects (genicam_camera.cpp)

 private:
  GenicamCamera() = default;
  std::unique_ptr<State> state_;
};

}  // namespace media
