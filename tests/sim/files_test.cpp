// The fixed-image store FS0: names confined to its folder, the file commands, and image loading
// that writes only a whole image.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "board.h"
#include "fixture.h"
#include "image_writers.h"

namespace {

namespace fs = std::filesystem;
using Image = std::vector<std::uint8_t>;

// Each test gets its own folder tree: a store fs0 holding whole, short, long and empty files, and
// a whole image beside it that must stay out of reach. Frame 0 starts filled with 42, so a load
// that should be refused can be checked for stray writes.
class FilesTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // The test's name keeps the folders apart, and the removal below clears what an earlier run
    // left, so no old file can satisfy a load.
    root_ = fs::path(::testing::TempDir()) /
            (std::string("zk-files") + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "fs0" / "sub");
    board().files.fs0 = (root_ / "fs0").string();
    // Since 512 % 253 is 6, each row starts 6 values after the one above (modulo 253), so data
    // shifted by a row does not match.
    for (size_t i = 0; i < image_.size(); ++i) image_[i] = static_cast<std::uint8_t>(i % 253);
    Write("fs0/GRAYMEM1.DAT", image_.size());
    Write("fs0/sub/INNER.DAT", image_.size());
    Write("OUTSIDE.DAT", image_.size());  // beside the store, not in it
    Write("fs0/SHORT.DAT", image_.size() - 1);
    Write("fs0/LONG.DAT", image_.size() + 1);
    Write("fs0/EMPTY.DAT", 0);
    std::fill_n(Frame0(), sim::kGrayBytes, 42);
  }
  // Repeats the pattern past its end, so the last byte of LONG.DAT is image_[0] again; 0 bytes
  // leaves an empty file. The parent folder must already exist.
  void Write(const std::string& name, size_t bytes) {
    std::ofstream out(root_ / name, std::ios::binary);
    for (size_t i = 0; i < bytes; ++i) out.put(static_cast<char>(image_[i % image_.size()]));
  }
  std::uint8_t* Frame0() { return board().frames.Gray(0); }
  std::intptr_t Frame0Address() { return GetFrameAddress(0); }
  // Only meaningful while the frame still holds the 42s: after a successful load a test must fill
  // it again.
  bool Frame0Unchanged() {
    return std::all_of(Frame0(), Frame0() + sim::kGrayBytes, [](auto v) { return v == 42; });
  }
  int Load(const std::string& name) {
    return LoadImageFile(name.c_str(), Frame0Address(), static_cast<int>(sim::kGrayBytes));
  }

  fs::path root_;
  // Sized before SetUp runs, because the pattern loop, the file lengths and the modulo in Write
  // all use its size.
  Image image_ = Image(sim::kGrayBytes);
};

TEST_F(FilesTest, AWholeImageLoadsIntoFrameMemoryAndShowsOnTheMonitor) {
  EXPECT_EQ(Load("\\FS0\\GRAYMEM1.DAT"), 1);
  EXPECT_TRUE(std::equal(image_.begin(), image_.end(), Frame0()));
  ShowFrame(0, 32);
  sim::Picture p = sim::RenderMonitor(board());
  // Byte 301 * 512 + 77 = 154189 of the pattern, which is 154189 % 253 = 112.
  EXPECT_EQ(p.At(77, 301).r, image_[301 * 512 + 77]);
  std::string error;
  fs::create_directories("/tmp/zk");
  EXPECT_TRUE(sim::WritePng(p, "/tmp/zk/fs0-load.png", error)) << error;
  std::fill_n(Frame0(), sim::kGrayBytes, 42);
  EXPECT_EQ(Load("\\fs0\\GRAYMEM1.DAT"), 1);  // the store's name in either case
}

// OUTSIDE.DAT and INNER.DAT exist at full size, so for the paths leading to them a 0 comes from
// the name, not from a missing or short file.
TEST_F(FilesTest, NamesThatWouldReachOutsideTheStoreAreRefusedAndLoadNothing) {
  for (const char* name :
       {"\\FS0\\..\\OUTSIDE.DAT", "\\FS0\\../OUTSIDE.DAT", "\\FS0\\sub\\INNER.DAT",
        "\\FS0\\sub/INNER.DAT", "\\FS0\\/etc/passwd", "\\FS0\\C:OUTSIDE.DAT", "\\FS0\\", "\\FS0\\.",
        "\\FS0\\..", "\\FS1\\GRAYMEM1.DAT", "GRAYMEM1.DAT", "FS0\\GRAYMEM1.DAT", "\\FS0"}) {
    EXPECT_EQ(Load(name), 0) << name;
    EXPECT_TRUE(Frame0Unchanged()) << name;
    EXPECT_EQ(FileOpen(name, "R"), 0) << name;
  }
  EXPECT_EQ(LoadImageFile(nullptr, Frame0Address(), 245760), 0);
}

