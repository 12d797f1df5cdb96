// The live view's picture: what the status line shows of a long last result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media.h"

namespace {

// The rightmost column of the status line that holds any of its (white) text.
int LastInkColumn(const std::vector<std::uint32_t>& pixels) {
  int last = -1;
  for (int y = media::kLiveHeight - media::kStatusHeight; y < media::kLiveHeight; ++y)
    for (int x = 0; x < media::kLiveWidth; ++x)
      if ((pixels[y * media::kLiveWidth + x] & 0xff) > 0x80) last = std::max(last, x);
  return last;
}

TEST(LivePicture, TheStatusLineEndsInsideTheWindow) {
  const std::string result =
      "#386 ok x=269.5312 y=240.1562 bright, uncertainty x 0.0149 y 0.0192 warning: Y: the "
      "profile slopes by 74% of the contrast outside the bar";
  for (const std::string& status : {"60 fps  0.36 ms  0 dropped  " + result,
                                    "ALARM  PAUSED  60 fps  0.36 ms  0 dropped  " + result}) {
    media::LivePicture picture;
    picture.status = status;
    std::vector<std::uint32_t> pixels;
    std::string error;
    ASSERT_TRUE(media::DrawLivePicture(picture, pixels, error)) << error;
    int last = LastInkColumn(pixels);
    EXPECT_GT(last, media::kLiveWidth / 2) << status;
    EXPECT_LT(last, media::kLiveWidth - 4) << status << ": the line is cut at the window's edge";
  }
}

}  // namespace
