// Fuzz targets over the image decoders and the video reader.
#include "media.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace {

// The names the decoders are told: the first byte of the input chooses one.
const char* const kNames[] = {"image.png", "image.jpg", "image.tif", "image.pgm",
                              "image.ppm", "image.raw", "image.dat", "image"};

// A file of the process's own holding the bytes, removed again when it goes.
class TempFile {
 public:
  TempFile(const std::uint8_t* data, std::size_t size, const char* suffix) {
    path_ = "/tmp/zk-fuzz-" + std::to_string(getpid()) + suffix;
    if (std::FILE* f = std::fopen(path_.c_str(), "wb")) {
      std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A decoder that answers false says why, and one that answers true filled a whole frame.
void Check(bool ok, const std::string& error, const std::vector<std::uint8_t>& frame) {
  if (!ok && error.empty()) std::abort();
  if (ok && frame.size() != std::size_t{512} * 480) std::abort();
}

}  // namespace

int FuzzImage(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::uint8_t> frame;
  std::string error;
  Check(media::DecodeFrame(bytes, name, {}, frame, error), error, frame);
  return 0;
}

int FuzzVideo(const std::uint8_t* data, std::size_t size) {
  TempFile file(data, size, ".nut");
  std::string error;
  std::unique_ptr<media::VideoReader> video = media::VideoReader::Open(file.path(), {}, error);
  if (!video) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::vector<std::uint8_t> frame;
  for (int k = 0; k < 4; ++k) {
    error.clear();
    bool ok = video->Next(frame, error);
    if (!ok) break;
    Check(ok, error, frame);
  }
  return 0;
}
