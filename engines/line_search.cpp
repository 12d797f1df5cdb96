// The line-profile search: sampling, the strongest two-step difference, and its sub-pixel
// refinement.
#include "line_search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board.h"
#include "line_walk.h"

namespace {

// The samples of one line and where the search may write its differences.
struct Profile {
  const std::int32_t* s;
  const SearchPoint* p;
  int n;
  std::int32_t* d;
};

// Which refinement the search makes: the core chooses by the number of sign changes of the
// second differences, the caller-array form always takes the local zero crossing.
enum class Refinement { BySignChanges, LocalOnly };

struct Strongest {
  int lo;
  int hi;
  int peak;
};

struct Position {
  int x;
  int y;
};

Position At(const SearchPoint* p, int k) {
  return {16 * p[k].x, 16 * p[k].y};
}

// 16 x P[l] plus |a| / (|a| + |b|) of the way from P[l] to P[r]; false when both weights are 0.
bool Interpolate(const SearchPoint* p, int l, int r, int a, int b, Position& out) {
  const std::int64_t d = std::abs(a) + std::abs(b);
  if (d == 0) return false;
  const std::int64_t wa = std::abs(a);
  out.x = static_cast<int>(16 * p[l].x + (std::int64_t{p[r].x} - p[l].x) * wa * 16 / d);
  out.y = static_cast<int>(16 * p[l].y + (std::int64_t{p[r].y} - p[l].y) * wa * 16 / d);
  return true;
}

int Smoothed(const std::int32_t* s, int j) {
  return (s[j - 1] + 2 * s[j] + s[j + 1]) / 4;
}

// Difference pass over t(i) = S[i - 2] - S[i]; the first of equal extremes wins. For rising
// edges the core treats a lone negative difference among non-negative ones as standing out
// against 0 (settle).
Strongest FindStrongest(const Profile& pr, int edgeKind, bool settle) {
  Strongest r{};
  if (edgeKind == 0) {
    r = {255, 0, 0};
    for (int i = 2; i < pr.n; ++i) {
      int v = std::abs(pr.s[i - 2] - pr.s[i]);
      pr.d[i - 2] = v;
      r.lo = std::min(r.lo, v);
      if (v > r.hi) r = {r.lo, v, i};
    }
  } else if (edgeKind == 1) {
    r = {-1, -255, 0};
    int nonNegative = 0;
    for (int i = 2; i < pr.n; ++i) {
      int t = pr.s[i - 2] - pr.s[i];
      pr.d[i - 2] = t;
      if (t >= 0) {
        ++nonNegative;
        continue;
      }
      if (t < r.lo) r = {t, r.hi, i};
      r.hi = std::max(r.hi, t);
    }
    if (settle && r.lo == r.hi && nonNegative != 0) r.hi = 0;
  } else {
    r = {255, 0, 0};
    for (int i = 2; i < pr.n; ++i) {
      int t = pr.s[i - 2] - pr.s[i];
      pr.d[i - 2] = t;
      if (t < 0) continue;
      r.lo = std::min(r.lo, t);
      if (t > r.hi) r = {r.lo, t, i};
    }
  }
  return r;
}

// The five second differences s(j), j = base to base + 4, of the window around the peak.
struct Window {
  int base;
  int s[5];
  int minPos;
  int maxPos;
  int changes;
  int At(int j) const { return s[j - base]; }
};

Window SecondDifferences(const Profile& pr, int base, bool raw) {
  auto value = [&](int j) { return raw ? pr.s[j] : Smoothed(pr.s, j); };
  int w[7];
  for (int k = 0; k < 7; ++k) w[k] = value(base - 1 + k);
  Window win{base, {}, base, base, 0};
  int lo = 255;
  int hi = -255;
  int remembered = 0;
  for (int k = 0; k < 5; ++k) {
    const int v = w[k] - 2 * w[k + 1] + w[k + 2];
    win.s[k] = v;
    if (v < lo) {
      lo = v;
      win.minPos = base + k;
    }
    if (v > hi) {
      hi = v;
      win.maxPos = base + k;
    }
    if (v == 0) continue;
    if (remembered == 0) {
      remembered = v;
    } else if ((v < 0) != (remembered < 0)) {
      ++win.changes;
      remembered = v;
    }
  }
  return win;
}

// The local zero crossing: from the first extreme of the window to the first second difference
// of the other sign, interpolated from the last one of the first sign. False when there is
// no such crossing (the coarse result stands).
bool LocalCrossing(const Profile& pr, const Window& win, Position& out) {
  const int start = std::min(win.minPos, win.maxPos);
  const int first = win.At(start);
  int a = first;
  int l = start;
  for (int j = start + 1; j <= win.base + 4; ++j) {
    const int v = win.At(j);
    if ((v < 0 && first > 0) || (v > 0 && first < 0)) return Interpolate(pr.p, l, j, a, v, out);
    if (v != 0 && (v < 0) == (first < 0)) {
      a = v;
      l = j;
    }
  }
  return false;
}

// The wider zero crossing over the whole profile G (raw or smoothed; the first and the last
// sample keep their raw value). False when it gives no position (the coarse result stands),
// also when the right search reaches the end without the opposite sign.
bool WideCrossing(const Profile& pr, int p, bool raw, Position& out) {
  auto G = [&](int k) { return raw || k == 0 || k == pr.n - 1 ? pr.s[k] : Smoothed(pr.s, k); };
  auto g = [&](int k) { return G(k - 1) - 2 * G(k) + G(k + 1); };
  const int dA = G(p + 1) - G(p - 1);
  const int dB = G(p) - G(p - 2);
  const int dC = G(p - 1) - G(p - 3);
  const int a1 = std::abs(dA - dB);
  const int a2 = std::abs(dC - dB);
  if (a1 == a2) {
    out = At(pr.p, p - 1);
    return true;
  }
  const int left = a1 < a2 ? p - 1 : p - 2;
  const int right = a1 < a2 ? p : p - 1;
  int l = left;
  while (l > 1 && g(l) == 0) --l;
  const int gl = g(l);
  if (gl == 0) return false;  // l = 0 with g = 0: no weight on either side
  for (int r = right; r <= pr.n - 2; ++r) {
    const int gr = g(r);
    if ((gr < 0) != (gl < 0) && gr != 0) return Interpolate(pr.p, l, r, gl, gr, out);
  }
  return false;
}

// Steps 2 to 9 of the search over a sampled profile.
int SearchProfile(const Profile& pr, int rawProfile, int minContrast, int edgeKind, Refinement how,
                  int* edgeX, int* edgeY) {
  if (pr.n <= 0) return -1;
  const Strongest st = FindStrongest(pr, edgeKind, how == Refinement::BySignChanges);
  if (st.hi - st.lo < minContrast) return -1;
  Position result = At(pr.p, st.peak);
  const bool raw = rawProfile != 0;
  const int k = raw ? 1 : 2;
  const int base = st.peak - 2;
  if (base - k >= 0 && base + 4 + k <= pr.n - 1) {
    const Window win = SecondDifferences(pr, base, raw);
    Position refined;
    bool done = false;
    if (how == Refinement::LocalOnly || win.changes == 1)
      done = LocalCrossing(pr, win, refined);
    else if (win.changes >= 2)
      done = WideCrossing(pr, st.peak, raw, refined);
    if (done) result = refined;
  }
  *edgeX = result.x;
  *edgeY = result.y;
  return 0;
}

bool InFrame(int x, int y, int w, int h) {
  return x >= 0 && x < w && y >= 0 && y < h;
}

// Appends every pixel of the line (all inside the frame) to samples and positions; answers n.
int SampleSearchLine(const std::uint8_t* pixels, int width, int x0, int y0, int x1, int y1,
                     std::int32_t* samples, SearchPoint* positions) {
  int n = 0;
  WalkLine(x0, y0, x1, y1, [&](int x, int y) {
    samples[n] = pixels[static_cast<std::ptrdiff_t>(y) * width + x];
    positions[n] = {x, y};
    ++n;
  });
  return n;
}

}  // namespace

