// The synthetic register mark: its optics and the keys of a mark camera source.
//
// The mark is a cross in the foreground's grey on the background's (bright on dark, or with a
// foreground below the background a dark, printed mark on light): a horizontal bar from
// cx - arm to cx + arm, `bar` pixels high, centred on cy, and a vertical bar likewise. A
// distractor may stand beside it: a vertical bar in the foreground's grey, `distractor-width`
// pixels wide and `distractor-length` long, centred on column `distractor-x` and on the mark's
// row (one that outweighs a smaller mark in the X projection). It is rendered exactly: the
// cross is blurred by a Gaussian of standard deviation `blur` and each pixel is the cross's mean
// over its area (pixel i covers [i - 0.5, i + 0.5)), so the centre is real to a fraction of a
// pixel. A background gradient (uneven lighting) adds `gradient-x` grey levels from the first
// column to the last and `gradient-y` from the first row to the last, to the background and the
// mark alike. Then noise of standard deviation `noise` grey levels is added (seeded), and the
// level is rounded to the nearest integer and clamped to 0 to 255.
// The defaults (centre 255.5, 239.5, the image centre; arm 150, bar 24, background 40,
// foreground 200, blur 1, noise 2, seed 1, no gradient) make each projection over the whole
// 512 x 480 image one clear bar: the bar across the axis lifts its columns by 300/480 of the
// contrast (its rows by 300/512), the arm lying along the axis only by 24/480 (24/512).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct MarkParams {
  double cx = 255.5, cy = 239.5;  // the centre, in pixels
  double arm = 150;               // half the length of each bar
  double bar = 24;                // thickness of the bars
  int background = 40, foreground = 200;
  double blur = 1;   // standard deviation of the Gaussian blur, pixels (0: sharp)
  double noise = 2;  // standard deviation of the noise, grey levels (0: none)
  std::uint32_t seed = 1;
  double gradientX = 0, gradientY = 0;  // grey levels added across the image (uneven lighting)
  // The distractor: a vertical bar beside the mark (width 0: none).
  double distractorWidth = 0, distractorX = 400, distractorLength = 440;
};

// The true centre of the mark in an image from the camera, in pixels; known only for the mark.
struct MarkTruth {
  bool known = false;
  double x = 0, y = 0;
};

// The mark rendered into 512 x 480 bytes with the given noise seed.
std::vector<std::uint8_t> RenderMark(const MarkParams& mark, std::uint32_t seed);

// The mark rendered for a live source, many frames a second: the same optics in single
// precision, and the noise of each frame a stretch of one table of normal deviates drawn once
// (at an offset from the frame's seed), instead of deviates drawn anew for every pixel. Its
// frames therefore differ from RenderMark's by the noise only.
class LiveMarkRenderer {
 public:
  LiveMarkRenderer();
  std::vector<std::uint8_t> Render(const MarkParams& mark, std::uint32_t seed) const;

 private:
  std::vector<float> noise_;
};

// True for a mark source: "mark" or "mark:...".
bool IsMarkSource(const std::string& source);
// "mark" (the defaults) or "mark:CX,CY[,KEY=VALUE...]" with the keys of MarkKeysHelp().
bool ParseMark(const std::string& source, MarkParams& mark, std::string& error);
// The keys, as "arm, bar, ...".
std::string MarkKeysHelp();
// The keys for a usage: a heading, then one line each with its meaning, range and default.
std::string MarkKeysUsage();

}  // namespace sim
