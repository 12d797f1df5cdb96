// The progress bar's line: the bar, the rate and the time left, for images and inside a video.
#include "progress.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressText, ShowsTheBarTheRateAndTheTimeLeft) {
  struct Case {
    ProgressState state;
    const char* text;
  };
  const Case cases[] = {
      {{61, 200, 61, "", 0, 0, 1.0},
       "[#########.....................]  61/200 inputs  61 images  61 images/s  0:02 left"},
      // Inside a video that declares its frames: the bar and the time left are the video's.
      {{0, 1, 612, "clip.mp4", 612, 6000, 1.275},
       "[###...........................]  0/1 inputs  clip.mp4 frame 612/6000  480 frames/s  "
       "0:11 left"},
      // A video of unknown length: the inputs give the bar; none is done, so no time left yet.
      {{0, 2, 100, "cam.mkv", 100, 0, 2.0},
       "[..............................]  0/2 inputs  cam.mkv frame 100  50 frames/s"},
      {{1, 100, 1, "", 0, 0, 100.0},
       "[..............................]  1/100 inputs  1 images  0 images/s  2:45:00 left"},
      {{3, 3, 3, "", 0, 0, 0.0},
       "[##############################]  3/3 inputs  3 images  0 images/s  0:00 left"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressText(c.state), c.text);
}

}  // namespace