int SearchLineEdge(int x0, int y0, int x1, int y1, int rawProfile, int minContrast, int frame,
                   int* edgeX, int* edgeY) {
  return SearchLineEdgeMode(x0, y0, x1, y1, rawProfile, minContrast, frame, 0, edgeX, edgeY);
}

int SearchLineEdgeMode(int x0, int y0, int x1, int y1, int rawProfile, int minContrast, int frame,
                       int edgeKind, int* edgeX, int* edgeY) {
  int w = 0, h = 0;
  if (!GetFrameSize(&w, &h)) return -1;
  // A line beyond the frame would read outside frame memory and overrun the work block.
  if (!InFrame(x0, y0, w, h) || !InFrame(x1, y1, w, h)) return -1;
  const std::uint8_t* pixels = FramePixels(frame);
  if (!pixels) return -1;
  const int capacity = std::max(w, h);
  std::intptr_t block = TakeWorkMemory(std::int64_t{16} * capacity);
  if (!block) return -1;
  auto* d = reinterpret_cast<std::int32_t*>(block);
  auto* s = d + capacity;
  auto* p = reinterpret_cast<SearchPoint*>(s + capacity);
  std::memset(s, 0, sizeof(std::int32_t) * capacity);
  std::memset(p, 0, sizeof(SearchPoint) * capacity);
  const int n = SampleSearchLine(pixels, w, x0, y0, x1, y1, s, p);
  int r = SearchProfile({s, p, n, d}, rawProfile, minContrast, edgeKind, Refinement::BySignChanges,
                        edgeX, edgeY);
  ReturnWorkMemory(block);
  return r;
}

int SearchLineEdgeInto(int x0, int y0, int x1, int y1, int rawProfile, int minContrast, int frame,
                       int edgeKind, int* edgeX, int* edgeY, SearchPoint* positions,
                       std::int32_t* samples, std::int32_t* work) {
  int w = 0, h = 0;
  if (!GetFrameSize(&w, &h)) return -1;
  if (!InFrame(x0, y0, w, h) || !InFrame(x1, y1, w, h)) return -1;
  if (!positions || !samples || !work) return -1;
  const int capacity = std::max(w, h);
  std::memset(positions, 0, sizeof(SearchPoint) * capacity);
  std::memset(samples, 0, sizeof(std::int32_t) * capacity);
  const std::uint8_t* pixels = FramePixels(frame);
  if (!pixels) return -1;
  const int n = SampleSearchLine(pixels, w, x0, y0, x1, y1, samples, positions);
  return SearchProfile({samples, positions, n, work}, rawProfile, minContrast, edgeKind,
                       Refinement::LocalOnly, edgeX, edgeY);
}
