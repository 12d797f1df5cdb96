// Capture sequences (113, 114, 271) into frame memories and lent blocks, and the binary frame
// memories that AllocFrameMemory hands out with the grey ones.
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "board.h"
#include "fixture.h"
#include "process.h"

namespace {

class CaptureTest : public BoardTest {
 protected:
  // A camera of two images in turn: bars at column 100, then at column 400.
  void TwoImageCamera() {
    std::string folder = TempPath("capture_camera");
    mkdir(folder.c_str(), 0755);
    first_ = BarPixels({100}, 240);
    second_ = BarPixels({400}, 240);
    std::ofstream(folder + "/a.raw", std::ios::binary) << first_;
    std::ofstream(folder + "/b.raw", std::ios::binary) << second_;
    std::string error;
    ASSERT_TRUE(sim::SetCameraSource(folder, error)) << error;
  }
  static bool SameGrey(const std::uint8_t* frame, const std::string& image) {
    return std::memcmp(frame, image.data(), sim::kGrayBytes) == 0;
  }
  // Whether the binary frame holds the image's bits (set from grey level 128 on).
  static bool SameBits(const std::uint32_t* words, const std::string& image) {
    for (size_t i = 0; i < sim::kGrayBytes; ++i) {
      bool set = (words[i / 32] >> (31 - i % 32)) & 1;
      if (set != (static_cast<std::uint8_t>(image[i]) >= 128)) return false;
    }
    return true;
  }
  std::string first_, second_;
};

TEST_F(CaptureTest, BinaryFrameMemoriesComeAndGoWithTheGreyOnes) {
  EXPECT_EQ(GetBinaryAddress(1), 0);
  ASSERT_EQ(AllocFrameMemory(), 1);
  EXPECT_NE(GetBinaryAddress(1), 0);
  EXPECT_EQ(SelectBinaryFrame(1), 0);
  EXPECT_EQ(GetCurrentBinaryFrame(), 1);
  EXPECT_EQ(FreeFrameMemory(1), 0);
  EXPECT_EQ(GetBinaryAddress(1), 0);
  EXPECT_EQ(GetCurrentBinaryFrame(), 0) << "the freed one is current no more";
}

TEST_F(CaptureTest, TheListedFrameMemoriesReceiveTheCameraImagesInTurn) {
  TwoImageCamera();
  ASSERT_EQ(AllocFrameMemory(), 1);
  ASSERT_EQ(AllocFrameMemory(), 2);
  board().state.State().flagWord = 33;  // grey and binary
  ASSERT_EQ(CaptureFrameSequence(1, 2, 0), 0);
  EXPECT_TRUE(SameGrey(board().frames.Gray(1), first_));
  EXPECT_TRUE(SameGrey(board().frames.Gray(2), second_));
  EXPECT_TRUE(SameBits(board().frames.Binary(1), first_));
  EXPECT_TRUE(SameBits(board().frames.Binary(2), second_));
  EXPECT_EQ(board().capture.captured, 4);
}

TEST_F(CaptureTest, ALentBlockReceivesAnImageAndOtherPlacesArePassedOver) {
  TwoImageCamera();
  board().state.State().flagWord = 32;
  std::intptr_t block = AllocWorkMemory(static_cast<int>(sim::kGrayBytes));
  ASSERT_NE(block, 0);
  ASSERT_EQ(CaptureAddressSequence(block, 0, 1, 0), 0);
  EXPECT_TRUE(SameGrey(reinterpret_cast<const std::uint8_t*>(block), first_));
  // One byte short of a frame from its second byte on, and an address the board never lent.
  EXPECT_EQ(CaptureAddressSequence(block + 1, 0, 1, 0), 0);
  EXPECT_EQ(CaptureAddressSequence(0x100000, 0, 2, 0), 0);
  EXPECT_EQ(board().capture.captured, 1);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(block)[1], static_cast<std::uint8_t>(first_[1]));
  FreeWorkMemory(block);
}

// A run in host display mode: the measurement's snapshot refreshes the host display buffer,
// which the board then shows.
TEST(HostDisplayRun, FreezeVideoRefreshesTheDisplay) {
  std::string script = WriteTemp("host_display.txt",
                                 "click 100 10\nclick 440 10\nclick 470 10\n"
                                 "click 470 10\n");
  std::string trace = TempPath("host_display.jsonl");
  ProcessResult r =
      RunZarnekto("run --board host-display=1 --script " + script + " --trace " + trace);
  ASSERT_EQ(r.status, 0) << r.output;
  std::string lines = ReadFile(trace);
  size_t snap = lines.find("\"name\": \"SendFreezeVideo\", \"words\": [1,");
  ASSERT_NE(snap, std::string::npos);
  size_t transfer = lines.find("\"name\": \"VexaCommand104Set\", \"words\": [0,0,", snap);
  EXPECT_NE(transfer, std::string::npos) << "a grey transfer of the display after the snapshot";
}

}  // namespace
