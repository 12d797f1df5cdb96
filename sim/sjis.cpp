// Shift-JIS conversions through iconv(3).
#include "sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace sim {
namespace {

// Converts with iconv; on an invalid sequence writes `replacement` and skips `skip` input bytes.
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement, size_t (*skip)(std::string_view)) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  std::vector<char> buffer(in.size() * 4 + 16);
  while (!in.empty()) {
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer.data(), dst - buffer.data());
    in.remove_prefix(in.size() - srcLeft);
    if (rc == static_cast<size_t>(-1) && !in.empty()) {
      if (errno == E2BIG) continue;
      out.append(replacement);
      in.remove_prefix(skip(in));
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

size_t SkipSjis(std::string_view in) {
  return IsSjisLead(static_cast<unsigned char>(in[0])) && in.size() > 1 ? 2 : 1;
}

size_t SkipUtf8(std::string_view in) {
  size_t n = 1;
  while (n < in.size() && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  return Convert("UTF-8", "CP932", sjis, "\xEF\xBF\xBD", SkipSjis);
}

std::string Utf8ToSjis(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8, "?", SkipUtf8);
}

char32_t SjisCodePoint(std::string_view character) {
  std::string u =
      Convert("UTF-32LE", "CP932", character, std::string_view("\xFD\xFF\0\0", 4), SkipSjis);
  if (u.size() < 4) return 0xFFFD;
  char32_t c = 0;
  std::memcpy(&c, u.data(), 4);
  return c;
}

std::string TrimSpaces(std::string sjis) {
  static const std::string kSpaces[] = {" ", "\x81\x40"};
  for (bool cut = true; cut;) {
    cut = false;
    for (const std::string& space : kSpaces) {
      if (sjis.size() >= space.size() && sjis.compare(0, space.size(), space) == 0) {
        sjis.erase(0, space.size());
        cut = true;
      }
      if (sjis.size() >= space.size() &&
          sjis.compare(sjis.size() - space.size(), space.size(), space) == 0) {
        sjis.resize(sjis.size() - space.size());
        cut = true;
      }
    }
  }
  return sjis;
}

}  // namespace sim