// Names are decoded as Shift-JIS: a lead byte takes its trail byte with it (0x5C then belongs to
// the character, as in 表, 95 5C), and a lead byte without a valid trail byte, a control byte or
// an undefined byte makes no name.
TEST_F(FilesTest, ShiftJisNamesAreSingleFileNames) {
  for (const std::string plain : {"\x95\x5C.DAT", "\xB6\xD2\xD7.DAT", "A B.DAT"}) {
    Write("fs0/" + plain, image_.size());
    EXPECT_EQ(Load("\\FS0\\" + plain), 1) << plain;
  }
  // A real folder named by the lone lead byte: without the trail byte check, 83 2F 78 would open
  // the file x inside it.
  fs::create_directories(root_ / "fs0" / "\x83");
  Write("fs0/\x83/x", image_.size());
  // The loads above succeeded and overwrote the frame.
  std::fill_n(Frame0(), sim::kGrayBytes, 42);
  // 2F, 3A and 20 are no trail bytes. 83 5C is a whole character, so that name is well formed and
  // fails because no such file exists.
  for (const std::string& plain :
       std::vector<std::string>{"\x83/x", "\x83\\x", "\x83:x", "x\x83", "\x83\x20x", "\x01x",
                                "x\x7F", "\x80x", "\xFDx", std::string(256, 'A')}) {
    EXPECT_EQ(Load("\\FS0\\" + plain), 0) << plain;
    EXPECT_EQ(FileOpen(("\\FS0\\" + plain).c_str(), "R"), 0) << plain;
  }
  EXPECT_TRUE(Frame0Unchanged());
}

// Only regular files are read: a pipe under a plain name is refused at once instead of waiting
// for a writer.
TEST_F(FilesTest, APipeInTheStoreIsNoImage) {
  std::string pipe = (root_ / "fs0" / "PIPE.DAT").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Nothing ever opens the pipe for writing, so a blocking open would hang the test here instead
  // of failing it.
  EXPECT_EQ(Load("\\FS0\\PIPE.DAT"), 0);
  EXPECT_EQ(FileOpen("\\FS0\\PIPE.DAT", "R"), 0);
  EXPECT_TRUE(Frame0Unchanged());
}

// A symbolic link in the store is never followed, wherever it points (outside the store, into
// it, to a folder); the trace of the command says why the file was refused.
TEST_F(FilesTest, ASymbolicLinkInTheStoreIsRefusedWithItsReason) {
  struct Link {
    const char* name;
    fs::path target;
  } links[] = {{"UP.DAT", "../OUTSIDE.DAT"},
               {"ABSOLUTE.DAT", root_ / "OUTSIDE.DAT"},
               {"INSIDE.DAT", "GRAYMEM1.DAT"},
               {"FOLDER.DAT", "sub"}};
  for (const Link& link : links) {
    fs::create_symlink(link.target, root_ / "fs0" / link.name);
    std::string name = std::string("\\FS0\\") + link.name;
    EXPECT_EQ(Load(name), 0) << name;
    EXPECT_TRUE(Frame0Unchanged()) << name;
    EXPECT_EQ(Commands(Cmd::LoadImageFile).back().notes,
              ", \"error\": \"a symbolic link (the store opens only the files in its folder)\"")
        << name;
    EXPECT_EQ(FileOpen(name.c_str(), "R"), 0) << name;
  }
  EXPECT_EQ(Load("\\FS0\\SHORT.DAT"), 0);
  EXPECT_EQ(Commands(Cmd::LoadImageFile).back().notes,
            ", \"error\": \"the file has 245759 bytes, not the 245760 asked for\"");
}

