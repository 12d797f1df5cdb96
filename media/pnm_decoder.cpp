// Binary PGM (P5) and PPM (P6), 8 or 16 bits (maxval up to 65535, samples scaled to 0 to 255).
// The format is a short text header before the samples; the file must hold exactly one image.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "file_limits.h"
#include "image_files.h"

namespace media {
namespace {

// The next header number, skipping white space and comments.
bool HeaderNumber(const std::string& s, std::size_t& at, long& value) {
  while (at < s.size() && (std::isspace(static_cast<unsigned char>(s[at])) || s[at] == '#')) {
    if (s[at] == '#')
      while (at < s.size() && s[at] != '\n') ++at;
    else
      ++at;
  }
  std::size_t start = at;
  while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) && at - start < 9) ++at;
  if (at == start) return false;
  value = std::strtol(s.substr(start, at - start).c_str(), nullptr, 10);
  return true;
}

}  // namespace

bool DecodePnm(const std::string& s, GreyFrame& frame, std::string& error) {
  int channels = s[1] == '6' ? 3 : 1;
  std::size_t at = 2;
  long width = 0, height = 0, maxval = 0;
  if (!HeaderNumber(s, at, width) || !HeaderNumber(s, at, height) || !HeaderNumber(s, at, maxval) ||
      at >= s.size() || !std::isspace(static_cast<unsigned char>(s[at]))) {
    error = "the header is not complete";
    return false;
  }
  ++at;
  if (maxval < 1 || maxval > 65535) {
    error = "maxval " + std::to_string(maxval) + " is not 1 to 65535";
    return false;
  }
  if (width > kMaxSide || height > kMaxSide) {
    error = "larger than " + std::to_string(kMaxSide) + " pixels a side";
    return false;
  }
  int sampleBytes = maxval > 255 ? 2 : 1;
  std::size_t rowBytes = std::size_t(width) * channels * sampleBytes;
  std::size_t want = rowBytes * std::size_t(height);
  if (s.size() - at != want) {
    error = std::string(s.size() - at < want ? "the samples end early" : "bytes after the image") +
            " (" + std::to_string(s.size() - at) + " sample bytes for " + std::to_string(width) +
            " x " + std::to_string(height) + ", not " + std::to_string(want) + ")";
    return false;
  }
  if (!frame.Begin(int(width), int(height), error)) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
  if (channels == 1 && maxval == 255) {  // the scaling below gives each sample back unchanged
    for (int y = frame.FirstRow(); y <= frame.LastRow(); ++y) frame.Row(y, p + rowBytes * y, 1, 8);
    return true;
  }
  // Samples scaled to 16 bits (maxval to 65535), so that every depth takes one rounding to 8.
  std::vector<std::uint16_t> row(std::size_t(width) * channels);
  for (int y = frame.FirstRow(); y <= frame.LastRow(); ++y) {
    const unsigned char* r = p + rowBytes * y;
    for (std::size_t i = 0; i < row.size(); ++i) {
      unsigned v = sampleBytes == 2 ? (r[2 * i] << 8) | r[2 * i + 1] : r[i];
      row[i] = static_cast<std::uint16_t>(
          (std::min<unsigned long>(v, maxval) * 65535 + maxval / 2) / maxval);
    }
    frame.Row(y, row.data(), channels, 16);
  }
  return true;
}

}  // namespace media
