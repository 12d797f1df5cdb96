// Host display mode: the monitor shows a display buffer in host memory.
#pragma once

namespace sim {

struct HostDisplay {
  int reduction = 0;  // 0: host display mode is off
};

}  // namespace sim
