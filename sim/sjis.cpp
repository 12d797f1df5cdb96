// Shift-JIS conversions through iconv(3).
#include "sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace sim {
namespace {

// An iconv descriptor of one conversion, opened once per thread (every poll of the pointer names
// the buttons shown, every glyph drawn looks up its code point).
class Descriptor {
 public:
  // iconv_open takes the target encoding first. A failure is kept in cd_ rather than thrown, and
  // Convert checks for it.
  Descriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Descriptor() {
    if (Open()) iconv_close(cd_);
  }
  bool Open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // The descriptor in its initial state.
  iconv_t Reset() const {
    // With all pointers null, iconv converts nothing and only returns to the initial state, so an
    // earlier text cannot affect the next one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  iconv_t cd_;
};

// Converts with iconv; on an invalid sequence writes `replacement` and skips `skip` input bytes.
std::string Convert(const Descriptor& d, std::string_view in, std::string_view replacement,
                    size_t (*skip)(std::string_view)) {
  // Without a descriptor the input comes back unchanged. SjisCodePoint then sees fewer than 4
  // bytes for a one- or two-byte character and answers 0xFFFD.
  if (!d.Open()) return std::string(in);
  iconv_t cd = d.Reset();
  std::string out;
  // Four output bytes per input byte covers one ASCII byte becoming a UTF-32 unit.
  std::vector<char> buffer(in.size() * 4 + 16);
  while (!in.empty()) {
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer.data(), dst - buffer.data());
    // iconv has lowered srcLeft by what it consumed, so in now starts at the first unconverted
    // byte.
    in.remove_prefix(in.size() - srcLeft);
    if (rc == static_cast<size_t>(-1) && !in.empty()) {
      // A full buffer is no bad input: its contents are already in out, and the next round goes on
      // with the rest.
      if (errno == E2BIG) continue;
      out.append(replacement);
      // skip must return at least 1, or the loop would not end.
      in.remove_prefix(skip(in));
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

size_t SkipSjis(std::string_view in) {
  return IsSjisLead(static_cast<unsigned char>(in[0])) && in.size() > 1 ? 2 : 1;
}

// Skips the continuation bytes too, so a four-byte emoji becomes one '?' and not four.
size_t SkipUtf8(std::string_view in) {
  size_t n = 1;
  while (n < in.size() && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) {
  thread_local const Descriptor d("UTF-8", "CP932");
  return Convert(d, sjis, "\xEF\xBF\xBD", SkipSjis);
}

std::string Utf8ToSjis(std::string_view utf8) {
  thread_local const Descriptor d("CP932", "UTF-8");
  return Convert(d, utf8, "?", SkipUtf8);
}

char32_t SjisCodePoint(std::string_view character) {
  thread_local const Descriptor d("UTF-32LE", "CP932");
  // U+FFFD as UTF-32LE; the explicit length is needed because the literal contains NUL bytes.
  std::string u = Convert(d, character, std::string_view("\xFD\xFF\0\0", 4), SkipSjis);
  if (u.size() < 4) return 0xFFFD;
  char32_t c = 0;
  // Copies the bytes as they stand, which relies on a little-endian host.
  std::memcpy(&c, u.data(), 4);
  return c;
}

std::string TrimSpaces(std::string sjis) {
  static const std::string kSpaces[] = {" ", "\x81\x40"};
  // Repeats until a pass cuts nothing, because half- and full-width spaces can alternate.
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
