// The README's examples run as written: every shell block that writes a script (cat > FILE
// <<'SCRIPT' ... SCRIPT) or a program (<<'EOF' ... EOF: the library and the Python module) runs
// in a folder of its own, where build/ is this build and python3 Debian's interpreter, and must
// end with status 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;

// The blocks that hold the marker.
std::vector<std::string> ScriptBlocks(const std::string& readme, const std::string& marker) {
  const std::string open = "```sh\n", close = "```";
  std::vector<std::string> blocks;
  for (size_t at = readme.find(open); at != std::string::npos; at = readme.find(open, at)) {
    at += open.size();
    size_t end = readme.find(close, at);
    if (end == std::string::npos) break;
    std::string block = readme.substr(at, end - at);
    if (block.find(marker) != std::string::npos) blocks.push_back(block);
    at = end + close.size();
  }
  return blocks;
}

// The block with the binary of this build in place of build/zarnekto.
std::string WithThisBinary(std::string block) {
  const std::string written = "build/zarnekto", binary = ZARNEKTO_BINARY;
  for (size_t at = block.find(written); at != std::string::npos;
       at = block.find(written, at + binary.size()))
    block.replace(at, written.size(), binary);
  return block;
}

// Runs each block in a folder of its own, with `python3` in front on the path and the shell
// started by `start`; the status of each must be 0.
void ExpectBlocksRun(const std::vector<std::string>& blocks, const std::string& name,
                     const std::string& start = "") {
  fs::path bin = TempPath(name + "_bin");
  fs::create_directories(bin);
  std::string python =
      WriteTemp(name + "_bin/python3", "#!/bin/sh\nexec " ZARNEKTO_PYTHON " \"$@\"\n");
  fs::permissions(python, fs::perms::owner_all);
  for (size_t k = 0; k < blocks.size(); ++k) {
    SCOPED_TRACE(blocks[k]);
    fs::path folder = TempPath(name + "_" + std::to_string(k));
    fs::create_directories(folder);
    fs::create_directory_symlink(ZARNEKTO_BUILD_DIR, folder / "build");
    std::string block =
        WriteTemp(name + "_" + std::to_string(k) + ".sh", WithThisBinary(blocks[k]));
    ProcessResult r = RunShell("cd " + folder.string() + " && PATH=" + bin.string() + ":$PATH " +
                               start + " bash -e " + block);
    EXPECT_EQ(r.status, 0) << r.output;
    fs::remove_all(folder);
  }
  fs::remove_all(bin);
}

TEST(Readme, EveryOperatorScriptExampleRunsAsWritten) {
  std::string readme = ReadFile(std::string(ZARNEKTO_SOURCE_DIR) + "/README.md");
  ASSERT_FALSE(readme.empty());
  std::vector<std::string> blocks = ScriptBlocks(readme, "<<'SCRIPT'");
  EXPECT_GE(blocks.size(), 3u) << "the help, settings and figure tool examples";
  ExpectBlocksRun(blocks, "readme");
}

TEST(Readme, EveryLibraryAndPythonExampleRunsAsWritten) {
  std::string readme = ReadFile(std::string(ZARNEKTO_SOURCE_DIR) + "/README.md");
  std::vector<std::string> blocks = ScriptBlocks(readme, "<<'EOF'");
  EXPECT_GE(blocks.size(), 4u) << "C++, Python, VideoCapture and concurrent.futures";
  // The programs they build are built without the sanitizers.
  ExpectBlocksRun(blocks, "readme_library", ZARNEKTO_UNSANITIZED_RUN);
}

}  // namespace
