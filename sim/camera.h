// Camera input and the video display: the camera source, what frame memory 0 receives and which
// frame the monitor shows.
//   camera.cpp: the sources (synthetic register mark, PGM, PNG and raw files, a folder of them),
//               SetCameraSource, StartLive (254), FreezeVideo (255), ShowFrame (257).
//
// The synthetic register mark is a bright cross on a darker background: a horizontal bar from
// cx - arm to cx + arm, `bar` pixels high, centred on cy, and a vertical bar likewise. It is
// rendered exactly: the cross is blurred by a Gaussian of standard deviation `blur` and each
// pixel is the cross's mean over its area (pixel i covers [i - 0.5, i + 0.5)), so the centre is
// real to a fraction of a pixel. Then noise of standard deviation `noise` grey levels is added
// (seeded), and the level is rounded to the nearest integer and clamped to 0 to 255.
// The defaults (centre 255.5, 239.5, the image centre; arm 150, bar 24, background 40,
// foreground 200, blur 1, noise 2, seed 1) make each projection over the whole 512 x 480 image
// one clear bar: the bar across the axis lifts its columns by 300/480 of the contrast (its rows
// by 300/512), the arm lying along the axis only by 24/480 (24/512).
//
// The camera keeps the true centre of the image it delivered last, and the trace of a snap of the
// mark (255) carries it as "truth": [x, y].
//
// Frames taken in turn: the k-th snap of the mark (k = 0, 1, ...) uses the noise seed + k, and
// of a folder its k-th image (sorted by name, from the first again after the last). While live,
// frame memory 0 shows the image that the next snap takes.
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
};

// The mark rendered into 512 x 480 bytes with the given noise seed.
std::vector<std::uint8_t> RenderMark(const MarkParams& mark, std::uint32_t seed);

// The true centre of the mark in an image from the camera, in pixels; known only for the mark.
struct MarkTruth {
  bool known = false;
  double x = 0, y = 0;
};

struct Camera {
  bool live = false;   // frame memory 0 follows the camera
  int shownFrame = 0;  // the grey frame memory on the monitor
  int frameCount = 0;  // image-processing command 10: camera frames counted since it was set
  // The source: the synthetic mark, or images (512 x 480 bytes each) taken in turn.
  MarkParams mark;
  std::vector<std::vector<std::uint8_t>> images;  // empty: the mark
  std::string source = "mark";                    // the source as the operator named it
  std::uint64_t snaps = 0;                        // images taken so far
  MarkTruth truth;                                // of the image frame memory 0 received last

  // The truth of the image the next snap takes.
  MarkTruth NextTruth() const;

  // The image the next snap takes.
  std::vector<std::uint8_t> NextImage() const;
};

// Sets the camera source of the board: "mark" (the defaults) or "mark:CX,CY[,KEY=VALUE...]" (keys
// arm, bar, background, foreground, blur, noise, seed), an image file (.png: 8-bit grey PNG, .pgm:
// 8-bit grey binary PGM, anything else: raw bytes), or a folder of such files (.png, .pgm, .raw,
// .dat; sorted by name). Images must be 512 x 480. On a fault answers false with a message and
// keeps the old source. While live, frame memory 0 shows the new source at once.
bool SetCameraSource(const std::string& source, std::string& error);

// Reads one image file of the camera's kinds; false with a message when it is not one.
bool ReadCameraImage(const std::string& path, std::vector<std::uint8_t>& pixels,
                     std::string& error);

}  // namespace sim
