// zarnekto run with --camera and --fs0: bad values are usage errors before the application starts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The defaults describe a run that never finished: status stays -1 unless the process exited
// normally, and err holds standard error alone because standard output is discarded.
struct Outcome {
  int status = -1;
  std::string err;
};

// The folder carries the running test's name, so two tests don't overwrite each other's files;
// calls within one test reuse it. args goes into the shell command unquoted and is split at its
// spaces.
Outcome Zarnekto(const std::string& args, const std::string& script) {
  fs::path dir =
      fs::path(::testing::TempDir()) /
      (std::string("zk-cli-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(dir);
  // The unnamed stream closes at the end of this statement, so the script is complete on disk
  // before the command starts.
  std::ofstream(dir / "script.txt") << script;
  std::string command = std::string(ZARNEKTO_BINARY) + " run --script " +
                        (dir / "script.txt").string() + " " + args + " 2>" +
                        (dir / "err.txt").string() + " >/dev/null";
  Outcome r;
  int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::stringstream err;
  err << std::ifstream(dir / "err.txt").rdbuf();
  r.err = err.str();
  return r;
}

TEST(CameraOptions, BadCameraSourcesAndStoreFoldersAreUsageErrors) {
  for (const char* args : {"--camera /no/such/image.png", "--camera mark:1",
                           "--camera mark:1,2,q=1", "--fs0 /no/such/folder"}) {
    Outcome r = Zarnekto(args, "click 470 10\n");
    EXPECT_EQ(r.status, 2) << args << ": " << r.err;
    // args[2] is the first letter after the two dashes: 'c' means --camera, otherwise --fs0.
    EXPECT_NE(r.err.find(args[2] == 'c' ? "--camera" : "--fs0"), std::string::npos) << r.err;
  }
}

TEST(CameraOptions, GoodSourcesRunAndTheScriptCanSwitchTheCamera) {
  fs::path dir = fs::path(::testing::TempDir());
  Outcome ok = Zarnekto("--camera mark:200.5,220.25,noise=0 --fs0 " + dir.string(),
                        "camera mark:100,100\nclick 470 10\n");
  EXPECT_EQ(ok.status, 0) << ok.err;
  // The same kind of mistake inside the script gives status 3 and a line number, not the usage
  // status 2.
  Outcome bad = Zarnekto("", "camera /no/such/folder\nclick 470 10\n");
  EXPECT_EQ(bad.status, 3) << bad.err;
  EXPECT_NE(bad.err.find("line 1"), std::string::npos) << bad.err;
}

}  // namespace