// Any image file measure reads is served for a grey frame, decoded into it.
TEST_F(FilesTest, AnImageFileLoadsDecodedIntoTheFrame) {
  GreyPixels grey(sim::kGrayBytes);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>((i / 512) % 200);
  ASSERT_TRUE(WritePng((root_ / "fs0" / "MARK.PNG").string(), FromGrey(grey, 512, 480, 3, 16)));
  EXPECT_EQ(Load("\\FS0\\MARK.PNG"), 1);
  EXPECT_TRUE(std::equal(grey.begin(), grey.end(), Frame0()));
}

TEST_F(FilesTest, AShortLongEmptyMissingOrUnreadableFileLeavesFrameMemoryAsItWas) {
  // SHORT.DAT lacks a single byte, so the length has to be known before anything is copied into
  // the frame.
  for (const char* name : {"\\FS0\\SHORT.DAT", "\\FS0\\LONG.DAT", "\\FS0\\EMPTY.DAT",
                           "\\FS0\\MISSING.DAT", "\\FS0\\sub"}) {
    EXPECT_EQ(Load(name), 0) << name;
    EXPECT_TRUE(Frame0Unchanged()) << name;
  }
}

TEST_F(FilesTest, ALoadWritesOnlyIntoBoardMemoryOfTheWholeSize) {
  Image own(sim::kGrayBytes);
  int bytes = static_cast<int>(sim::kGrayBytes);
  // The buffer is large enough but belongs to the test, not to the board.
  EXPECT_EQ(
      LoadImageFile("\\FS0\\GRAYMEM1.DAT", reinterpret_cast<std::intptr_t>(own.data()), bytes), 0);
  // One byte in, the same length would end one byte past the frame.
  EXPECT_EQ(LoadImageFile("\\FS0\\GRAYMEM1.DAT", Frame0Address() + 1, bytes), 0);
  EXPECT_EQ(LoadImageFile("\\FS0\\GRAYMEM1.DAT", Frame0Address(), 0), 0);
  EXPECT_TRUE(Frame0Unchanged());
  std::intptr_t block = AllocWorkMemory(bytes);
  EXPECT_EQ(LoadImageFile("\\FS0\\GRAYMEM1.DAT", block, bytes), 1);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(block)[1000], image_[1000]);
  FreeWorkMemory(block);
}

TEST_F(FilesTest, FilesOpenForReadingTellTheirLengthAndCloseOnce) {
  int file = FileOpen("\\FS0\\SHORT.DAT", "R");
  // 0 is the answer of a failed open, so a valid handle is above it.
  ASSERT_GT(file, 0);
  int other = FileOpen("\\FS0\\GRAYMEM1.DAT", "rb");
  EXPECT_NE(other, file);
  EXPECT_EQ(FileLength(file), 245759);
  EXPECT_EQ(FileLength(other), 245760);
  EXPECT_EQ(FileClose(file), 0);
  EXPECT_EQ(FileClose(file), -1);
  EXPECT_EQ(FileLength(file), -1);
  EXPECT_EQ(FileClose(other), 0);
  EXPECT_EQ(FileOpen("\\FS0\\GRAYMEM1.DAT", "W"), 0);  // the store is read-only
  EXPECT_EQ(FileOpen("\\FS0\\MISSING.DAT", "R"), 0);
  // A failed open is traced too, with the name as it was passed.
  EXPECT_EQ(Commands(Cmd::FileOpen).back().texts.at(1), "\\FS0\\MISSING.DAT");
}

// A 0 does not tell an empty file from a missing or refused one.
TEST_F(FilesTest, ImageFileSizeAnswersTheLengthOrZero) {
  EXPECT_EQ(ImageFileSize("\\FS0\\LONG.DAT"), 245761);
  EXPECT_EQ(ImageFileSize("\\FS0\\EMPTY.DAT"), 0);
  EXPECT_EQ(ImageFileSize("\\FS0\\MISSING.DAT"), 0);
  EXPECT_EQ(ImageFileSize("\\FS0\\..\\OUTSIDE.DAT"), 0);
  EXPECT_TRUE(board().files.open.empty());  // every open was closed
}

TEST_F(FilesTest, AnEmptyStoreFolderIsTheCurrentFolder) {
  fs::path here = fs::current_path();
  fs::current_path(root_ / "fs0");
  board().files.fs0.clear();
  int loaded = Load("\\FS0\\GRAYMEM1.DAT");
  // The current folder belongs to the whole process, so it is put back before the result is
  // checked.
  fs::current_path(here);
  EXPECT_EQ(loaded, 1);
}

}  // namespace
