// The board's file store: the fixed-image store FS0, a host folder.
#pragma once

#include <string>

namespace sim {

struct FileStore {
  std::string fs0;  // host folder behind "\FS0\"; empty: the current folder
};

}  // namespace sim
