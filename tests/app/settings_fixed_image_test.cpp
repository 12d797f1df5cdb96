// "処理範囲" puts the image to be measured on the monitor before the window dialog opens: the
// fixed image when the FS0 box is set in the open dialog (confirmed or not), the live camera when
// it is clear.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app.h"
#include "fixture.h"

namespace {

// A store FS0 holding GRAYMEM1.DAT, a frame of 512 x 480 bytes, so that the load succeeds and
// shows no message box.
class SettingsFixedImageTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    fs0_ = std::filesystem::temp_directory_path() / ("zarnekto-fs0-" + std::to_string(::getpid()));
    std::filesystem::create_directories(fs0_);
    std::ofstream(fs0_ / "GRAYMEM1.DAT", std::ios::binary) << std::string(512 * 480, '\x40');
    board().files.fs0 = fs0_.string();
  }
  void TearDown() override {
    std::filesystem::remove_all(fs0_);
    BoardTest::TearDown();
  }
  std::filesystem::path fs0_;
};

TEST_F(SettingsFixedImageTest,
       WindowButtonLoadsTheFixedImageWhenTheBoxIsSetAndStartsTheCameraWhenNot) {
  // Box set in the open dialog (the entry keeps the name), then "処理範囲"; leave both dialogs.
  Operate("click 30 10\nset 7 1\nkey Enter\npress-item 0\ncancel\ncancel\nclick 470 10\n");
  ASSERT_EQ(RunApplication(), 0) << EndMessage();
  bool loaded = false;
  for (const sim::TraceRecord& r : Commands(Cmd::LoadImageFile))
    loaded = loaded || (r.texts.count(1) && r.texts.at(1) == Sjis("\\FS0\\GRAYMEM1.DAT"));
  EXPECT_TRUE(loaded) << "no LoadImageFile of \\FS0\\GRAYMEM1.DAT";
  EXPECT_TRUE(Commands(Cmd::StartLive).empty());
  EXPECT_EQ(settings.fixedImage, 0);  // the settings dialog was left without confirming

  Restart(settings_);
  board().files.fs0 = fs0_.string();
  Operate("click 30 10\npress-item 0\ncancel\ncancel\nclick 470 10\n");
  ASSERT_EQ(RunApplication(), 0) << EndMessage();
  EXPECT_EQ(Commands(Cmd::StartLive).size(), 1u);
  EXPECT_TRUE(Commands(Cmd::LoadImageFile).empty());
}

}  // namespace
