// Camera input and the video display: what frame memory 0 receives and which frame the monitor
// shows.
#pragma once

namespace sim {

struct Camera {
  bool live = false;   // frame memory 0 follows the camera
  int shownFrame = 0;  // the grey frame memory on the monitor
};

}  // namespace sim
